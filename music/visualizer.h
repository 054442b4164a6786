#pragma once

// The music visualiser: captures what the computer plays, analyses it into 256 levels
// every 15 ms on its own thread while active, and composes the frame image that the
// music frames sample. The object is large (its images are fixed members so a cycle
// allocates nothing): create it on the heap.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "music/frame_image.h"
#include "music/mode_images.h"
#include "music/spectrum_analyser.h"
#include "platform/audio_capture.h"

namespace keyloom {

inline constexpr auto kActiveCycleSleep = std::chrono::milliseconds(15);
inline constexpr auto kIdleCycleSleep = std::chrono::milliseconds(500);
// While active without a stream (no sound server, no output, or the stream was lost), the
// analysis looks for the default playback device again this often.
inline constexpr auto kCaptureRetryInterval = std::chrono::seconds(2);
inline constexpr wchar_t kDefaultLoopbackDeviceName[] = L"Default Loopback Device";

class Visualizer {
public:
    struct Device {
        std::wstring name;
        AudioEndpoint endpoint;
        bool is_capture = false;
    };

    // What the analysis reads once at the start of each cycle.
    struct Settings {
        int foreground_mode = 15;
        int background_mode = 0;
        int background_brightness = 100;
        int gain = 270;
        int smoothing_mode = kSmoothingMoving;
        int smoothing_width = 8;
        int window_type = kWindowHann;
        int decay = 80;
        float response = 1.0F;
        float hue_speed = 500.0F;
    };

    // `capture` may be null: the visualiser then runs on silence.
    explicit Visualizer(std::unique_ptr<AudioCapture> capture);
    ~Visualizer();  // stops and joins the analysis thread
    Visualizer(const Visualizer&) = delete;
    Visualizer& operator=(const Visualizer&) = delete;

    // Builds the device list (the default playback device) and opens its capture. May wait
    // for the sound server: not for the UI thread.
    void Initialise();
    // Starts the analysis thread (once).
    void StartThread();
    // Closes the stream and opens the entry at the device index (entry 0 when the index is
    // beyond the list). An empty list is built again first. May wait for the sound server:
    // the UI thread asks for it with RequestReopen instead.
    void ReopenCapture();
    // Never waits: the analysis re-opens the capture before its next cycle (or while idle).
    void RequestReopen();

    void SetActive(bool active);
    bool IsActive() const { return active_.load(); }

    // Settings. Any thread, never waits on the analysis: each change is taken whole at the
    // start of the next cycle; ChangeSettings hands several over as one.
    template <typename Change>
    void ChangeSettings(Change&& change) {
        std::lock_guard lock(settings_lock_);
        change(settings_);
    }
    Settings CurrentSettings() const;
    void SetForegroundMode(int mode) {
        ChangeSettings([mode](Settings& s) { s.foreground_mode = mode; });
    }
    void SetBackgroundMode(int mode) {
        ChangeSettings([mode](Settings& s) { s.background_mode = mode; });
    }
    void SetBackgroundBrightness(int brightness) {
        ChangeSettings([brightness](Settings& s) { s.background_brightness = brightness; });
    }
    void SetGain(int gain) {
        ChangeSettings([gain](Settings& s) { s.gain = gain; });
    }
    void SetSmoothing(int mode, int width) {
        ChangeSettings([mode, width](Settings& s) {
            s.smoothing_mode = mode;
            s.smoothing_width = width;
        });
    }
    void SetWindowType(int type) {
        ChangeSettings([type](Settings& s) { s.window_type = type; });
    }
    void SetDecay(int percent) {
        ChangeSettings([percent](Settings& s) { s.decay = percent; });
    }
    void SetResponse(float response) {
        ChangeSettings([response](Settings& s) { s.response = response; });
    }
    void SetHueSpeed(float speed) {
        ChangeSettings([speed](Settings& s) { s.hue_speed = speed; });
    }
    void SetDeviceIndex(int index) { device_index_.store(index); }
    void SetHueAngle(float degrees) { hue_angle_.store(degrees); }

    int ForegroundMode() const { return CurrentSettings().foreground_mode; }
    int BackgroundMode() const { return CurrentSettings().background_mode; }
    int BackgroundBrightness() const { return CurrentSettings().background_brightness; }
    int Gain() const { return CurrentSettings().gain; }
    int DeviceIndex() const { return device_index_.load(); }
    float HueAngle() const { return hue_angle_.load(); }

    // One analysis cycle without its sleep: analyse, render, compose, publish, advance the
    // hue. The analysis thread runs it; tests and tools may call it while no thread runs.
    void RunCycle();

    // Published outputs, safe from any thread.
    void CopyPublishedImage(FrameImage& image) const;
    void CopyLevels(LevelArray& levels) const;
    template <typename Reader>
    void ReadPublishedImage(Reader&& reader) const {
        std::lock_guard lock(publish_lock_);
        reader(*published_);
    }

    // Capture state, for the tools and tests (these wait while the capture is opened).
    std::vector<Device> Devices() const;
    bool IsCaptureOpen() const;
    // Whether a capture stream was open after the last open, read or close; never waits
    // (for the UI).
    bool HasCapture() const { return capture_open_.load(); }
    // Samples as the analysis keeps them (each twice), oldest first. Analysis thread only.
    void CopyHistory(HistoryBuffer& history) const { analyser_.CopyHistory(history); }

private:
    void ThreadLoop();
    void SleepFor(std::chrono::milliseconds duration);
    void OnDefaultDeviceChanged();
    // A default-device change or a requested re-open, on the analysis side.
    void HandleCaptureRequests();
    void BuildDeviceListLocked();
    void OpenCaptureLocked();
    void CaptureStep(int gain);

    // Locks: capture_lock_, settings_lock_, publish_lock_ and sleep_lock_ are never held
    // together, so they have no order. Only capture_lock_ may be held for long (opening a
    // stream waits for the sound server); the UI thread never takes it (RequestReopen,
    // HasCapture).

    // Capture side: guarded by capture_lock_ (the analysis thread and the tools reach it;
    // the notification only sets device_change_pending_).
    mutable std::mutex capture_lock_;
    std::unique_ptr<AudioCapture> capture_;
    std::vector<Device> devices_;
    std::atomic<bool> device_change_pending_{false};
    std::atomic<bool> reopen_pending_{false};
    std::atomic<bool> capture_open_{false};  // written under capture_lock_, read anywhere
    std::atomic<int> device_index_{0};

    // Settings: guarded by settings_lock_, held only to copy or change them (never across a
    // cycle), so a change from the UI thread waits for nothing.
    mutable std::mutex settings_lock_;
    Settings settings_;
    std::atomic<float> hue_angle_{0.0F};

    // Analysis state: touched only by the cycle.
    SpectrumAnalyser analyser_;
    ModeImageRenderer renderer_;
    LevelArray level_array_{};
    FrameImage background_{};
    FrameImage foreground_{};
    std::array<FrameImage, 2> frames_{};

    // Published outputs.
    mutable std::mutex publish_lock_;
    FrameImage* published_ = &frames_[0];
    FrameImage* write_ = &frames_[1];
    LevelArray published_levels_{};

    // Thread.
    std::atomic<bool> running_{false};
    std::atomic<bool> active_{false};
    std::mutex sleep_lock_;
    std::condition_variable wake_;
    std::thread thread_;
};

}  // namespace keyloom
