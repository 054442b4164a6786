/*
 * ActivationServer listens on a line socket at its path. Each "activate" line is answered "ok" on
 * the socket's thread, and the callback is posted to the UI thread to run there; any other line
 * gets an error reply. RequestActivation is the client side: it connects, sends the request, waits
 * up to three seconds and returns true only on "ok".
 */
#include "app/instance_activation.h"

#include <functional>

#include "platform/line_socket_server.h"
#include "tessera/platform/platform.h"

namespace keyloom {
namespace {

constexpr char kActivateRequest[] = "activate";
constexpr auto kActivationTimeout = std::chrono::milliseconds(3000);

}  // namespace

ActivationServer::ActivationServer(std::string socket_path, std::function<void()> activate)
    : socket_path_(std::move(socket_path)),
      activate_(std::make_shared<std::function<void()>>(std::move(activate))) {}

ActivationServer::~ActivationServer() {
    Stop();
}

bool ActivationServer::Start(std::string& error) {
    // The closure holds only a weak pointer, so a call queued to the UI thread after the server is
    // destroyed finds the callback gone and does nothing.
    std::weak_ptr<std::function<void()>> weak = activate_;
    server_ = StartLineSocketServer(
        socket_path_,
        [weak](const std::string& request) -> std::string {
            if (request != kActivateRequest) {
                return "error unknown request";
            }
            // The window is the UI thread's: the socket's thread only hands the request on.
            Tessera::CurrentPlatform().PostToUi([weak] {
                if (auto activate = weak.lock()) {
                    (*activate)();
                }
            });
            // The reply is sent before the window comes forward: "ok" means the request was taken,
            // not that it ran.
            return "ok";
        },
        error);
    return server_ != nullptr;
}

void ActivationServer::Stop() {
    if (server_) {
        server_->Stop();
        server_.reset();
    }
}

bool RequestActivation(const std::string& socket_path) {
    std::string error;
    auto client = ConnectLineSocket(socket_path, error);
    if (!client) {
        return false;
    }
    // No reply within the timeout, or any reply other than "ok", counts as no instance answering.
    const auto reply = client->Request(kActivateRequest, kActivationTimeout);
    return reply.has_value() && *reply == "ok";
}

}  // namespace keyloom
