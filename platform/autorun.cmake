# Starting the program with the user's session (an XDG autostart entry on Linux, the Run value
# on Windows).
if(WIN32)
  keyloom_add_library(keyloom_platform_autorun
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows/autorun_windows.cpp
      DEPS keyloom_platform)
  return()
endif()
keyloom_add_library(keyloom_platform_autorun
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux/autorun_linux.cpp
    DEPS keyloom_platform)
