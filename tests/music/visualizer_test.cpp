/*
 * Tests the Visualizer's analysis cycle against a FakeAudioCapture driven by a shared
 * FakeCaptureState. They cover which endpoint it opens, how queued packets are read and released,
 * and how a lost stream is closed. They also check how levels rise for a tone and decay in
 * silence, how the hue advances, and what image is published. The threaded tests start the
 * analysis thread, toggle SetActive and poll HueAngle or the published image against deadlines.
 * They rely on resetting the unique_ptr to stop and join the thread.
 */
#include "music/visualizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>

#include "tests/music/fake_audio_capture.h"

namespace keyloom {
namespace {

using music_test::ConstantPacket;
using music_test::FakeAudioCapture;
using music_test::FakeCaptureState;
using music_test::ScriptedPacket;

// A stereo packet holding `samples` analysis samples of a sine with `cycles` cycles over
// 256 samples.
ScriptedPacket TonePacket(int samples, float cycles, float amplitude) {
    ScriptedPacket packet;
    // Each analysis sample fills four frames with the same value, so 256 samples give 1024 frames
    // and 1024 values.
    packet.frames = 4 * static_cast<std::size_t>(samples);
    for (int n = 0; n < samples; ++n) {
        // The phase is 2π·cycles·n/256, so cycles 20 puts exactly 20 periods in 256 samples, which
        // the level test expects in bin 20.
        const float v = amplitude * std::sin(2.0F * std::numbers::pi_v<float> * cycles *
                                             static_cast<float>(n) / 256.0F);
        packet.values.insert(packet.values.end(), 4, v);
    }
    return packet;
}

class VisualizerTest : public ::testing::Test {
protected:
    VisualizerTest()
        : visualizer(std::make_unique<Visualizer>(std::make_unique<FakeAudioCapture>(state))) {}

    // Copies the current levels so that assertions work on a snapshot.
    LevelArray Levels() const {
        LevelArray levels{};
        visualizer->CopyLevels(levels);
        return levels;
    }
    // Fills a heap-allocated image through CopyPublishedImage, the same copy the threaded tests
    // run alongside the analysis.
    std::unique_ptr<FrameImage> Image() const {
        auto image = std::make_unique<FrameImage>();
        visualizer->CopyPublishedImage(*image);
        return image;
    }

