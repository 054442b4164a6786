# The macro recorder's keyboard grab (GDK seat grab on X11) and its key-code translation.
# Only the program uses it, and the program is not built for Windows yet.
if(WIN32)
  return()
endif()
pkg_check_modules(KEYLOOM_KEYBOARD_GRAB_DEPS REQUIRED IMPORTED_TARGET gtk+-3.0)
keyloom_add_library(keyloom_platform_keyboard_grab
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux/keyboard_grab_gtk.cpp
    DEPS keyloom_text PkgConfig::KEYLOOM_KEYBOARD_GRAB_DEPS)
