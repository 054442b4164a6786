// Music frames from the worker's side: the visualiser's picture sampled, handed to the UI and
// sent to the virtual keyboard from the same colours; silence, the dark frame after the
// music, an unplugged keyboard, and the worker streaming only while the page is shown in a
// visible window.

#include "app/music_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

#include "app/job_queue.h"
#include "app/worker.h"
#include "device/clock.h"
#include "device/device_config.h"
#include "device/device_manager.h"
#include "device/report_frame.h"
#include "keys/key_layout.h"
#include "music/music_frame.h"
#include "music/music_settings.h"
#include "music/visualizer.h"
#include "platform/ini_file.h"
#include "sim/sim_hid_library.h"
#include "sim/virtual_keyboard.h"
#include "store/config_database.h"
#include "tests/music/fake_audio_capture.h"
#include "tests/support/temp_folder.h"

namespace keyloom {
namespace {

class RecordingListener final : public WorkerListener {
public:
    void OnReloadProfiles() override {}
    void OnReloadRead(const ReadOutResult&) override {}
    void OnMusicStarted() override { ++music_started; }
    void OnMusicFrame(const MusicKeyColours& colours) override { frames.push_back(colours); }
    void OnJobDone(const Job& job, bool ran, const JobResult&) override {
        if (ran) {
            jobs_run.push_back(job.task);
        }
    }

    int music_started = 0;
    std::vector<MusicKeyColours> frames;
    std::vector<WorkerTask> jobs_run;
};

// A loud stereo tone of 20 cycles over 256 analysis samples: bin 20, bars 80..83 and their
// neighbours light up in the sampled rows.
music_test::ScriptedPacket Tone() {
    music_test::ScriptedPacket packet;
    constexpr int kSamples = 256;
    packet.frames = 4 * static_cast<std::size_t>(kSamples);
    for (int n = 0; n < kSamples; ++n) {
        const float v = 0.003F * std::sin(2.0F * std::numbers::pi_v<float> * 20.0F *
                                          static_cast<float>(n) / 256.0F);
        packet.values.insert(packet.values.end(), 4, v);
    }
    return packet;
}

music_test::ScriptedPacket Silence() {
    music_test::ScriptedPacket packet;
    packet.frames = std::size_t{4} * 256;
    packet.values.assign(std::size_t{4} * 256, 0.0F);
    return packet;
}

class MusicStreamTest : public ::testing::Test {
protected:
    MusicStreamTest()
        : keyboard(std::make_shared<sim::VirtualKeyboard>(sim::KeyboardOptions{}, clock)),
          library(keyboard),
          devices(library, clock),
          device(devices),
          jobs(devices, database, clock),
          visualizer(std::make_unique<Visualizer>(
              std::make_unique<music_test::FakeAudioCapture>(capture))),
          stream(jobs, listener) {
        std::filesystem::create_directories(folder.path() / "db");
        database.OpenDatabase(folder.Wide(), L"kb_data");
        database.InsertDefaultConfig();
        device.LoadDeviceConfig(IniFile::Parse("[TEXT]\nVID=3412\nPID=7A21\n"));
        visualizer->Initialise();
        // Red bars on a black background: a key is lit exactly where a bar reaches it.
        visualizer->SetForegroundMode(2);
        visualizer->SetBackgroundMode(0);
        visualizer->SetGain(100);
        keyboard->ClearRecord();
    }

    void SetUp() override { ASSERT_EQ(device.KeyboardIndex(), 0); }

    // One analysis cycle fed with `packet`, then one frame streamed.
    JobResult Cycle(const music_test::ScriptedPacket& packet) {
        capture.packets.push_back(packet);
        visualizer->RunCycle();
        return stream.StreamFrame(*visualizer, device.KeyboardIndex());
    }

    std::size_t FramesSent() const {
        std::size_t ends = 0;
        for (const Report& report : keyboard->ConfigRequests()) {
            ends += report[kCommandByte] == 0x02 ? 1 : 0;
        }
        return ends;
    }