    // Declared before visualizer so the state outlives the fake capture that refers to it.
    FakeCaptureState state;
    std::unique_ptr<Visualizer> visualizer;
};

TEST_F(VisualizerTest, InitialiseOpensTheDefaultDeviceForLoopback) {
    visualizer->Initialise();
    ASSERT_EQ(visualizer->Devices().size(), 1u);
    EXPECT_EQ(visualizer->Devices()[0].name, L"Default Loopback Device");
    EXPECT_TRUE(state.open);
    EXPECT_TRUE(state.loopback);
    // The default playback endpoint's monitor id is what gets opened, in loopback mode.
    EXPECT_EQ(state.opened_id, "sink-a.monitor");
}

TEST_F(VisualizerTest, NoPlaybackDeviceOpensNothingUntilOneAppears) {
    state.default_endpoint.reset();
    visualizer->Initialise();
    EXPECT_TRUE(visualizer->Devices().empty());
    EXPECT_FALSE(visualizer->IsCaptureOpen());
    visualizer->RunCycle();  // composes without a stream

    state.default_endpoint = AudioEndpoint{"late.monitor", L"Late"};
    visualizer->SetDeviceIndex(4);  // beyond the list: entry 0
    visualizer->ReopenCapture();
    EXPECT_TRUE(visualizer->IsCaptureOpen());
    EXPECT_EQ(state.opened_id, "late.monitor");
}

TEST_F(VisualizerTest, DefaultDeviceChangeReopensFromTheAnalysisSide) {
    visualizer->Initialise();
    state.default_endpoint = AudioEndpoint{"sink-b.monitor", L"Sink B"};
    ASSERT_TRUE(state.handler);
    // Calling the registered handler plays the backend's default-device notification. The reopen
    // happens only in the next RunCycle: opens goes from 1 to 2 and the device list still has one
    // entry.
    state.handler();  // the backend's thread only notes the change
    EXPECT_EQ(state.opened_id, "sink-a.monitor");
    visualizer->RunCycle();
    EXPECT_EQ(state.opened_id, "sink-b.monitor");
    EXPECT_EQ(state.opens, 2);
    EXPECT_EQ(visualizer->Devices().size(), 1u);
}

TEST_F(VisualizerTest, CaptureReadsEveryQueuedPacketAndStopsAtAnEmptyOne) {
    visualizer->Initialise();
    // The third packet has no values and zero frames. Reading stops there, so one cycle makes
    // three reads, the empty one included, and releases each; the fourth packet is read in the
    // next cycle.
    state.packets = {ConstantPacket(8, 0.1F), ConstantPacket(8, 0.1F), ScriptedPacket{{}, 0, false},
                     ConstantPacket(8, 0.1F)};
    visualizer->RunCycle();
    EXPECT_EQ(state.reads, 3);
    EXPECT_EQ(state.releases, 3);
    EXPECT_FALSE(state.outstanding);
    visualizer->RunCycle();
    EXPECT_EQ(state.reads, 4);
}

TEST_F(VisualizerTest, LostStreamIsClosedAndTheCycleGoesOn) {
    visualizer->Initialise();
    // The middle packet carries the lost flag. The cycle reads the tone and the lost packet (two
    // reads), closes the stream once, and still computes levels from the tone.
    state.packets = {TonePacket(256, 20.0F, 0.001F), ScriptedPacket{{}, 4, true},
                     ConstantPacket(8, 0.1F)};
    visualizer->RunCycle();
    EXPECT_FALSE(visualizer->IsCaptureOpen());
    EXPECT_EQ(state.closes, 1);
    EXPECT_EQ(state.reads, 2);
    const float level = Levels()[80];
    EXPECT_GT(level, 0.0F);
    visualizer->RunCycle();
    EXPECT_EQ(state.reads, 2);              // nothing is read from a closed stream
    EXPECT_GT(Levels()[80], 0.8F * level);  // the cycle still runs on the history it has
}

TEST_F(VisualizerTest, ToneRaisesItsBinsThenSilenceDecaysByAFifthPerCycle) {
    visualizer->Initialise();
    // A smoothing width of 0 leaves the levels as the bins give them, so the decay factor can be
    // checked exactly.
    visualizer->SetSmoothing(kSmoothingMoving, 0);
    visualizer->SetForegroundMode(1);
    visualizer->SetBackgroundMode(0);
    state.packets = {TonePacket(256, 20.0F, 0.001F)};
    visualizer->RunCycle();
    LevelArray levels = Levels();
    EXPECT_GT(levels[80], 0.9F);  // 20 cycles over 256 samples: bin 20, levels 80..83
    EXPECT_EQ(levels[83], levels[80]);
    EXPECT_LT(levels[160], 0.1F);

    state.packets.push_back(TonePacket(256, 0.0F, 0.0F));  // silence fills the history
    for (int cycle = 0; cycle < 5; ++cycle) {
        const LevelArray before = Levels();
        visualizer->RunCycle();
        levels = Levels();
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // Each silent cycle multiplies every level by 0.8: a level of 1.0 becomes 0.8, 0.64,
            // then 0.512.
            ASSERT_NEAR(levels[i], before[i] * 0.8F, 1e-6) << "cycle " << cycle << " level " << i;
        }
    }
    // After 35 silent cycles a level of 1 has fallen to 0.8^35, about 0.0004, and the test expects
    // no foreground pixel to be left.
    for (int cycle = 0; cycle < 30; ++cycle) {
        visualizer->RunCycle();
    }
    const auto image = Image();
    for (uint32_t pixel : *image) {
        ASSERT_EQ(pixel, 0u);  // only the (black) background is left, row 0 included
    }
}

TEST_F(VisualizerTest, SmoothedLevelsDecayThroughTheSmoothing) {
    visualizer->Initialise();
    state.packets = {TonePacket(256, 20.0F, 0.001F)};
    visualizer->RunCycle();
    state.packets.push_back(TonePacket(256, 0.0F, 0.0F));
    for (int cycle = 0; cycle < 3; ++cycle) {
        // In silence each bin keeps its decayed level 4b over its four levels, then the
        // levels are smoothed.
        LevelArray expected = Levels();
        // Each of the kUsedBins bins owns four consecutive levels. The model takes level 4b as the
        // bin's value, decays it by 0.8 and writes it to all four levels. It then applies the same
        // SmoothLevels call with width 8.
        for (std::size_t b = 0; b < kUsedBins; ++b) {
            const float decayed = expected[4 * b] * 0.8F;
            std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(4 * b), 4, decayed);
        }
        SmoothLevels(expected, kSmoothingMoving, 8);
        visualizer->RunCycle();
        const LevelArray levels = Levels();
        for (std::size_t i = 0; i < levels.size(); ++i) {
            ASSERT_NEAR(levels[i], expected[i], 1e-6) << i;
        }
    }
}

// The hue starts at 0 and rises 5 degrees per cycle. After 71 cycles it is 355, the 72nd gives
// 360, and the 73rd wraps to 5 instead of 365.
TEST_F(VisualizerTest, HueWrapsAtTheStartOfThe73rdCycle) {
    for (int cycle = 0; cycle < 71; ++cycle) {
        visualizer->RunCycle();
    }
    EXPECT_EQ(visualizer->HueAngle(), 355.0F);
    visualizer->RunCycle();
    EXPECT_EQ(visualizer->HueAngle(), 360.0F);
    visualizer->RunCycle();
    EXPECT_EQ(visualizer->HueAngle(), 5.0F);
}

