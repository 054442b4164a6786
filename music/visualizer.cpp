/*
 * Runs audio capture and spectrum analysis on one background thread and publishes a composed frame
 * image and its levels to any reader. Each cycle takes pending device changes or re-open requests,
 * copies the settings once, then reads packets, analyses them, renders the background and
 * foreground, composes into a spare image and swaps it in under publish_lock_. Other threads only
 * set atomic flags and wake the sleeping loop. Call Initialise before StartThread so the first
 * cycles have a device list and a stream.
 */
#include "music/visualizer.h"

#include <utility>

#include "music/frame_composer.h"

namespace keyloom {
namespace {

// A cycle reads at most this many packets, so a flood of small packets (or a backlog after
// a pause) never holds the cycle up; what is left is read by the next cycles.
constexpr int kMaxPacketsPerCycle = 64;

}  // namespace

Visualizer::Visualizer(std::unique_ptr<AudioCapture> capture) : capture_(std::move(capture)) {
    if (capture_) {
        // The handler only sets a flag and wakes the loop, so it does no capture work on the
        // backend's thread.
        capture_->SetDefaultDeviceChangedHandler([this] { OnDefaultDeviceChanged(); });
    }
}

Visualizer::~Visualizer() {
    {
        std::lock_guard lock(sleep_lock_);
        // Storing under sleep_lock_ keeps SleepFor from checking its predicate between this store
        // and the notify and then sleeping through the wake.
        running_.store(false);
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        // The thread is joined before the capture is touched, so no cycle is still reading packets
        // when the stream closes.
        thread_.join();
    }
    std::lock_guard lock(capture_lock_);
    if (capture_) {
        // The handler captures this, so it is cleared before the capture is closed and released.
        capture_->SetDefaultDeviceChangedHandler(nullptr);
        capture_->CloseStream();
        capture_.reset();
    }
}

void Visualizer::Initialise() {
    std::lock_guard lock(capture_lock_);
    BuildDeviceListLocked();
    OpenCaptureLocked();
}

void Visualizer::StartThread() {
    if (thread_.joinable()) {
        return;
    }
    // Set before the thread starts; otherwise ThreadLoop could see false and return at once.
    running_.store(true);
    thread_ = std::thread(&Visualizer::ThreadLoop, this);
}

void Visualizer::ReopenCapture() {
    std::lock_guard lock(capture_lock_);
    if (devices_.empty()) {
        // No sound server or no playback device at start: look again.
        BuildDeviceListLocked();
    }
    OpenCaptureLocked();
}

void Visualizer::RequestReopen() {
    // The flag is set before the lock is taken, so a waiter that wakes finds it in its predicate.
    reopen_pending_.store(true);
    std::lock_guard lock(sleep_lock_);
    wake_.notify_all();
}

void Visualizer::SetActive(bool active) {
    {
        std::lock_guard lock(sleep_lock_);
        active_.store(active);
    }
    // Only activation wakes the loop, which may be in its 500 ms idle sleep; deactivation is
    // noticed at the next 15 ms wake.
    if (active) {
        wake_.notify_all();
    }
}

Visualizer::Settings Visualizer::CurrentSettings() const {
    std::lock_guard lock(settings_lock_);
    return settings_;
}

std::vector<Visualizer::Device> Visualizer::Devices() const {
    std::lock_guard lock(capture_lock_);
    return devices_;
}

bool Visualizer::IsCaptureOpen() const {
    std::lock_guard lock(capture_lock_);
    return capture_ && capture_->IsStreamOpen();
}

void Visualizer::CopyPublishedImage(FrameImage& image) const {
    std::lock_guard lock(publish_lock_);
    image = *published_;
}

void Visualizer::CopyLevels(LevelArray& levels) const {
    std::lock_guard lock(publish_lock_);
    levels = published_levels_;
}

void Visualizer::BuildDeviceListLocked() {
    devices_.clear();
    if (!capture_) {
        return;
    }
    if (std::optional<AudioEndpoint> endpoint = capture_->DefaultPlaybackEndpoint()) {
        // The list holds at most this one entry; it stays empty when there is no default playback
        // endpoint.
        devices_.push_back(Device{kDefaultLoopbackDeviceName, std::move(*endpoint), false});
    }
}

void Visualizer::OpenCaptureLocked() {
    if (!capture_) {
        return;
    }
    capture_->CloseStream();
    capture_open_.store(false);
    if (devices_.empty()) {
        return;
    }
    const int wanted = device_index_.load();
    // An index outside the list falls back to entry 0; for example, index 3 with a one-entry list
    // opens entry 0, and so does -1.
    const std::size_t index = wanted >= 0 && static_cast<std::size_t>(wanted) < devices_.size()
                                  ? static_cast<std::size_t>(wanted)
                                  : 0;
    const Device& device = devices_[index];
    // A failed open leaves no stream; the cycle then composes from the history it has.
    capture_open_.store(capture_->OpenStream(device.endpoint, !device.is_capture));
}

void Visualizer::OnDefaultDeviceChanged() {
    // Runs on the capture backend's thread: only note it; the analysis thread re-opens.
    device_change_pending_.store(true);
    std::lock_guard lock(sleep_lock_);
    wake_.notify_all();
}

void Visualizer::HandleCaptureRequests() {
    // exchange reads and clears each flag in one step, so a request that arrives later stays
    // pending for the next cycle.
    const bool changed = device_change_pending_.exchange(false);
    const bool reopen = reopen_pending_.exchange(false);
    if (!changed && !reopen) {
        return;
    }
    std::lock_guard lock(capture_lock_);
    if (changed || devices_.empty()) {
        BuildDeviceListLocked();
    }
    OpenCaptureLocked();
}

void Visualizer::CaptureStep(int gain) {
    std::lock_guard lock(capture_lock_);
    if (!capture_) {
        return;
    }
    for (int i = 0; i < kMaxPacketsPerCycle; ++i) {
        AudioPacket packet;
        const PacketResult result = capture_->NextPacket(packet);
        // kNone means nothing is waiting; the rest is read next cycle.
        if (result == PacketResult::kNone) {
            return;
        }
        if (result == PacketResult::kLost) {
            capture_->CloseStream();
            // Marking the stream closed lets ThreadLoop request a re-open after
            // kCaptureRetryInterval.
            capture_open_.store(false);
            return;
        }
        const bool empty = packet.frames == 0;
        if (!empty) {
            analyser_.AddPacket(packet, gain);
        }
        // Each packet is released, an empty one included, before the next is read.
        capture_->ReleasePacket();
        if (empty) {
            return;
        }
    }
}

void Visualizer::RunCycle() {
    HandleCaptureRequests();
    const Settings settings = CurrentSettings();

    // Decay is applied before new packets are added, so fresh sound is not weakened in the cycle
    // it arrives.
    analyser_.Decay(settings.decay);
    CaptureStep(settings.gain);
    analyser_.UpdateLevels(settings.window_type);
    analyser_.Smooth(settings.smoothing_mode, settings.smoothing_width);
    analyser_.Publish(settings.response, level_array_);

    float hue = hue_angle_.load();
    // Wraps the stored angle; with hue_speed 500 it advances 5 degrees per cycle, so 358 becomes
    // 363 and reads as 0 next cycle.
    if (hue >= 360.0F) {
        hue = 0.0F;
    } else if (hue < 0.0F) {
        hue = 360.0F;
    }
    renderer_.Render(settings.background_mode, settings.background_brightness, hue, background_);
    renderer_.Render(settings.foreground_mode, 100, hue, foreground_);
    ComposeFrame(level_array_, foreground_, background_, *write_);
    {
        std::lock_guard lock(publish_lock_);
        // The image is composed outside the lock; only the pointer swap and level copy hold it, so
        // readers always see a complete frame.
        std::swap(published_, write_);
        published_levels_ = level_array_;
    }
    hue_angle_.store(hue + settings.hue_speed / 100.0F);
}

void Visualizer::SleepFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(sleep_lock_);
    wake_.wait_for(lock, duration, [&] {
        return !running_.load() || device_change_pending_.load() || reopen_pending_.load() ||
               (duration == kIdleCycleSleep && active_.load());
    });
}

void Visualizer::ThreadLoop() {
    auto last_open_attempt = std::chrono::steady_clock::now();
    while (running_.load()) {
        if (!active_.load()) {
            // Requests are still taken while idle, so a device change is applied before the page
            // becomes active.
            HandleCaptureRequests();
            SleepFor(kIdleCycleSleep);
            continue;
        }
        // A sound server that restarted or an output that came back has no event of its
        // own here: look again now and then while the page waits for sound.
        const auto now = std::chrono::steady_clock::now();
        if (capture_open_.load()) {
            last_open_attempt = now;
        } else if (now - last_open_attempt >= kCaptureRetryInterval) {
            last_open_attempt = now;
            reopen_pending_.store(true);
        }
        RunCycle();
        SleepFor(kActiveCycleSleep);
    }
}

}  // namespace keyloom
