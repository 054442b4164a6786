// The line socket on Windows: TCP on 127.0.0.1 only, on the port the caller names (a path
// "\\.\pipe\..." is a named pipe instead: line_pipe_windows.cpp). Wine's
// named pipes cannot be reached from outside Wine and its AF_UNIX sockets do not work, so the
// test harness on the host reaches a program under Wine this way. The server is one thread
// that waits on its sockets with select and looks at its stop flag between waits.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <charconv>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/line_framing.h"
#include "platform/line_socket_server.h"
#include "platform/windows/line_pipe.h"
#include "platform/windows/windows_error.h"

namespace keyloom {
namespace {

// How long Stop may wait for the serving thread to notice it.
constexpr long kStopCheckMicroseconds = 50'000;
// A reply that cannot be written within this time drops the client.
constexpr DWORD kSendTimeoutMs = 5000;

std::string SocketErrorText(const char* what) {
    return std::string(what) + ": " +
           WindowsErrorText(static_cast<unsigned long>(::WSAGetLastError()));
}

// Winsock is started once for the process and left running, as every user of it here lives
// as long as the process.
bool StartWinsock(std::string& error) {
    static const int result = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data);
    }();
    if (result != 0) {
        error = "WSAStartup: " + WindowsErrorText(static_cast<unsigned long>(result));
        return false;
    }
    return true;
}

// The port `text` names: decimal, 1 to 65535, nothing else.
bool ParsePort(const std::string& text, std::uint16_t& port) {
    unsigned value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

sockaddr_in LoopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(port);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    return address;
}

