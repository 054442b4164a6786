#pragma once
// Pings the program's UI thread on a control connection of its own, every `interval`, from
// a thread of its own, for as long as it lives: the latencies show whether the UI thread
// ever stalled, and a ping with no answer at all is a hang (or a crash).

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/line_socket_server.h"

namespace keyloom::soak {

struct PingFigures {
    std::size_t pings = 0;
    std::size_t unanswered = 0;  // no answer within the hang limit
    std::size_t over_100ms = 0;
    double median_ms = 0;
    double p99_ms = 0;
    double worst_ms = 0;
};

class PingMonitor {
public:
    using Connect = std::function<std::unique_ptr<LineSocketClient>()>;
    static constexpr std::chrono::milliseconds kHangLimit{5000};

    PingMonitor(Connect connect, std::chrono::milliseconds interval);
    ~PingMonitor();  // stops and joins
    PingMonitor(const PingMonitor&) = delete;
    PingMonitor& operator=(const PingMonitor&) = delete;

    void Pause(bool paused) { paused_ = paused; }
    PingFigures Figures() const;
    // How many pings took longer than 100 ms so far, and the latest of them (cheap: the walk
    // asks after every step to name the steps that stalled the UI thread).
    std::size_t SlowCount() const { return slow_count_; }
    double LastSlowMs() const { return last_slow_ms_; }

private:
    void Loop();

    Connect connect_;
    std::chrono::milliseconds interval_;
    std::atomic<bool> running_{true};
    std::atomic<bool> paused_{false};
    std::atomic<std::size_t> slow_count_{0};
    std::atomic<double> last_slow_ms_{0};
    mutable std::mutex mutex_;  // guards latencies_ and unanswered_
    std::vector<double> latencies_ms_;
    std::size_t unanswered_ = 0;
    std::thread thread_;
};

}  // namespace keyloom::soak
