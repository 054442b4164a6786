// Lines over a named pipe: the server is one thread serving one client at a time (a second
// start sends one line and goes), waiting with overlapped I/O on the pipe and a stop event.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <array>
#include <mutex>
#include <thread>

#include "platform/line_framing.h"
#include "platform/windows/line_pipe.h"
#include "platform/windows/windows_error.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

// The size of each pipe buffer, and the most that one ReadSome takes at a time.
constexpr DWORD kPipeBufferBytes = 4096;
constexpr DWORD kWriteTimeoutMs = 5000;

// Owns one handle and cannot be copied. Both nullptr and INVALID_HANDLE_VALUE mean none, because
// CreateEventW and CreateFileW/CreateNamedPipeW use different failure values.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // Resets to nullptr, so a later Close or the destructor does not close the handle a second
    // time.
    void Close() {
        if (Valid()) {
            ::CloseHandle(handle_);
        }
        handle_ = nullptr;
    }

private:
    HANDLE handle_;
};

enum class IoResult { kDone, kTimedOut, kStopped, kFailed };

// Waits for the overlapped operation started on `pipe`; cancels it when it does not end.
IoResult Finish(HANDLE pipe, OVERLAPPED& overlapped, BOOL started, HANDLE stop, DWORD timeout_ms,
                DWORD& bytes) {
    // A call that completed at once, or one that is pending, goes on to the wait.
    // ERROR_PIPE_CONNECTED, which ConnectNamedPipe reports when a client connected before the
    // call, counts as done.
    if (!started && ::GetLastError() != ERROR_IO_PENDING) {
        return ::GetLastError() == ERROR_PIPE_CONNECTED ? IoResult::kDone : IoResult::kFailed;
    }
    // The stop event is second, so WAIT_OBJECT_0 + 1 means a stop. With no stop event only the I/O
    // event is waited on.
    const std::array<HANDLE, 2> events{overlapped.hEvent, stop};
    const DWORD count = stop != nullptr ? 2 : 1;
    const DWORD waited = ::WaitForMultipleObjects(count, events.data(), FALSE, timeout_ms);
    // The operation is cancelled and its end waited for (TRUE) before returning. The OVERLAPPED
    // and the read buffer live on the caller's stack, and the kernel must not write into them
    // after they are gone.
    if (waited != WAIT_OBJECT_0) {
        ::CancelIoEx(pipe, &overlapped);
        ::GetOverlappedResult(pipe, &overlapped, &bytes, TRUE);
        if (waited == WAIT_TIMEOUT) {
            return IoResult::kTimedOut;
        }
        return waited == WAIT_OBJECT_0 + 1 ? IoResult::kStopped : IoResult::kFailed;
    }
    return ::GetOverlappedResult(pipe, &overlapped, &bytes, FALSE) ? IoResult::kDone
                                                                   : IoResult::kFailed;
}

// Loops because one write may take fewer bytes than given; for example, 10 bytes taken as 6 and
// then 4 move `sent` from 0 to 6 to 10. Each piece has its own kWriteTimeoutMs.
IoResult WriteAll(HANDLE pipe, HANDLE event, HANDLE stop, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event;
        DWORD written = 0;
        const BOOL started =
            ::WriteFile(pipe, bytes.data() + sent, static_cast<DWORD>(bytes.size() - sent), nullptr,
                        &overlapped);
        const IoResult result = Finish(pipe, overlapped, started, stop, kWriteTimeoutMs, written);
        if (result != IoResult::kDone) {
            return result;
        }
        sent += written;
    }
    return IoResult::kDone;
}

// Reads what is there (at most one buffer) into `pending`.
IoResult ReadSome(HANDLE pipe, HANDLE event, HANDLE stop, DWORD timeout_ms, std::string& pending) {
    std::array<char, kPipeBufferBytes> buffer{};
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    DWORD received = 0;
    const BOOL started =
        ::ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &overlapped);
    const IoResult result = Finish(pipe, overlapped, started, stop, timeout_ms, received);
    if (result == IoResult::kDone) {
        // A read that completes with zero bytes is treated as the other end closing.
        if (received == 0) {
            return IoResult::kFailed;  // the other end closed
        }
        pending.append(buffer.data(), received);
    }
    return result;
}

// Owns the single pipe instance and two manual-reset events: one to stop and one for overlapped
// I/O. The serving thread starts at the end of the constructor, after every member is set.
class PipeLineServer final : public LineSocketServer {
public:
    PipeLineServer(std::wstring name, HANDLE first_instance, HANDLE stop, HANDLE io_event,
                   Handler handler)
        : name_(std::move(name)),
          pipe_(first_instance),
          stop_(stop),
          io_event_(io_event),
          handler_(std::move(handler)) {
        thread_ = std::thread([this] { Serve(); });
    }
    ~PipeLineServer() override { Stop(); }
    PipeLineServer(const PipeLineServer&) = delete;
    PipeLineServer& operator=(const PipeLineServer&) = delete;

