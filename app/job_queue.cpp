/*
 * A mutex-guarded deque with a condition variable: Push and Wake notify, PopWait sleeps until a
 * job or a wake arrives, and TryPop never waits.
 */
#include "app/job_queue.h"

namespace keyloom {

void JobQueue::Push(const Job& job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(job);
    }
    // Notifying after the lock is released spares the woken thread from blocking on a mutex still
    // held.
    ready_.notify_one();
}

std::optional<Job> JobQueue::PopWait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate guards against spurious wakeups, and clearing wake_ afterwards means one Wake
    // ends only one wait.
    ready_.wait_for(lock, timeout, [this] { return !jobs_.empty() || wake_; });
    wake_ = false;
    if (jobs_.empty()) {
        return std::nullopt;
    }
    Job job = jobs_.front();
    jobs_.pop_front();
    return job;
}

std::optional<Job> JobQueue::TryPop() {
    std::lock_guard lock(mutex_);
    if (jobs_.empty()) {
        return std::nullopt;
    }
    Job job = jobs_.front();
    jobs_.pop_front();
    return job;
}

void JobQueue::Wake() {
    {
        std::lock_guard lock(mutex_);
        wake_ = true;
    }
    ready_.notify_one();
}

bool JobQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return jobs_.empty();
}

std::size_t JobQueue::Size() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

}  // namespace keyloom
