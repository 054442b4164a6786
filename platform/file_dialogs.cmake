# File choosers: the desktop's own (GTK) and the scripted one of the tests.
# Only the program uses it, and the program is not built for Windows yet.
if(WIN32)
  return()
endif()
pkg_check_modules(KEYLOOM_FILE_DIALOG_DEPS REQUIRED IMPORTED_TARGET gtk+-3.0)
keyloom_add_library(keyloom_platform_file_dialogs
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scripted_file_dialogs.cpp
            ${CMAKE_CURRENT_LIST_DIR}/linux/file_dialogs_gtk.cpp
    DEPS keyloom_text PkgConfig::KEYLOOM_FILE_DIALOG_DEPS)
