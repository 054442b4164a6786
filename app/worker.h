#pragma once
// The worker thread: every conversation with the keyboard. It takes one job per step from
// the job queue and runs it; with nothing to do while the music page is shown it streams one
// music frame every 16 ms. A post wakes it at once; with no music to stream it sleeps.
//
// What the UI must learn comes out through WorkerListener, called on the worker thread; the
// listener posts it on to the UI thread. The worker never touches a control.
//
// Jobs 4 to 8 that could not reach the keyboard (none attached, or an exchange failed) are
// remembered by kind and sent again, one of each, when the keyboard is found by the arrival
// job: after the rescan and before the read-out, so a table changed offline is on the
// keyboard before the read-out compares the store with it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "app/job_queue.h"
#include "app/music_stream.h"
#include "device/clock.h"
#include "music/music_frame.h"

namespace keyloom {

class ConfigDatabase;
class DeviceConfig;
class KeyboardJobs;
class Visualizer;

class WorkerListener {
public:
    virtual ~WorkerListener() = default;
    // The reload sequence: the profiles are in the store (fill the profile list) ...
    virtual void OnReloadProfiles() = 0;
    // ... and the keyboard was read, or could not be (fill the pages either way).
    virtual void OnReloadRead(const ReadOutResult& result) = 0;
    // Job 1 started the analyser and made sure the music row exists.
    virtual void OnMusicStarted() = 0;
    // The colours of the music frame just built (the payload was made of the same colours).
    virtual void OnMusicFrame(const MusicKeyColours& colours) = 0;
    // Every job taken from the queue: whether it ran or was dropped, and what happened.
    virtual void OnJobDone(const Job& job, bool ran, const JobResult& result) = 0;
    // A kind the keyboard missed was sent again (on arrival, or retried while attached).
    virtual void OnResend(WorkerTask task, const JobResult& result) { (void)task, (void)result; }
};

class Worker {
public:
    static constexpr std::chrono::milliseconds kStepInterval{16};
    static constexpr std::chrono::milliseconds kArrivalPause{1000};
    // The longest sleep with nothing to do and no music to stream; a post or a change of the
    // flags below wakes the worker at once.
    static constexpr std::chrono::milliseconds kIdleWait{1000};
    // A write that failed with the keyboard attached is tried again once the queue is empty
    // and this long has passed since the last failure.
    static constexpr std::chrono::milliseconds kRetryInterval{2000};

    // `visualizer` may be null (no music). Nothing is started until Start.
    Worker(JobQueue& queue, KeyboardJobs& jobs, DeviceConfig& device, ConfigDatabase& database,
           Visualizer* visualizer, WorkerListener& listener,
           Clock& clock = SystemClock::Instance());
    ~Worker();  // stops and joins
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Start();
    // Ends the thread after the job in progress (joined). Queued jobs stay queued.
    void Stop();
    // For the close button: runs the job in progress and every queued write job (4 to 8),
    // nothing else, then stops (a worker not started yet is started for it). Waits at most
    // `budget`; true when all were sent in time.
    bool DrainWritesAndStop(std::chrono::milliseconds budget);

    // One step of the loop, on the calling thread (the worker; tests call it directly with
    // the thread not started). Returns true when a job was taken.
    bool Step();

    // Flags the UI thread keeps up to date for the worker.
    void SetMusicPageShown(bool shown) {
        music_page_shown_ = shown;
        queue_.Wake();
    }
    void SetWindowVisible(bool visible) {
        window_visible_ = visible;
        queue_.Wake();
    }
    // Restore Factory: the next arrival or job 2 reads the keyboard again.
    void ClearReloadDone() { reload_done_ = false; }
    bool ReloadDone() const { return reload_done_; }

    // Kinds waiting to be sent again (worker thread, or tests with the thread stopped).
    std::set<WorkerTask> PendingResends() const;

private:
    void Loop();
    void RunJob(const Job& job);
    // Runs a write job (4 to 8) and keeps or clears its kind in the re-send set.
    JobResult RunWrite(const Job& job);
    // Sends each remembered kind once, in kResendOrder.
    void ResendPending(const JobContext& context);
    // The reload sequence; sets reload done only after a whole read-out.
    JobResult Reload(const JobContext& context);
    void StartMusic();
    void StreamMusicFrame();
    JobContext LiveContext(const JobContext& snapshot) const;

    JobQueue& queue_;
    KeyboardJobs& jobs_;
    DeviceConfig& device_;
    ConfigDatabase& database_;
    Visualizer* visualizer_;
    WorkerListener& listener_;
    Clock& clock_;
    MusicStream music_stream_;

    std::atomic<bool> running_{false};
    std::atomic<bool> draining_{false};
    std::atomic<bool> music_page_shown_{false};
    std::atomic<bool> window_visible_{true};
    std::atomic<bool> reload_done_{false};
    bool music_started_ = false;  // worker thread only

    mutable std::mutex pending_mutex_;  // guards pending_ (read by tests and the drain)
    std::set<WorkerTask> pending_;
    // Worker thread only: when a failed write may be tried again, and the context of the
    // latest job (the retry's profile and light mode).
    Clock::TimePoint next_retry_{};
    JobContext last_context_;

    std::mutex drained_mutex_;  // guards drained_
    std::condition_variable drained_signal_;
    bool drained_ = false;

    std::thread thread_;
};

}  // namespace keyloom
