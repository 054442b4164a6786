/*
 * Tests that the music layer's stored row, the live Visualizer and the settings page values stay
 * in step. Each fixture test opens a fresh ConfigDatabase in its own temporary folder and builds a
 * Visualizer over a FakeAudioCapture. The fake reports through a shared FakeCaptureState whether a
 * stream was opened. EnsureMusicLayer creates the row, LoadMusicSettings copies it to the page and
 * the visualiser, and ChangeMusicSetting writes one control's value to both; the tests check that
 * a value lands in both places or in neither. One test reads the amplitude slider maximum from
 * parsed ini text.
 */
#include "music/music_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/music/fake_audio_capture.h"

namespace keyloom {
namespace {

class MusicSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The steady-clock tick count goes into the folder name so each run gets its own folder.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder =
            std::filesystem::temp_directory_path() / ("keyloom_music_" + std::to_string(stamp));
        // The db subfolder is created first, and OpenDatabase gets the folder with a separator
        // appended because the path's wstring has none.
        std::filesystem::create_directories(folder / "db");
        ASSERT_TRUE(database.OpenDatabase(folder.wstring() + L"/", L"kb_data"));
    }
    void TearDown() override {
        std::error_code ignored;
        // Errors go to an error_code so that a folder that cannot be removed does not throw out of
        // TearDown.
        std::filesystem::remove_all(folder, ignored);
    }

    // A missing row fails the test through EXPECT_TRUE, but the default-constructed layer is still
    // returned so the caller can go on.
    MusicLayer StoredLayer() {
        MusicLayer layer;
        EXPECT_TRUE(database.GetMusicLayer(kMusicLayerId, layer));
        return layer;
    }

    std::filesystem::path folder;
    ConfigDatabase database;
    // The fake capture records in this state whether a stream is open. It is declared before
    // visualizer, so it is constructed first and destroyed after it.
    music_test::FakeCaptureState state;
    std::unique_ptr<Visualizer> visualizer =
        std::make_unique<Visualizer>(std::make_unique<music_test::FakeAudioCapture>(state));
};

// The second EnsureMusicLayer call must succeed without inserting, leaving one row with the
// defaults: foreground 13, amplitude 100, background 0, brightness 10.
TEST_F(MusicSettingsTest, DefaultRowIsCreatedOnce) {
    ASSERT_TRUE(EnsureMusicLayer(database));
    ASSERT_TRUE(EnsureMusicLayer(database));
    EXPECT_EQ(database.CountMusicLayers(), 1);
    const MusicLayer layer = StoredLayer();
    EXPECT_EQ(layer.name, L"音乐律动");
    EXPECT_EQ(layer.foremode, 13);
    EXPECT_EQ(layer.fore_amplitude, 100);
    EXPECT_EQ(layer.backmode, 0);
    EXPECT_EQ(layer.backb_right, 10);
}

TEST_F(MusicSettingsTest, LoadHandsTheRowToVisualiserAndPage) {
    ASSERT_TRUE(EnsureMusicLayer(database));
    MusicLayer layer = StoredLayer();
    layer.deviceindex = 3;
    layer.backmode = 17;
    ASSERT_TRUE(database.UpdateMusicLayer(kMusicLayerId, layer));
    // Setting the live index to 2 makes the later check show that loading resets it to 0, taking
    // neither this 2 nor the stored 3.
    visualizer->SetDeviceIndex(2);

    MusicPageValues page;
    ASSERT_TRUE(LoadMusicSettings(database, visualizer.get(), page));
    EXPECT_EQ(page.amplitude_position, 5);  // fore_amplitude 100 / 20
    EXPECT_EQ(page.brightness_position, 10);
    EXPECT_EQ(page.foreground_mode, 13);
    EXPECT_EQ(page.background_mode, 17);
    EXPECT_EQ(visualizer->Gain(), 100);
    EXPECT_EQ(visualizer->ForegroundMode(), 13);
    EXPECT_EQ(visualizer->BackgroundMode(), 17);
    EXPECT_EQ(visualizer->BackgroundBrightness(), 10);
    EXPECT_EQ(visualizer->DeviceIndex(), 0);  // the stored index is never used
    EXPECT_FALSE(visualizer->IsActive());     // until the page is entered
    // The capture is re-opened by the analysis, not by the caller (the UI thread).
    EXPECT_FALSE(state.open);
    // One analysis cycle is what opens the capture, so state.open flips only after RunCycle.
    visualizer->RunCycle();
    EXPECT_TRUE(state.open);
    EXPECT_TRUE(visualizer->HasCapture());

    // Without a visualiser (no sound server) the page still gets the row.
    MusicPageValues alone;
    ASSERT_TRUE(LoadMusicSettings(database, nullptr, alone));
    EXPECT_EQ(alone.background_mode, 17);
}

// With no row, LoadMusicSettings returns false but still fills the page with the first items and
// slider defaults. Position 50 replaces the 99, and the visualiser keeps its gain of 270.
TEST_F(MusicSettingsTest, LoadWithoutRowShowsTheFirstItems) {
    visualizer->SetGain(270);
    MusicPageValues page;
    page.amplitude_position = 99;
    EXPECT_FALSE(LoadMusicSettings(database, visualizer.get(), page));
    EXPECT_EQ(page.foreground_mode, 13);  // first visualiser item: Rainbow
    EXPECT_EQ(page.background_mode, 0);   // first background item: None
    EXPECT_EQ(page.amplitude_position, 50);
    EXPECT_EQ(page.brightness_position, 10);
    EXPECT_EQ(visualizer->Gain(), 270);
}

