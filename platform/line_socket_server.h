#pragma once
// A local stream socket that answers one text line with one text line: the transport of the
// test control channel. A thread of its own accepts clients and reads their requests; each
// complete line (without its line end) goes to the handler on that thread, and the handler's
// answer is sent back followed by a line feed. Clients are served in the order their lines
// arrive; a request longer than kMaxRequestBytes closes that client.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace keyloom {

class LineSocketServer {
public:
    using Handler = std::function<std::string(const std::string& request)>;
    static constexpr std::size_t kMaxRequestBytes = 64 * 1024;

    virtual ~LineSocketServer() = default;
    // Stops serving: closes every client and the listening socket, removes the socket file,
    // and joins the thread (waiting for a handler that is running). Safe to call twice.
    virtual void Stop() = 0;
};

// Listens on `path` and starts serving: on Linux the socket file `path` (a stale one is
// replaced); on Windows `path` is a TCP port, listened on at 127.0.0.1 only, or a named pipe
// "\\.\pipe\..." (one client at a time). Null, with the
// reason in `error`, when the socket cannot be made (path too long, folder missing, port
// taken ...).
std::unique_ptr<LineSocketServer> StartLineSocketServer(const std::string& path,
                                                        LineSocketServer::Handler handler,
                                                        std::string& error);

// The other end, for the harness and the soak run: one request at a time.
class LineSocketClient {
public:
    virtual ~LineSocketClient() = default;
    // Sends `request` (without a line end) and waits for one reply line. Nothing when the
    // connection failed or no whole line came within `timeout`; the client is then unusable.
    virtual std::optional<std::string> Request(const std::string& request,
                                               std::chrono::milliseconds timeout) = 0;
};

// Null, with the reason in `error`, when nobody listens on `path` (a port on 127.0.0.1 on
// Windows).
std::unique_ptr<LineSocketClient> ConnectLineSocket(const std::string& path, std::string& error);

}  // namespace keyloom
