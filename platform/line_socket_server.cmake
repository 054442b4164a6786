# The line-per-request socket of the test control channel: a Unix-domain socket on Linux,
# TCP on 127.0.0.1 on Windows.
find_package(Threads REQUIRED)
if(WIN32)
  keyloom_add_library(keyloom_platform_line_socket
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/line_framing.cpp
              ${CMAKE_CURRENT_LIST_DIR}/windows/line_socket_server_windows.cpp
              ${CMAKE_CURRENT_LIST_DIR}/windows/line_pipe_windows.cpp
      DEPS keyloom_platform Threads::Threads)
  target_link_libraries(keyloom_platform_line_socket PUBLIC ws2_32)
  return()
endif()
keyloom_add_library(keyloom_platform_line_socket
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/line_framing.cpp
            ${CMAKE_CURRENT_LIST_DIR}/linux/line_socket_server_linux.cpp
    DEPS Threads::Threads)
