# Where the program's configuration, skin and udev files lie (beside it, or installed).
keyloom_add_library(keyloom_platform_resources
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/resource_folder.cpp
    DEPS keyloom_platform)
