/*
 * Runs a background loop that, every interval, sends "ping" over a client from the connect
 * callback and times each "ok pong" reply. Any other reply, or none within the hang limit, counts
 * as unanswered. The thread starts in the constructor and stops when the destructor clears
 * running_ and joins. Latencies and the unanswered count are shared with Figures() under the
 * mutex, while the slow count and last slow latency are atomics read without locking.
 */
#include "tests/soak/ping_monitor.h"

#include <algorithm>

namespace keyloom::soak {

// thread_ is declared last, so every field Loop reads is initialised before the thread starts
// running.
PingMonitor::PingMonitor(Connect connect, std::chrono::milliseconds interval)
    : connect_(std::move(connect)), interval_(interval), thread_([this] { Loop(); }) {}

PingMonitor::~PingMonitor() {
    running_ = false;
    thread_.join();
}

void PingMonitor::Loop() {
    std::unique_ptr<LineSocketClient> client;
    while (running_) {
        std::this_thread::sleep_for(interval_);
        if (paused_) {
            // Dropping the client while paused makes the first unpaused round connect afresh.
            client.reset();
            continue;
        }
        if (!client) {
            client = connect_();
            if (!client) {
                continue;  // the program is not listening (yet, or any more)
            }
        }
        const auto start = std::chrono::steady_clock::now();
        const std::optional<std::string> reply = client->Request("ping", kHangLimit);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        std::lock_guard lock(mutex_);
        if (reply == "ok pong") {
            latencies_ms_.push_back(took.count());
            if (took.count() > 100.0) {
                last_slow_ms_ = took.count();
                ++slow_count_;
            }
        } else {
            ++unanswered_;
            // The next round connects again instead of reusing the connection whose request
            // failed.
            client.reset();
        }
    }
}

PingFigures PingMonitor::Figures() const {
    std::vector<double> sorted;
    PingFigures figures;
    {
        std::lock_guard lock(mutex_);
        sorted = latencies_ms_;
        figures.unanswered = unanswered_;
    }
    // pings counts answered and unanswered ones together.
    figures.pings = sorted.size() + figures.unanswered;
    if (sorted.empty()) {
        return figures;
    }
    std::sort(sorted.begin(), sorted.end());
    figures.median_ms = sorted[sorted.size() / 2];
    // For 50 latencies the median is index 25 and the 99th is min(49, 49) = 49; for a single
    // latency both are index 0.
    figures.p99_ms = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    figures.worst_ms = sorted.back();
    // upper_bound skips values equal to 100.0, matching the strict "> 100.0" used for slow_count_
    // in Loop.
    figures.over_100ms = static_cast<std::size_t>(
        sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), 100.0));
    return figures;
}

}  // namespace keyloom::soak
