# The platform services every layer may use: INI reading, the program's folders, the
# per-user settings store and the single-instance lock.
set(_keyloom_platform_shared
    ${CMAKE_CURRENT_LIST_DIR}/ini_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fs_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/folders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/atomic_file.cpp
    # On Windows too: the settings file's contract test runs against both stores.
    ${CMAKE_CURRENT_LIST_DIR}/settings_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/instance_channel.cpp)
if(WIN32)
  keyloom_add_library(keyloom_platform
      SOURCES
          ${_keyloom_platform_shared}
          ${CMAKE_CURRENT_LIST_DIR}/windows/windows_error.cpp
          ${CMAKE_CURRENT_LIST_DIR}/windows/user_registry.cpp
          ${CMAKE_CURRENT_LIST_DIR}/windows/folders_windows.cpp
          ${CMAKE_CURRENT_LIST_DIR}/windows/atomic_file_windows.cpp
          ${CMAKE_CURRENT_LIST_DIR}/windows/settings_store_windows.cpp
          ${CMAKE_CURRENT_LIST_DIR}/windows/instance_lock_windows.cpp
          ${CMAKE_CURRENT_LIST_DIR}/windows/instance_channel_windows.cpp
          ${CMAKE_CURRENT_LIST_DIR}/windows/running_window.cpp
          ${CMAKE_CURRENT_LIST_DIR}/windows/precise_sleep_windows.cpp
      DEPS keyloom_text)
  # SHGetKnownFolderPath and CoTaskMemFree; the registry; the running instance's window.
  target_link_libraries(keyloom_platform PUBLIC shell32 ole32 uuid advapi32 user32)
  return()
endif()
keyloom_add_library(keyloom_platform
    SOURCES
        ${_keyloom_platform_shared}
        ${CMAKE_CURRENT_LIST_DIR}/linux/folders_linux.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/atomic_file_linux.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/settings_store_linux.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/instance_lock_linux.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/instance_channel_linux.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/precise_sleep_linux.cpp
    DEPS keyloom_text)
