# File choosers: the desktop's own (GTK on Linux, the shell's on Windows) and the scripted one
# of the tests.
if(WIN32)
  keyloom_add_library(keyloom_platform_file_dialogs
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/scripted_file_dialogs.cpp
              ${CMAKE_CURRENT_LIST_DIR}/windows/file_dialogs_windows.cpp
      DEPS keyloom_text)
  target_link_libraries(keyloom_platform_file_dialogs PUBLIC ole32 uuid shell32)
  return()
endif()
pkg_check_modules(KEYLOOM_FILE_DIALOG_DEPS REQUIRED IMPORTED_TARGET gtk+-3.0)
keyloom_add_library(keyloom_platform_file_dialogs
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scripted_file_dialogs.cpp
            ${CMAKE_CURRENT_LIST_DIR}/linux/file_dialogs_gtk.cpp
    DEPS keyloom_text PkgConfig::KEYLOOM_FILE_DIALOG_DEPS)