    ManualClock clock;
    std::shared_ptr<sim::VirtualKeyboard> keyboard;
    sim::SimHidLibrary library;
    CDeviceManager devices;
    DeviceConfig device;
    test_support::TempFolder folder{L"music_stream"};
    ConfigDatabase database;
    KeyboardJobs jobs;
    music_test::FakeCaptureState capture;
    std::unique_ptr<Visualizer> visualizer;
    RecordingListener listener;
    MusicStream stream;
};

TEST_F(MusicStreamTest, TheKeyboardGetsTheColoursThePageIsGiven) {
    ASSERT_TRUE(Cycle(Tone()).Succeeded());
    ASSERT_EQ(listener.frames.size(), 1U);
    const MusicKeyColours& shown = listener.frames.back();
    ASSERT_TRUE(shown.lit);

    const auto keyboard_colours = keyboard->Tables().shown_colours;
    int lit_keys = 0;
    for (const MusicKeyColour& key : shown.Keys()) {
        const int index = UsageToMatrixIndex(static_cast<unsigned>(key.usage));
        if (index < 0) {
            continue;  // grid codes that are no key of the layout
        }
        const auto at = std::size_t{3} * static_cast<std::size_t>(index);
        const uint32_t sent = keyboard_colours[at] | (keyboard_colours[at + 1] << 8) |
                              (keyboard_colours[at + 2] << 16);
        EXPECT_EQ(sent, key.colour) << "usage " << key.usage;
        lit_keys += key.colour > 1 ? 1 : 0;
    }
    // Some keys are lit by the tone's bars and some are not.
    EXPECT_GT(lit_keys, 0);
    EXPECT_LT(lit_keys, static_cast<int>(shown.count));
}

TEST_F(MusicStreamTest, SilenceSendsNothingAndTheEndOfTheMusicSendsOneDarkFrame) {
    // Silence from the start: the page is told (dark keys) but the keyboard is left alone.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Cycle(Silence()).exchanges, 0);
    }
    EXPECT_EQ(listener.frames.size(), 3U);
    EXPECT_FALSE(listener.frames.back().lit);
    EXPECT_TRUE(keyboard->ConfigRequests().empty());

    Cycle(Tone());
    EXPECT_EQ(FramesSent(), 1U);

    // The levels fall by a fifth per cycle: the bars go down, then the picture is dark.
    int cycles = 0;
    while (listener.frames.back().lit && cycles < 200) {
        Cycle(Silence());
        ++cycles;
    }
    ASSERT_FALSE(listener.frames.back().lit);
    const std::size_t sent = FramesSent();
    EXPECT_EQ(sent, static_cast<std::size_t>(cycles) + 1);  // the lit ones and one dark frame
    EXPECT_EQ(keyboard->Tables().shown_colours, ColourMap{});

    for (int i = 0; i < 5; ++i) {
        Cycle(Silence());
    }
    EXPECT_EQ(FramesSent(), sent);
}

TEST_F(MusicStreamTest, AKeyboardUnpluggedDuringTheMusicDoesNotStopTheFrames) {
    Cycle(Tone());
    keyboard->Unplug();
    const JobResult lost = Cycle(Tone());
    EXPECT_FALSE(lost.Succeeded());
    EXPECT_EQ(listener.frames.size(), 2U);  // the page still shows the frame
    keyboard->Replug();
    device.RescanDevice();
    ASSERT_EQ(device.KeyboardIndex(), 0);
    EXPECT_TRUE(Cycle(Tone()).Succeeded());
}

// The worker streams a frame in a step without a job only while the music page is shown in
// a visible window, and a job posted meanwhile goes first.
TEST_F(MusicStreamTest, TheWorkerStreamsOnlyWhileThePageIsShownAndTheWindowVisible) {
    JobQueue queue;
    Worker worker(queue, jobs, device, database, visualizer.get(), listener, clock);
    queue.Push(Job{WorkerTask::kStartMusic, {}});
    EXPECT_TRUE(worker.Step());
    EXPECT_EQ(listener.music_started, 1);
    EXPECT_FALSE(visualizer->IsActive());  // the page is not shown yet
    MusicLayer row;
    ASSERT_TRUE(database.GetMusicLayer(kMusicLayerId, row));
    EXPECT_EQ(row.name, kDefaultMusicLayerName);  // the music row with its default values
    EXPECT_EQ(row.fore_amplitude, 100);

    capture.packets.push_back(Tone());
    visualizer->RunCycle();
    struct Case {
        bool page_shown;
        bool window_visible;
        bool streams;
    };
    const Case cases[] = {
        {false, true, false},
        {true, false, false},
        {false, false, false},
        {true, true, true},
    };
    for (const Case& c : cases) {
        listener.frames.clear();
        keyboard->ClearRecord();
        worker.SetMusicPageShown(c.page_shown);
        worker.SetWindowVisible(c.window_visible);
        EXPECT_FALSE(worker.Step());
        EXPECT_EQ(listener.frames.size(), c.streams ? 1U : 0U)
            << c.page_shown << " " << c.window_visible;
        EXPECT_EQ(FramesSent(), c.streams ? 1U : 0U) << c.page_shown << " " << c.window_visible;
    }

    // Leaving the page: its job 6 runs in the next step, before any frame.
    listener.frames.clear();
    keyboard->ClearRecord();
    queue.Push(Job{WorkerTask::kWriteSettings, {}});
    EXPECT_TRUE(worker.Step());
    EXPECT_TRUE(listener.frames.empty());
    EXPECT_EQ(listener.jobs_run.back(), WorkerTask::kWriteSettings);
}

}  // namespace
}  // namespace keyloom
