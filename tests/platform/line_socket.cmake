keyloom_add_test(platform_line_socket_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/line_socket_test.cpp
    DEPS keyloom_platform_line_socket keyloom_platform
    LABELS threaded)
