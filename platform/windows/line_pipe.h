#pragma once

// The line socket over a named pipe ("\\.\pipe\..."), the transport of the instance channel on
// Windows; line_socket_server_windows.cpp hands such paths here.

#include <memory>
#include <string>

#include "platform/line_socket_server.h"

namespace keyloom {

bool IsPipePath(const std::string& path);

std::unique_ptr<LineSocketServer> StartPipeLineServer(const std::string& path,
                                                      LineSocketServer::Handler handler,
                                                      std::string& error);

std::unique_ptr<LineSocketClient> ConnectPipeLine(const std::string& path, std::string& error);

}  // namespace keyloom
