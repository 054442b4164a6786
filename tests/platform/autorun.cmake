if(WIN32)
  keyloom_add_test(platform_autorun_tests
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/autorun_run_value_test.cpp
      DEPS keyloom_platform_autorun)
  return()
endif()
keyloom_add_test(platform_autorun_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/autorun_test.cpp
    DEPS keyloom_platform_autorun)
