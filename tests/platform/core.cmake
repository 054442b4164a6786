# The settings store's contract runs against each store the system has.
if(WIN32)
  keyloom_add_test(platform_core_tests
      SOURCES
          ${CMAKE_CURRENT_LIST_DIR}/settings_store_contract_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/instance_lock_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/instance_channel_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/running_window_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/precise_sleep_test.cpp
      DEPS keyloom_platform)
  return()
endif()
keyloom_add_test(platform_core_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/ini_file_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/folders_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/settings_store_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/settings_store_contract_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/instance_lock_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/instance_channel_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/precise_sleep_test.cpp
    DEPS keyloom_platform)
