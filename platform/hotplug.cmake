# Device arrival and removal notifications (a libudev monitor on hidraw on Linux, a message-only
# window's device notifications on Windows).
find_package(Threads REQUIRED)
if(WIN32)
  keyloom_add_library(keyloom_platform_hotplug
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/interface_identity.cpp
              ${CMAKE_CURRENT_LIST_DIR}/windows/hotplug_monitor_windows.cpp
      DEPS Threads::Threads)
  target_link_libraries(keyloom_platform_hotplug PUBLIC user32)
  return()
endif()
pkg_check_modules(KEYLOOM_UDEV REQUIRED IMPORTED_TARGET libudev)
keyloom_add_library(keyloom_platform_hotplug
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/interface_identity.cpp
            ${CMAKE_CURRENT_LIST_DIR}/linux/hotplug_monitor_linux.cpp
    DEPS PkgConfig::KEYLOOM_UDEV Threads::Threads)