TEST_F(VisualizerTest, PublishedImageFollowsTheSettings) {
    visualizer->SetForegroundMode(19);
    visualizer->SetBackgroundMode(2);
    visualizer->SetBackgroundBrightness(50);
    visualizer->SetHueAngle(120.0F);
    visualizer->RunCycle();
    const auto image = Image();
    EXPECT_EQ((*image)[PixelIndex(0, 63)], 0x00007Eu);  // no level: background red at 50
}

TEST(VisualizerWithoutCapture, RunsOnSilence) {
    // A null capture is accepted, and every call still runs, reporting no open stream and no
    // devices.
    auto visualizer = std::make_unique<Visualizer>(nullptr);
    visualizer->Initialise();
    visualizer->ReopenCapture();
    visualizer->RunCycle();
    EXPECT_FALSE(visualizer->IsCaptureOpen());
    EXPECT_TRUE(visualizer->Devices().empty());
}

TEST_F(VisualizerTest, ThreadAnalysesOnlyWhileActive) {
    visualizer->Initialise();
    visualizer->StartThread();
    auto image = std::make_unique<FrameImage>();
    // Polls for up to five seconds until a thread cycle changes the hue. Meanwhile it copies the
    // published image, so the copy runs alongside the analysis' image swap.
    auto wait_for_hue_change = [&](float from) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (visualizer->HueAngle() == from && std::chrono::steady_clock::now() < deadline) {
            visualizer->CopyPublishedImage(*image);  // races the swap if unguarded
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return visualizer->HueAngle() != from;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(visualizer->HueAngle(), 0.0F);  // inactive: no cycle

    visualizer->SetActive(true);
    ASSERT_TRUE(wait_for_hue_change(0.0F));

    visualizer->SetActive(false);
    // After the 40 ms wait, the hue must stay put for the following 60 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));  // a cycle in flight ends
    const float paused = visualizer->HueAngle();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(visualizer->HueAngle(), paused);

    visualizer->SetActive(true);
    EXPECT_TRUE(wait_for_hue_change(paused));
    visualizer.reset();  // stops and joins the thread
}

TEST_F(VisualizerTest, SettingsChangedWhileRunningAreTakenWholeWithoutPausing) {
    visualizer->Initialise();
    visualizer->StartThread();
    visualizer->SetActive(true);
    // Hue 0 makes mode 19 red; the foreground fills no pixel without sound, so the whole
    // published image is the background.
    visualizer->SetHueSpeed(0.0F);
    auto image = std::make_unique<FrameImage>();
    auto published_pixel = [&] {
        visualizer->CopyPublishedImage(*image);
        return (*image)[PixelIndex(200, 40)];
    };
    // Background white at 100 and blue at 50 alternate, each handed over as one change of
    // two settings: every image ever published shows one of them, never a mix.
    const uint32_t white = 0xFEFEFE;
    const uint32_t blue_half = 0x7E0000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int seen_white = 0;
    int seen_blue = 0;
    for (int change = 0; std::chrono::steady_clock::now() < deadline; ++change) {
        const bool to_white = change % 2 == 0;
        // Both fields are set in one ChangeSettings callback, so the visualiser takes them as a
        // pair. Any pixel other than the two colours, or 0 before the first publish, counts as a
        // mixed setting.
        visualizer->ChangeSettings([to_white](Visualizer::Settings& s) {
            s.background_mode = to_white ? 1 : 7;
            s.background_brightness = to_white ? 100 : 50;
        });
        EXPECT_TRUE(visualizer->IsActive());  // the analysis is not paused for a change
        for (int look = 0; look < 8; ++look) {
            const uint32_t pixel = published_pixel();
            if (pixel == white) {
                ++seen_white;
            } else if (pixel == blue_half) {
                ++seen_blue;
            } else {
                ASSERT_EQ(pixel, 0u) << "a mixed setting was rendered";  // before the first
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
    // Each colour must be seen at least once in the two seconds, which shows the changes do reach
    // the published image.
    EXPECT_GT(seen_white, 0);
    EXPECT_GT(seen_blue, 0);
    visualizer.reset();
}

TEST_F(VisualizerTest, ActiveAnalysisLooksAgainForAnOutputThatWasMissing) {
    state.default_endpoint.reset();  // no output yet (or no sound server)
    visualizer->Initialise();
    EXPECT_FALSE(visualizer->HasCapture());
    state.default_endpoint = AudioEndpoint{"back.monitor", L"Back"};  // no event tells of it
    visualizer->StartThread();
    visualizer->SetActive(true);
    const auto deadline =
        std::chrono::steady_clock::now() + kCaptureRetryInterval + std::chrono::seconds(3);
    while (!visualizer->HasCapture() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(visualizer->HasCapture());
    visualizer.reset();
    // Checked after the reset, once the thread has been joined and no longer writes to state.
    EXPECT_EQ(state.opened_id, "back.monitor");
}

}  // namespace
}  // namespace keyloom
