keyloom_add_test(platform_autorun_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/autorun_test.cpp
    DEPS keyloom_platform_autorun)
