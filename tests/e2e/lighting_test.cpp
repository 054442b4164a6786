// The lighting page in the real program: a static red chosen on the colour wheel reaches the
// keyboard's settings frame, and custom colours painted on the picture (all keys, a rubber band
// along a row, one clicked key) reach its colour map and the database.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/keyloom_app.h"

namespace keyloom::e2e {
namespace {

constexpr unsigned kLightingButton = 61;
constexpr unsigned kPicture = 88;
constexpr unsigned kModeList = 91;
constexpr unsigned kWheel = 92;
constexpr unsigned kColorfulBox = 100;
constexpr unsigned kRedPreset = 101;
constexpr unsigned kBluePreset = 104;  // (24, 0, 255)
constexpr unsigned kGreenPreset = 108;
constexpr unsigned kSelectAll = 183;
// The mode list's rows in stored order; five are shown at a time.
constexpr int kStaticRow = 2;
constexpr int kCustomRow = 12;
constexpr int kModeCount = 13;
constexpr int kRowsShown = 5;
constexpr int kRowHeight = 25;
// Settings frame bytes as the keyboard keeps them.
constexpr std::size_t kModeByte = 10;
constexpr std::size_t kColorfulByte = 14;
constexpr std::size_t kRedByte = 16;
// Keys in the picture (key table rectangle plus the key offset, 15 and 16): F1 and its
// matrix index; Q and P at the ends of the top letter row.
constexpr int kF1CentreX = 15 + 90 + 21;
constexpr int kF1CentreY = 16 + 0 + 21;
constexpr std::size_t kF1MatrixIndex = 12;
constexpr int kQCentreX = 15 + 67 + 21;
constexpr int kPCentreX = 15 + 472 + 21;
constexpr int kTopLetterRowY = 16 + 102 + 21;
// Q W E R T Y U I O P.
constexpr const char* kTopLetterRow = "(20, 26, 8, 21, 23, 28, 24, 12, 18, 19)";

class LightingE2E : public KeyloomE2E {
protected:
    void OpenLightingPage() {
        ASSERT_TRUE(App().ClickTab(1));
        ASSERT_TRUE(App().WaitForState("page", "41"));
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kDevicePage, kLightingButton));
        ASSERT_TRUE(App().WaitForState("subpage", "61"));  // the sub-page button chosen
    }
    // Opens the mode list and picks `row`; rows past the fifth are wheeled up first.
    void ChooseMode(int row) {
        const std::vector<TopLevelWindow> before = App().Windows();
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kLightingSubPage, kModeList));
        std::optional<ScreenRect> drop;
        KeyloomApp::WaitUntil([&] {
            for (const TopLevelWindow& window : App().Windows()) {
                if (window.viewable &&
                    std::none_of(before.begin(), before.end(),
                                 [&](const auto& w) { return w.id == window.id; })) {
                    drop = window.rect;
                    return true;
                }
            }
            return false;
        });
        ASSERT_TRUE(drop.has_value()) << "the mode list did not open";
        int shown = row;
        if (row >= kRowsShown) {
            for (int notch = 0; notch < 2 * kModeCount; ++notch) {
                App().ClickAt(drop->left + 40, drop->top + 40, 5);
            }
            App().Display().Sync();
            App().Request("ping");
            shown = row - (kModeCount - kRowsShown);
        }
        const int posted = App().JobsPosted();
        App().ClickAt(drop->left + 40, drop->top + 6 + shown * kRowHeight + kRowHeight / 2);
        ASSERT_TRUE(App().WaitForJobs(posted));
    }
    void ClickAndWait(unsigned control) {
        const int posted = App().JobsPosted();
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kLightingSubPage, control));
        ASSERT_TRUE(App().WaitForJobs(posted));
    }
    std::string One(const std::string& sql) {
        const auto rows = App().Query(sql);
        return rows.empty() || rows[0].empty() ? "" : rows[0][0];
    }
};

