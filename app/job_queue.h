#pragma once
// The worker's job queue: jobs in the order they were posted, taken one at a time. Appending
// never waits for a job to run; the worker sleeps on the queue and a post wakes it.
//
// Lock: mutex_ guards jobs_ and closed_; it is never held while a job runs or while any
// other lock is taken.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "protocol/keyboard_jobs.h"
#include "ui/worker_task.h"

namespace keyloom {

// A job: what to do, and the session's state when it was asked for.
struct Job {
    WorkerTask task = WorkerTask::kInitialRead;
    JobContext context;
    std::uint64_t sequence = 0;  // the poster's count, for the job log
};

class JobQueue {
public:
    // Any thread.
    void Push(const Job& job);
    // The first job, waiting at most `timeout` for one; nothing when none came or the queue
    // is closed and empty.
    std::optional<Job> PopWait(std::chrono::milliseconds timeout);
    std::optional<Job> TryPop();
    // Wakes a waiting PopWait without a job (the worker is asked to look at its flags).
    void Wake();
    bool Empty() const;
    std::size_t Size() const;
    // Drops the queued jobs for which `drop` is true; returns how many were dropped.
    template <class Predicate>
    std::size_t RemoveIf(Predicate drop) {
        std::lock_guard lock(mutex_);
        const std::size_t before = jobs_.size();
        std::erase_if(jobs_, drop);
        return before - jobs_.size();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    bool wake_ = false;
};

}  // namespace keyloom
