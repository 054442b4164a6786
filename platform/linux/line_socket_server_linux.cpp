// The line socket over a Unix-domain stream socket: the server is one thread that polls the
// listening socket, its clients and a wake-up pipe (written by Stop).

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/line_framing.h"
#include "platform/line_socket_server.h"

namespace keyloom {
namespace {

// One connected client; its descriptor is closed either by Serve when the client is dropped or by
// Stop.
struct Client {
    int fd = -1;
    std::string pending;  // bytes received after the last complete line
};

// The text of errno, without strerror's shared buffer.
std::string ErrnoText() {
    // The message is built anew on each call, so threads that fail at the same time do not
    // overwrite each other's text.
    return std::error_code(errno, std::generic_category()).message();
}

// A reply that cannot be written within this time drops the client instead of stalling
// every other client (and Stop) behind a reader that went away without closing.
constexpr int kSendTimeoutSeconds = 5;

// Sends until every byte is out, resuming after partial sends and after EINTR; false on any other
// error. MSG_NOSIGNAL turns a peer that has closed into an EPIPE error rather than a SIGPIPE that
// would end the process. With the SO_SNDTIMEO that Accept sets, a send to a stalled reader fails
// after kSendTimeoutSeconds.
bool SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A send that returns 0 makes no progress, so it counts as a failure rather than looping
        // forever.
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Owns the listening socket, both ends of the wake pipe and every client descriptor. The thread
// starts in the constructor; Stop closes everything only after it has been joined.
class UnixLineSocketServer final : public LineSocketServer {
public:
    UnixLineSocketServer(std::string path, int listen_fd, int wake_read, int wake_write,
                         Handler handler)
        : path_(std::move(path)),
          listen_fd_(listen_fd),
          wake_read_(wake_read),
          wake_write_(wake_write),
          handler_(std::move(handler)) {
        // Started in the body, after every member the thread reads has been initialized.
        thread_ = std::thread([this] { Serve(); });
    }
    // Joins the thread before the members it uses are destroyed.
    ~UnixLineSocketServer() override { Stop(); }

    // The byte on the wake pipe makes Serve's poll return and Serve itself return. clients_ and
    // the descriptors are touched only after the join, because until then they belong to the
    // serving thread.
    void Stop() override {
        std::lock_guard lock(stop_mutex_);
        if (stopped_) {
            return;
        }
        stopped_ = true;
        const char byte = 1;
        while (::write(wake_write_, &byte, 1) < 0 && errno == EINTR) {
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        for (Client& client : clients_) {
            ::close(client.fd);
        }
        clients_.clear();
        ::close(listen_fd_);
        ::close(wake_read_);
        ::close(wake_write_);
        ::unlink(path_.c_str());
    }

private:
    // The poll set is rebuilt each round because clients_ changes. Entry 0 is the wake pipe, entry
    // 1 the listening socket, and entry i + 2 is clients_[i]. A client accepted in a round is
    // first polled in the next round.
    void Serve() {
        for (;;) {
            std::vector<pollfd> fds;
            fds.push_back({wake_read_, POLLIN, 0});
            fds.push_back({listen_fd_, POLLIN, 0});
            for (const Client& client : clients_) {
                fds.push_back({client.fd, POLLIN, 0});
            }
            // The wait has no timeout. Any poll error other than EINTR ends the thread; the
            // clients stay open until Stop.
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            // Any event on the wake pipe, including hang-up, ends serving. It is looked at before
            // any client, so pending client work cannot hold Stop back.
            if (fds[0].revents != 0) {
                return;
            }
            if ((fds[1].revents & POLLIN) != 0) {
                Accept();
            }
            // Walk the clients polled this round from the back, so dropping one keeps the
            // indices of those still to be looked at.
            for (std::size_t i = fds.size(); i-- > 2;) {
                // Hang-up and error events also land here; Receive then sees recv return 0 or
                // fail, and the client is dropped. Example: with three clients, fds has five
                // entries and i runs 4, 3, 2, which are clients 2, 1 and 0, so erasing client 2
                // leaves clients 0 and 1 in place.
                if (fds[i].revents != 0 && !Receive(clients_[i - 2])) {
                    ::close(clients_[i - 2].fd);
                    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i - 2));
                }
            }
        }
    }