    // The stop event wakes whichever wait Serve is in (connect, read or write) with kStopped.
    // stopped_ makes a second call do nothing.
    void Stop() override {
        std::lock_guard lock(stop_mutex_);
        if (stopped_) {
            return;
        }
        stopped_ = true;
        ::SetEvent(stop_.Get());
        if (thread_.joinable()) {
            thread_.join();
        }
        // The name goes with the last handle: a later client finds nobody.
        pipe_.Close();
    }

private:
    // Each connection cycle serves one client. Afterwards the pipe is disconnected so that the
    // single instance can accept the next client. A failed connect is simply retried.
    void Serve() {
        for (;;) {
            OVERLAPPED overlapped{};
            overlapped.hEvent = io_event_.Get();
            DWORD ignored = 0;
            const BOOL started = ::ConnectNamedPipe(pipe_.Get(), &overlapped);
            const IoResult connected =
                Finish(pipe_.Get(), overlapped, started, stop_.Get(), INFINITE, ignored);
            if (connected == IoResult::kStopped) {
                return;
            }
            if (connected == IoResult::kDone) {
                ServeClient();
            }
            ::DisconnectNamedPipe(pipe_.Get());
            // The stop event is manual-reset, so it stays signaled, and this check sees a stop
            // that ended ServeClient.
            if (::WaitForSingleObject(stop_.Get(), 0) == WAIT_OBJECT_0) {
                return;
            }
        }
    }

    // Answers every complete line already in `pending` before reading more. It ends when a reply
    // cannot be written, a read fails or stops, or too much text has built up without a newline.
    void ServeClient() {
        std::string pending;
        for (;;) {
            while (const std::optional<std::string> line = TakeLine(pending)) {
                if (WriteAll(pipe_.Get(), io_event_.Get(), stop_.Get(), handler_(*line) + "\n") !=
                    IoResult::kDone) {
                    return;
                }
            }
            // Only the leftover after every complete line has been taken is measured, so an
            // unterminated request cannot grow `pending` without end.
            if (pending.size() > kMaxRequestBytes ||
                ReadSome(pipe_.Get(), io_event_.Get(), stop_.Get(), INFINITE, pending) !=
                    IoResult::kDone) {
                return;
            }
        }
    }

    const std::wstring name_;
    Handle pipe_;  // closed by Stop, once the serving thread has ended
    const Handle stop_;
    const Handle io_event_;
    const Handler handler_;
    std::mutex stop_mutex_;
    bool stopped_ = false;  // guarded by stop_mutex_
    std::thread thread_;
};

// One request at a time, with one line of reply. There is no stop event, so only the timeout ends
// its waits.
class PipeLineClient final : public LineSocketClient {
public:
    PipeLineClient(HANDLE pipe, HANDLE event) : pipe_(pipe), event_(event) {}

    std::optional<std::string> Request(const std::string& request,
                                       std::chrono::milliseconds timeout) override {
        // Once broken, every later Request fails without touching the pipe.
        if (broken_ ||
            WriteAll(pipe_.Get(), event_.Get(), nullptr, request + "\n") != IoResult::kDone) {
            broken_ = true;
            return std::nullopt;
        }
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::optional<std::string> reply;
        // Bytes beyond the first newline stay in pending_. The remaining time is worked out again
        // before each read: with a 1000 ms timeout and a partial line after 300 ms, the next read
        // waits about 700 ms.
        while (!(reply = TakeLine(pending_))) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 ||
                ReadSome(pipe_.Get(), event_.Get(), nullptr, static_cast<DWORD>(left.count()),
                         pending_) != IoResult::kDone) {
                // A late reply would be read as the answer to the next request.
                broken_ = true;
                return std::nullopt;
            }
        }
        return reply;
    }

private:
    const Handle pipe_;
    const Handle event_;
    std::string pending_;
    bool broken_ = false;
};

}  // namespace

// A case-sensitive prefix test: rfind at position 0 only matches at the start.
bool IsPipePath(const std::string& path) {
    return path.rfind("\\\\.\\pipe\\", 0) == 0;
}

std::unique_ptr<LineSocketServer> StartPipeLineServer(const std::string& path,
                                                      LineSocketServer::Handler handler,
                                                      std::string& error) {
    const std::wstring name = Utf8ToWide(path);
    // FIRST_PIPE_INSTANCE: a pipe of that name made by anyone else first is not joined; remote
    // clients are turned away, as the channel is for this machine's user only.
    const HANDLE pipe = ::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
        kPipeBufferBytes, kPipeBufferBytes, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        error = path + ": " + LastWindowsErrorText();
        return nullptr;
    }
    // Both events are manual-reset and start unsignaled. The stop event must stay signaled once
    // set, so that every later wait sees it.
    const HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE io_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stop == nullptr || io_event == nullptr) {
        error = "CreateEventW: " + LastWindowsErrorText();
        // The pipe is valid here; only the events that were created are closed.
        for (const HANDLE handle : {pipe, stop, io_event}) {
            if (handle != nullptr) {
                ::CloseHandle(handle);
            }
        }
        return nullptr;
    }
    // The server takes ownership of all three handles.
    return std::make_unique<PipeLineServer>(name, pipe, stop, io_event, std::move(handler));
}

// Opened overlapped, so that ReadSome and WriteAll can time out. While the one pipe instance is
// serving someone else, this gets ERROR_PIPE_BUSY; it waits up to 2000 ms for the instance and
// then tries once more.
std::unique_ptr<LineSocketClient> ConnectPipeLine(const std::string& path, std::string& error) {
    const std::wstring name = Utf8ToWide(path);
    HANDLE pipe = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    // The one instance is serving someone else: wait for it a little.
    if (pipe == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_PIPE_BUSY &&
        ::WaitNamedPipeW(name.c_str(), 2000)) {
        pipe = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr);
    }
    if (pipe == INVALID_HANDLE_VALUE) {
        error = path + ": " + LastWindowsErrorText();
        return nullptr;
    }
    // The event for this client's overlapped I/O; the client owns it together with the pipe.
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) {
        error = "CreateEventW: " + LastWindowsErrorText();
        ::CloseHandle(pipe);
        return nullptr;
    }
    return std::make_unique<PipeLineClient>(pipe, event);
}

}  // namespace keyloom
