# The local line-per-request socket of the test control channel.
# Only the program uses it, and the program is not built for Windows yet.
if(WIN32)
  return()
endif()
find_package(Threads REQUIRED)
keyloom_add_library(keyloom_platform_line_socket
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux/line_socket_server_linux.cpp
    DEPS Threads::Threads)
