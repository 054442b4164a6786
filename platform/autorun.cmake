# Starting the program with the user's session (an XDG autostart entry on Linux).
# Only the program uses it, and the program is not built for Windows yet.
if(WIN32)
  return()
endif()
keyloom_add_library(keyloom_platform_autorun
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux/autorun_linux.cpp
    DEPS keyloom_platform)
