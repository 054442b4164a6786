#include "app/worker.h"

#include "device/device_config.h"
#include "music/music_settings.h"
#include "music/visualizer.h"
#include "protocol/keyboard_jobs.h"
#include "store/config_database.h"
#include "store/default_profiles.h"

namespace keyloom {
namespace {

// The order stored re-sends go out in: a factory reset first (it rewrites everything on the
// keyboard), then the tables changed since.
constexpr WorkerTask kResendOrder[] = {WorkerTask::kFactoryReset, WorkerTask::kWriteKeyMap,
                                       WorkerTask::kWriteMacros, WorkerTask::kWriteSettings,
                                       WorkerTask::kWriteKeyColours};

}  // namespace

Worker::Worker(JobQueue& queue, KeyboardJobs& jobs, DeviceConfig& device, ConfigDatabase& database,
               Visualizer* visualizer, WorkerListener& listener, Clock& clock)
    : queue_(queue),
      jobs_(jobs),
      device_(device),
      database_(database),
      visualizer_(visualizer),
      listener_(listener),
      clock_(clock),
      music_stream_(jobs, listener) {}

Worker::~Worker() {
    Stop();
}

void Worker::Start() {
    if (running_.exchange(true)) {
        return;
    }
    {
        std::lock_guard lock(drained_mutex_);
        drained_ = false;
    }
    thread_ = std::thread([this] { Loop(); });
}

void Worker::Stop() {
    running_ = false;
    queue_.Wake();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool Worker::DrainWritesAndStop(std::chrono::milliseconds budget) {
    draining_ = true;
    if (!thread_.joinable()) {
        Start();  // a worker not started yet still sends what is queued
    }
    queue_.Wake();
    std::unique_lock lock(drained_mutex_);
    const bool done = drained_signal_.wait_for(lock, budget, [this] { return drained_; });
    lock.unlock();
    if (done) {
        Stop();
    }
    return done;
}

void Worker::Loop() {
    while (running_) {
        if (draining_) {
            // Only what the user changed still goes out; the rest would outlive the window.
            queue_.RemoveIf([](const Job& job) { return !IsWriteTask(job.task); });
            if (queue_.Empty()) {
                break;
            }
        }
        if (!Step()) {
            // Nothing to do: sleep until a post, or the next music frame while the music page
            // is shown. An idle window then costs no wake-ups at all.
            const bool streaming = music_page_shown_ && window_visible_;
            if (auto job = queue_.PopWait(streaming ? kStepInterval : kIdleWait)) {
                RunJob(*job);
            }
        }
    }
    running_ = false;
    std::lock_guard lock(drained_mutex_);
    drained_ = true;
    drained_signal_.notify_all();
}

bool Worker::Step() {
    if (auto job = queue_.TryPop()) {
        RunJob(*job);
        return true;
    }
    if (device_.KeyboardIndex() == -1 || draining_) {
        return false;
    }
    bool retry = false;
    {
        std::lock_guard lock(pending_mutex_);
        retry = !pending_.empty();
    }
    if (retry && clock_.Now() >= next_retry_) {
        // Without this a write refused while attached would wait for the next replug.
        ResendPending(last_context_);
        return false;
    }
    if (window_visible_ && music_page_shown_) {
        StreamMusicFrame();
    }
    return false;
}

JobContext Worker::LiveContext(const JobContext& snapshot) const {
    JobContext context = snapshot;
    context.keyboard_index = device_.KeyboardIndex();
    return context;
}

void Worker::ResendPending(const JobContext& context) {
    for (WorkerTask kind : kResendOrder) {
        bool pending = false;
        {
            std::lock_guard lock(pending_mutex_);
            pending = pending_.count(kind) != 0;
        }
        if (pending && device_.KeyboardIndex() != -1) {
            listener_.OnResend(kind, RunWrite(Job{kind, context}));
            if (kind == WorkerTask::kFactoryReset) {
                // The keyboard may have taken the first reset and only its answer was lost:
                // tables written since then went through, and this reset wipes them again.
                // They follow it from the store, in this same round.
                std::lock_guard lock(pending_mutex_);
                pending_.insert({WorkerTask::kWriteKeyMap, WorkerTask::kWriteMacros,
                                 WorkerTask::kWriteSettings, WorkerTask::kWriteKeyColours});
            }
        }
    }
}

void Worker::RunJob(const Job& job) {
    last_context_ = job.context;
    JobResult result;
    bool ran = true;
    switch (job.task) {
        case WorkerTask::kStartMusic:
            StartMusic();
            break;
        case WorkerTask::kDeviceArrived: {
            clock_.SleepFor(kArrivalPause);
            device_.RescanDevice();
            if (device_.KeyboardIndex() != -1) {
                ResendPending(job.context);
            }
            // Runs even when the rescan found nothing, so the pages are filled either way.
            if (!reload_done_) {
                result = Reload(job.context);
            }
            break;
        }
        case WorkerTask::kInitialRead:
            if (device_.KeyboardIndex() == -1) {
                ran = false;
            } else if (!reload_done_) {
                result = Reload(job.context);
            }
            break;
        case WorkerTask::kWriteKeyMap:
        case WorkerTask::kWriteMacros:
        case WorkerTask::kWriteSettings:
        case WorkerTask::kWriteKeyColours:
        case WorkerTask::kFactoryReset:
            if (device_.KeyboardIndex() == -1) {
                std::lock_guard lock(pending_mutex_);
                pending_.insert(job.task);
                ran = false;
            } else {
                result = RunWrite(job);
            }
            break;
        default:
            ran = false;  // an unknown code is taken and ignored
            break;
    }
    listener_.OnJobDone(job, ran, result);
}

JobResult Worker::RunWrite(const Job& job) {
    const JobContext context = LiveContext(job.context);
    JobResult result;
    switch (job.task) {
        case WorkerTask::kWriteKeyMap:
            result = jobs_.WriteKeyMap(context);
            break;
        case WorkerTask::kWriteMacros:
            result = jobs_.WriteMacros(context);
            break;
        case WorkerTask::kWriteSettings:
            result = jobs_.WriteSettings(context);
            break;
        case WorkerTask::kWriteKeyColours:
            result = jobs_.WriteKeyColours(context);
            break;
        case WorkerTask::kFactoryReset:
            reload_done_ = false;
            result = jobs_.FactoryReset(context, [this, &job] { Reload(job.context); });
            break;
        default:
            return result;
    }
    std::lock_guard lock(pending_mutex_);
    if (result.Succeeded()) {
        pending_.erase(job.task);
    } else {
        pending_.insert(job.task);
        next_retry_ = clock_.Now() + kRetryInterval;
    }
    return result;
}

JobResult Worker::Reload(const JobContext& snapshot) {
    std::vector<ProfileInfo> profiles;
    LoadProfilesWithDefaults(database_, profiles);
    JobContext context = LiveContext(snapshot);
    const int current = database_.GetCurrentProfile();
    context.current_profile = current > 0 ? current : 1;
    listener_.OnReloadProfiles();

    ReadOutResult read;
    if (context.keyboard_index != -1) {
        bool key_map_unsent = false;
        {
            std::lock_guard lock(pending_mutex_);
            key_map_unsent = pending_.count(WorkerTask::kWriteKeyMap) != 0;
        }
        // A stored assignment the keyboard lacks only because its write failed is not stale.
        read = jobs_.ReadKeyboard(context, !key_map_unsent);
    }
    // A read-out that did not see both maps whole leaves the next arrival to read again.
    if (read.reconciled && read.Succeeded() && device_.KeyboardIndex() != -1) {
        reload_done_ = true;
    }
    listener_.OnReloadRead(read);
    return read;
}

void Worker::StartMusic() {
    if (visualizer_ != nullptr && !music_started_) {
        visualizer_->Initialise();
        visualizer_->StartThread();
        music_started_ = true;
    }
    if (visualizer_ != nullptr) {
        visualizer_->SetActive(music_page_shown_);
    }
    EnsureMusicLayer(database_);
    listener_.OnMusicStarted();
}

void Worker::StreamMusicFrame() {
    if (visualizer_ == nullptr || !music_started_) {
        return;
    }
    music_stream_.StreamFrame(*visualizer_, device_.KeyboardIndex());
}

std::set<WorkerTask> Worker::PendingResends() const {
    std::lock_guard lock(pending_mutex_);
    return pending_;
}

}  // namespace keyloom