TEST_F(LightingE2E, StaticRedFromTheWheelReachesTheSettingsFrame) {
    OpenLightingPage();
    ChooseMode(kStaticRow);
    ASSERT_TRUE(App().WaitForState("light_mode", "3"));
    ASSERT_EQ(App().KeyboardTable("settings").at(kModeByte), 3);

    ClickAndWait(kColorfulBox);
    EXPECT_EQ(App().KeyboardTable("settings").at(kColorfulByte), 0);

    // Hue 0 of the skin's wheel lies to the right of its centre, fully saturated out there.
    const auto wheel = App().ControlRect(KeyloomApp::kLightingSubPage, kWheel);
    ASSERT_TRUE(wheel.has_value());
    const int posted = App().JobsPosted();
    App().ClickAt(wheel->left + 73 + 60, wheel->top + 73);
    ASSERT_TRUE(App().WaitForJobs(posted));
    const std::vector<std::uint8_t> settings = App().KeyboardTable("settings");
    EXPECT_GT(settings.at(kRedByte), 200);
    EXPECT_LT(std::max(settings.at(kRedByte + 1), settings.at(kRedByte + 2)), 60);
    const int stored = std::stoi(One("SELECT color_value FROM t_light_data WHERE mode = 3"));
    EXPECT_EQ(stored, settings.at(kRedByte) + settings.at(kRedByte + 1) * 256 +
                          settings.at(kRedByte + 2) * 65536);

    // A preset from click to the keyboard's frame, as the user waits for it.
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kLightingSubPage, kGreenPreset));
    ASSERT_TRUE(KeyloomApp::WaitUntil(
        [&] { return App().KeyboardTable("settings").at(kRedByte + 1) == 0xFF; }));
    RecordProperty("preset_to_frame_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - begin)
                                        .count()));
    App().Screenshot("lighting_static_green");
}

TEST_F(LightingE2E, CustomColoursReachTheColourMapAndTheDatabase) {
    OpenLightingPage();
    ChooseMode(kCustomRow);
    ASSERT_TRUE(App().WaitForState("light_mode", "0"));

    ASSERT_TRUE(App().ClickControl(KeyloomApp::kLightingSubPage, kSelectAll));
    ClickAndWait(kGreenPreset);
    const int keys = std::stoi(One("SELECT COUNT(*) FROM t_key_light_data WHERE light_id = 0"));
    EXPECT_GT(keys, 80);
    EXPECT_EQ(One("SELECT COUNT(*) FROM t_key_light_data WHERE light_id = 0 AND key_rgb = " +
                  std::to_string(0x00FF00)),
              std::to_string(keys));

    // A rubber band along the top letter row selects those ten keys.
    const auto band = App().ControlRect(KeyloomApp::kLightingSubPage, kPicture);
    ASSERT_TRUE(band.has_value());
    App().Display().Drag(band->left + kQCentreX, band->top + kTopLetterRowY, band->left + kPCentreX,
                         band->top + kTopLetterRowY + 8);
    App().Request("ping");
    ClickAndWait(kBluePreset);
    EXPECT_EQ(One("SELECT COUNT(*) FROM t_key_light_data WHERE light_id = 0 AND key_rgb = " +
                  std::to_string(0xFF0018) + " AND key_code IN " + kTopLetterRow),
              "10");
    EXPECT_EQ(One("SELECT COUNT(*) FROM t_key_light_data WHERE light_id = 0 AND key_rgb = " +
                  std::to_string(0xFF0018)),
              "10");
    const std::vector<std::uint8_t> banded = App().KeyboardTable("colours");
    int blue_entries = 0;
    for (std::size_t at = 0; at + 2 < banded.size(); at += 3) {
        blue_entries += banded[at] == 24 && banded[at + 1] == 0 && banded[at + 2] == 255 ? 1 : 0;
    }
    EXPECT_EQ(blue_entries, 10);

    // One plain click selects F1 alone; red lands on its matrix entry only.
    const auto picture = App().ControlRect(KeyloomApp::kLightingSubPage, kPicture);
    ASSERT_TRUE(picture.has_value());
    App().ClickAt(picture->left + kF1CentreX, picture->top + kF1CentreY);
    App().Request("ping");
    ClickAndWait(kRedPreset);
    const std::vector<std::uint8_t> map = App().KeyboardTable("colours");
    ASSERT_GE(map.size(), 384U);
    const std::size_t f1 = 3 * kF1MatrixIndex;
    EXPECT_EQ(std::vector<std::uint8_t>(map.begin() + f1, map.begin() + f1 + 3),
              (std::vector<std::uint8_t>{0xFF, 0, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(map.begin(), map.begin() + 3),  // Esc
              (std::vector<std::uint8_t>{0, 0xFF, 0}));
    EXPECT_EQ(One("SELECT key_rgb FROM t_key_light_data WHERE light_id = 0 AND key_code = 58"),
              std::to_string(0x0000FF));
    App().Screenshot("lighting_custom_f1_red");
}

}  // namespace
}  // namespace keyloom::e2e