TEST_F(MusicSettingsTest, ChangesGoToVisualiserAndRow) {
    ASSERT_TRUE(EnsureMusicLayer(database));
    // Holds the control, the value the page sends, a member pointer to the row field it must
    // change and the value stored there, and a getter pointer to read the visualiser back with the
    // value it must show.
    struct Case {
        MusicSetting setting;
        int control_value;
        int MusicLayer::*field;
        int stored;
        int (Visualizer::*read)() const;
        int applied;
    };
    // Amplitude is the one scaled control at 20 per slider position: 5 stores and applies 100, and
    // 60 gives 1200, matching the load's 100 / 20 = 5.
    const Case cases[] = {
        {MusicSetting::kForegroundMode, 17, &MusicLayer::foremode, 17, &Visualizer::ForegroundMode,
         17},
        {MusicSetting::kAmplitude, 5, &MusicLayer::fore_amplitude, 100, &Visualizer::Gain, 100},
        {MusicSetting::kAmplitude, 60, &MusicLayer::fore_amplitude, 1200, &Visualizer::Gain, 1200},
        {MusicSetting::kBackgroundMode, 7, &MusicLayer::backmode, 7, &Visualizer::BackgroundMode,
         7},
        {MusicSetting::kBackgroundBrightness, 64, &MusicLayer::backb_right, 64,
         &Visualizer::BackgroundBrightness, 64},
    };
    for (const Case& c : cases) {
        const MusicLayer before = StoredLayer();
        ASSERT_TRUE(ChangeMusicSetting(database, visualizer.get(), c.setting, c.control_value));
        MusicLayer after = StoredLayer();
        EXPECT_EQ(after.*c.field, c.stored);
        EXPECT_EQ(((*visualizer).*c.read)(), c.applied);
        EXPECT_FALSE(visualizer->IsActive());  // a change does not switch the analysis on
        // Copying the old value back into the changed field lets the following comparisons check
        // every other field against its value before the change.
        after.*c.field = before.*c.field;      // nothing else changed
        EXPECT_EQ(after.foremode, before.foremode);
        EXPECT_EQ(after.fore_amplitude, before.fore_amplitude);
        EXPECT_EQ(after.backmode, before.backmode);
        EXPECT_EQ(after.backb_right, before.backb_right);
        EXPECT_EQ(after.name, before.name);
    }
}

// MusicAmplitudeMaximum takes the TEXT section's MUSIC_AMPLITUDE key, matching it regardless of
// case or blanks around the equals sign. Zero, negative and missing values give nullopt and fall
// back to kFallbackAmplitudeMaximum, as does a file that cannot be loaded. A huge value is capped
// at kAmplitudeMaximumLimit.
TEST(MusicAmplitude, SliderMaximumFromConfigurationWithAFallbackForAMissingOne) {
    struct Case {
        const char* ini;
        std::optional<int> configured;
        int maximum;
    };
    const Case cases[] = {
        {"[TEXT]\nMUSIC_AMPLITUDE = 100\n", 100, 100},
        {"[text]\nmusic_amplitude=75\n", 75, 75},
        {"[TEXT]\nVERSION=1\n", std::nullopt, kFallbackAmplitudeMaximum},
        {"[TEXT]\nMUSIC_AMPLITUDE=0\n", std::nullopt, kFallbackAmplitudeMaximum},
        {"[TEXT]\nMUSIC_AMPLITUDE=-5\n", std::nullopt, kFallbackAmplitudeMaximum},
        {"[TEXT]\nMUSIC_AMPLITUDE=999999999\n", kAmplitudeMaximumLimit, kAmplitudeMaximumLimit},
    };
    for (const Case& c : cases) {
        const IniFile config = IniFile::Parse(c.ini);
        EXPECT_EQ(ConfiguredAmplitudeMaximum(config), c.configured) << c.ini;
        EXPECT_EQ(MusicAmplitudeMaximum(config), c.maximum) << c.ini;
    }
    EXPECT_EQ(MusicAmplitudeMaximum(IniFile::Load("/nonexistent/config.ini")),
              kFallbackAmplitudeMaximum);
}

// What the store did not take is not heard either: the page goes back to the stored values.
TEST_F(MusicSettingsTest, AChangeThatIsNotStoredIsNotApplied) {
    // With no row the change is refused, no row is created and the gain keeps its starting value.
    const int before = visualizer->Gain();
    EXPECT_FALSE(ChangeMusicSetting(database, visualizer.get(), MusicSetting::kAmplitude, 7));
    EXPECT_EQ(visualizer->Gain(), before);
    EXPECT_EQ(database.CountMusicLayers(), 0);

    ASSERT_TRUE(EnsureMusicLayer(database));
    ASSERT_EQ(database.Execute("PRAGMA query_only = ON"), 0);
    EXPECT_FALSE(ChangeMusicSetting(database, visualizer.get(), MusicSetting::kAmplitude, 7));
    EXPECT_EQ(visualizer->Gain(), before);
}

}  // namespace
}  // namespace keyloom