    void Accept() {
        // A failed accept is ignored, and the listening socket is polled again in the next round.
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        const timeval timeout{kSendTimeoutSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        clients_.push_back({fd, {}});
    }

    // False when the client is to be dropped (closed, failed, or over-long request).
    bool Receive(Client& client) {
        // One recv per wake-up. Any bytes left in the socket make poll report the client again in
        // the next round.
        char buffer[4096];
        const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            return true;
        }
        // A return of 0 means the peer closed its end.
        if (n <= 0) {
            return false;
        }
        client.pending.append(buffer, static_cast<std::size_t>(n));
        // Each complete line is answered in order before anything more is read. The handler runs
        // on the serving thread, so a slow handler delays every client and Stop.
        while (const std::optional<std::string> line = TakeLine(client.pending)) {
            if (!SendAll(client.fd, handler_(*line) + "\n")) {
                return false;
            }
        }
        // Only the unfinished line is measured here. Dropping a client whose unfinished line grows
        // past kMaxRequestBytes bounds the memory each client can hold.
        return client.pending.size() <= kMaxRequestBytes;
    }

    const std::string path_;
    const int listen_fd_;
    const int wake_read_;
    const int wake_write_;
    const Handler handler_;
    std::vector<Client> clients_;  // the serving thread's alone until it has been joined
    std::mutex stop_mutex_;        // makes Stop idempotent when called from two threads
    bool stopped_ = false;         // guarded by stop_mutex_
    std::thread thread_;
};

}  // namespace

// Checks the path, clears a leftover socket, binds and listens, then makes the wake pipe. The
// server begins serving as soon as it is built. On any failure, error is set, the descriptors made
// so far are closed, and nullptr is returned.
std::unique_ptr<LineSocketServer> StartLineSocketServer(const std::string& path,
                                                        LineSocketServer::Handler handler,
                                                        std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL; with Linux's 108-byte sun_path, paths of up to
    // 107 bytes fit.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "the socket path is empty or longer than " +
                std::to_string(sizeof address.sun_path - 1) + " bytes";
        return nullptr;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    // Only a socket left behind by an earlier run is replaced, never another kind of file.
    struct stat existing {};
    // lstat does not follow a symbolic link, so a link at this path is refused as "not a socket".
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            error = path + " exists and is not a socket";
            return nullptr;
        }
        ::unlink(path.c_str());
    }

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + ErrnoText();
        return nullptr;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        error = path + ": " + ErrnoText();
        ::close(fd);
        return nullptr;
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + ErrnoText();
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::make_unique<UnixLineSocketServer>(path, fd, wake[0], wake[1], std::move(handler));
}

}  // namespace keyloom

namespace keyloom {
namespace {

// Sends one request at a time and takes the next line as its reply. After a failed send, a timeout
// or a closed peer, the client stays broken and every later Request returns nullopt without
// sending anything.
class UnixLineSocketClient final : public LineSocketClient {
public:
    explicit UnixLineSocketClient(int fd) : fd_(fd) {}
    ~UnixLineSocketClient() override { ::close(fd_); }
    UnixLineSocketClient(const UnixLineSocketClient&) = delete;
    UnixLineSocketClient& operator=(const UnixLineSocketClient&) = delete;

    std::optional<std::string> Request(const std::string& request,
                                       std::chrono::milliseconds timeout) override {
        if (broken_ || !SendAll(fd_, request + "\n")) {
            broken_ = true;
            return std::nullopt;
        }
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::optional<std::string> reply;
        // Lines that are already buffered are used first, before the socket is read.
        while (!(reply = TakeLine(pending_))) {
            // The time left is recomputed on each pass, so a retry after EINTR waits only for what
            // remains of the timeout.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fd{fd_, POLLIN, 0};
            // Once the deadline has passed, poll is skipped and ready is 0, which leads to the
            // timeout path.
            const int ready = left.count() > 0 ? ::poll(&fd, 1, static_cast<int>(left.count())) : 0;
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            char buffer[4096];
            // n is -1 when poll timed out and 0 when the server closed the connection.
            const ssize_t n = ready > 0 ? ::recv(fd_, buffer, sizeof buffer, 0) : -1;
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
    const int fd_;
    std::string pending_;
    bool broken_ = false;
};

}  // namespace

// Uses the same path limit as the server. On failure it sets error, closes the socket, and returns
// nullptr.
std::unique_ptr<LineSocketClient> ConnectLineSocket(const std::string& path, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "the socket path is empty or too long";
        return nullptr;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + ErrnoText();
        return nullptr;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = path + ": " + ErrnoText();
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<UnixLineSocketClient>(fd);
}

}  // namespace keyloom