bool SendAll(SOCKET socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = ::send(socket, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

struct Client {
    SOCKET socket = INVALID_SOCKET;
    std::string pending;
};

class TcpLineSocketServer final : public LineSocketServer {
public:
    TcpLineSocketServer(SOCKET listening, Handler handler)
        : listening_(listening), handler_(std::move(handler)) {
        thread_ = std::thread([this] { Serve(); });
    }
    ~TcpLineSocketServer() override { Stop(); }
    TcpLineSocketServer(const TcpLineSocketServer&) = delete;
    TcpLineSocketServer& operator=(const TcpLineSocketServer&) = delete;

    void Stop() override {
        std::lock_guard lock(stop_mutex_);
        if (stopped_) {
            return;
        }
        stopped_ = true;
        stopping_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        for (const Client& client : clients_) {
            ::closesocket(client.socket);
        }
        clients_.clear();
        ::closesocket(listening_);
    }

private:
    void Serve() {
        while (!stopping_.load()) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(listening_, &readable);
            for (const Client& client : clients_) {
                FD_SET(client.socket, &readable);
            }
            timeval wait{0, kStopCheckMicroseconds};
            const int ready = ::select(0, &readable, nullptr, nullptr, &wait);
            if (ready == SOCKET_ERROR) {
                return;
            }
            if (ready == 0) {
                continue;
            }
            if (FD_ISSET(listening_, &readable)) {
                Accept();
            }
            for (std::size_t i = clients_.size(); i-- > 0;) {
                if (FD_ISSET(clients_[i].socket, &readable) && !Receive(clients_[i])) {
                    ::closesocket(clients_[i].socket);
                    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
    }

    void Accept() {
        const SOCKET socket = ::accept(listening_, nullptr, nullptr);
        if (socket == INVALID_SOCKET) {
            return;
        }
        // select takes at most FD_SETSIZE sockets; a test channel never has that many.
        if (clients_.size() + 1 >= FD_SETSIZE) {
            ::closesocket(socket);
            return;
        }
        const DWORD timeout = kSendTimeoutMs;
        ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout),
                     sizeof timeout);
        clients_.push_back({socket, {}});
    }

    bool Receive(Client& client) {
        char buffer[4096];
        const int n = ::recv(client.socket, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return false;
        }
        client.pending.append(buffer, static_cast<std::size_t>(n));
        while (const std::optional<std::string> line = TakeLine(client.pending)) {
            if (!SendAll(client.socket, handler_(*line) + "\n")) {
                return false;
            }
        }
        return client.pending.size() <= kMaxRequestBytes;
    }

    const SOCKET listening_;
    const Handler handler_;
    std::vector<Client> clients_;        // the serving thread's alone until it has been joined
    std::mutex stop_mutex_;              // makes Stop idempotent when called from two threads
    bool stopped_ = false;               // guarded by stop_mutex_
    std::atomic<bool> stopping_{false};  // read by the serving thread between waits
    std::thread thread_;
};

class TcpLineSocketClient final : public LineSocketClient {
public:
    explicit TcpLineSocketClient(SOCKET socket) : socket_(socket) {}
    ~TcpLineSocketClient() override { ::closesocket(socket_); }
    TcpLineSocketClient(const TcpLineSocketClient&) = delete;
    TcpLineSocketClient& operator=(const TcpLineSocketClient&) = delete;

    std::optional<std::string> Request(const std::string& request,
                                       std::chrono::milliseconds timeout) override {
        if (broken_ || !SendAll(socket_, request + "\n")) {
            broken_ = true;
            return std::nullopt;
        }
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::optional<std::string> reply;
        while (!(reply = TakeLine(pending_))) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - std::chrono::steady_clock::now());
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(socket_, &readable);
            timeval wait{static_cast<long>(left.count() / 1'000'000),
                         static_cast<long>(left.count() % 1'000'000)};
            const int ready =
                left.count() > 0 ? ::select(0, &readable, nullptr, nullptr, &wait) : 0;
            char buffer[4096];
            const int n = ready > 0 ? ::recv(socket_, buffer, sizeof buffer, 0) : -1;
            if (n <= 0) {
                // A late reply would be read as the answer to the next request.
                broken_ = true;
                return std::nullopt;
            }
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        return reply;
    }

private:
    const SOCKET socket_;
    std::string pending_;
    bool broken_ = false;
};

// A TCP socket for 127.0.0.1 on the port `path` names, with Winsock started; INVALID_SOCKET,
// with the reason in `error`, when there is none.
SOCKET OpenLoopbackSocket(const std::string& path, sockaddr_in& address, std::string& error) {
    std::uint16_t port = 0;
    if (!ParsePort(path, port)) {
        error = "\"" + path + "\" is not a TCP port (1 to 65535)";
        return INVALID_SOCKET;
    }
    if (!StartWinsock(error)) {
        return INVALID_SOCKET;
    }
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) {
        error = SocketErrorText("socket");
    }
    address = LoopbackAddress(port);
    return socket;
}

}  // namespace

std::unique_ptr<LineSocketServer> StartLineSocketServer(const std::string& path,
                                                        LineSocketServer::Handler handler,
                                                        std::string& error) {
    if (IsPipePath(path)) {
        return StartPipeLineServer(path, std::move(handler), error);
    }
    sockaddr_in address{};
    const SOCKET listening = OpenLoopbackSocket(path, address, error);
    if (listening == INVALID_SOCKET) {
        return nullptr;
    }
    // Exclusive: no other program may take the port from under the channel.
    const BOOL exclusive = TRUE;
    ::setsockopt(listening, SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                 reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    if (::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening, 4) != 0) {
        error = "127.0.0.1:" + path + ": " + SocketErrorText("bind");
        ::closesocket(listening);
        return nullptr;
    }
    return std::make_unique<TcpLineSocketServer>(listening, std::move(handler));
}

std::unique_ptr<LineSocketClient> ConnectLineSocket(const std::string& path, std::string& error) {
    if (IsPipePath(path)) {
        return ConnectPipeLine(path, error);
    }
    sockaddr_in address{};
    const SOCKET socket = OpenLoopbackSocket(path, address, error);
    if (socket == INVALID_SOCKET) {
        return nullptr;
    }
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = "127.0.0.1:" + path + ": " + SocketErrorText("connect");
        ::closesocket(socket);
        return nullptr;
    }
    return std::make_unique<TcpLineSocketClient>(socket);
}

}  // namespace keyloom
