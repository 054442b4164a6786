# Starting the program with the user's session (an XDG autostart entry on Linux).
keyloom_add_library(keyloom_platform_autorun
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux/autorun_linux.cpp
    DEPS keyloom_platform)
