# Not built for Windows yet.
if(WIN32)
  return()
endif()
keyloom_add_test(platform_resources_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/resource_folder_test.cpp
    DEPS keyloom_platform_resources)
