#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <thread>

#include "platform/precise_sleep.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace keyloom {
namespace {

// One timer per thread, made on first use and closed with the thread.
class ThreadTimer {
public:
    ThreadTimer()
        : timer_(::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS)) {}
    ~ThreadTimer() {
        if (timer_ != nullptr) {
            ::CloseHandle(timer_);
        }
    }
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;

    // False when there is no high-resolution timer (Windows before 10 1803) or it failed.
    bool Wait(std::chrono::microseconds duration) const {
        if (timer_ == nullptr) {
            return false;
        }
        // Negative: relative, in 100 ns units.
        LARGE_INTEGER due{};
        due.QuadPart = -static_cast<LONGLONG>(duration.count()) * 10;
        if (!::SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
            return false;
        }
        return ::WaitForSingleObject(timer_, INFINITE) == WAIT_OBJECT_0;
    }

private:
    HANDLE timer_;
};

}  // namespace

void PreciseSleep(std::chrono::microseconds duration) {
    if (duration <= std::chrono::microseconds::zero()) {
        return;
    }
    thread_local const ThreadTimer timer;
    if (!timer.Wait(duration)) {
        // The pause must still happen: a coarse one is better than none.
        std::this_thread::sleep_for(duration);
    }
}

}  // namespace keyloom
