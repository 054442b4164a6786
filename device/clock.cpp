/*
 * Two clocks sit behind one interface. SystemClock reads the steady clock and really sleeps.
 * ManualClock keeps a virtual time that moves only when SleepFor or Advance adds to it, and it
 * records every requested sleep so the pauses can be checked. One mutex guards ManualClock's time
 * and its list.
 */
#include "device/clock.h"

#include "platform/precise_sleep.h"

namespace keyloom {

Clock::TimePoint SystemClock::Now() const {
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

void SystemClock::SleepFor(Duration duration) {
    PreciseSleep(duration);
}

SystemClock& SystemClock::Instance() {
    static SystemClock clock;
    return clock;
}

Clock::TimePoint ManualClock::Now() const {
    std::lock_guard lock(mutex_);
    // now_ is an offset from the clock's zero; Elapsed returns the same offset.
    return TimePoint(now_);
}

void ManualClock::SleepFor(Duration duration) {
    std::lock_guard lock(mutex_);
    sleeps_.push_back(duration);
    // A zero or negative sleep is still recorded but leaves the time unchanged.
    if (duration > Duration::zero()) {
        now_ += duration;
    }
}

void ManualClock::Advance(Duration duration) {
    std::lock_guard lock(mutex_);
    now_ += duration;
}

std::vector<Clock::Duration> ManualClock::Sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
}

void ManualClock::ClearSleeps() {
    std::lock_guard lock(mutex_);
    sleeps_.clear();
}

Clock::Duration ManualClock::Elapsed() const {
    std::lock_guard lock(mutex_);
    return now_;
}

}  // namespace keyloom
