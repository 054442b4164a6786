#pragma once
// Bringing the running instance forward: the first instance listens on its channel
// (platform/instance_channel.h); a second start connects, asks it to show its window, and ends.

#include <functional>
#include <memory>
#include <string>

namespace keyloom {

class LineSocketServer;

class ActivationServer {
public:
    // `activate` runs on the UI thread for each request.
    ActivationServer(std::string socket_path, std::function<void()> activate);
    ~ActivationServer();
    ActivationServer(const ActivationServer&) = delete;
    ActivationServer& operator=(const ActivationServer&) = delete;

    // False, with the reason in `error`, when the socket cannot be made.
    bool Start(std::string& error);
    void Stop();

private:
    std::string socket_path_;
    std::shared_ptr<std::function<void()>> activate_;
    std::unique_ptr<LineSocketServer> server_;
};

// Asks the instance listening on `socket_path` to come forward; true when it answered.
bool RequestActivation(const std::string& socket_path);

}  // namespace keyloom
