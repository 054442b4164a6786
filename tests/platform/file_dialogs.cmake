keyloom_add_test(platform_file_dialogs_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_dialogs_test.cpp
    DEPS keyloom_platform_file_dialogs)
