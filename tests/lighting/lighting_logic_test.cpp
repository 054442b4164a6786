/*
 * Tests the lighting logic without any device. ViewOfLightSetting maps a stored row to what each
 * control shows, and the colour-text helpers read and write channel boxes and hex fields and dim
 * colours. On the store side, default light modes are written only once, and SaveKeyColours
 * replaces a mode's key colours all or nothing. KeyColourMap fixes the key list and its order at
 * Reset; Apply and Paint then change colours only for keys in that list, and Rows produces the
 * rows that SaveKeyColours stores.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lighting/colour_text.h"
#include "lighting/key_colours.h"
#include "lighting/light_modes.h"
#include "store/config_database.h"
#include "tests/support/temp_folder.h"

namespace keyloom {
namespace {

// Each case pairs a config_func mask and colorful flag with the expected state of every control.
// Only the single-colour static row and Custom enable the colour, and only Custom shows key
// colours.
TEST(LightModes, MasksDecideWhatTheControlsShow) {
    struct Case {
        const char* name;
        int config_func;
        int colorful;
        bool brightness;
        bool speed;
        DirectionPair directions;
        bool colour;
        bool colour_enabled;
        bool colorful_box;
        bool key_colours;
    };
    const Case cases[] = {
        {"Static", 0x31, 1, true, false, DirectionPair::kNone, true, false, true, false},
        {"Static single colour", 0x31, 0, true, false, DirectionPair::kNone, true, true, true,
         false},
        {"Wave", 0x37, 1, true, true, DirectionPair::kLeftRight, true, false, true, false},
        {"Wave Upr", 0x3B, 1, true, true, DirectionPair::kTopBottom, true, false, true, false},
        {"both direction bits: left/right wins", 0x0C, 0, false, false, DirectionPair::kLeftRight,
         false, false, false, false},
        // Custom rows are stored with colorful 1, yet without the box the colour stays usable.
        {"Custom", 0x111, 1, true, false, DirectionPair::kNone, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightSetting row;
        row.config_func = c.config_func;
        row.colorful = c.colorful;
        row.brightness = 70;
        row.speed = 2;
        // Brightness 70 and speed 2 are set on every row, so the view can be seen passing a value
        // only where its control applies and 0 otherwise.
        const LightControlsView view = ViewOfLightSetting(row);
        EXPECT_EQ(view.brightness_enabled, c.brightness);
        EXPECT_EQ(view.brightness, c.brightness ? 70 : 0);
        EXPECT_EQ(view.speed_visible, c.speed);
        EXPECT_EQ(view.speed, c.speed ? 2 : 0);
        EXPECT_EQ(view.directions, c.directions);
        EXPECT_EQ(view.colour_visible, c.colour);
        EXPECT_EQ(view.colour_enabled, c.colour_enabled);
        EXPECT_EQ(view.colorful_visible, c.colorful_box);
        EXPECT_EQ(view.key_colours, c.key_colours);
    }
}

// Numbers are clamped to 0..255, and rewrite is true only when clamping changed the number, so the
// box text must be replaced. Leading digits are read ("12abc" gives 12), and text with no leading
// digits gives 0 without a rewrite.
TEST(ColourText, ChannelBoxesClampAndCountNonNumbersAsZero) {
    struct Case {
        const wchar_t* text;
        int value;
        bool rewrite;
    };
    const Case cases[] = {
        {L"0", 0, false},    {L"255", 255, false},  {L"300", 255, true},
        {L"256", 255, true}, {L"-5", 0, true},      {L"abc", 0, false},
        {L"", 0, false},     {L"12abc", 12, false}, {L"007", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        const ChannelInput input = ReadChannelText(c.text);
        EXPECT_EQ(input.value, c.value);
        EXPECT_EQ(input.rewrite, c.rewrite);
    }
}

// The stored colour keeps red in the low byte. So "#0000ff" reads as 0xFF0000, and 0xEDE338 is
// written red first as "#38e3ed" in lower case. Any length other than six digits, non-hex
// characters, a doubled '#', a space or a 0x prefix is refused.
TEST(ColourText, HexFieldTakesExactlySixDigits) {
    EXPECT_EQ(ReadHexColour(L"#ff8000"), ComposeColour(255, 128, 0));
    EXPECT_EQ(ReadHexColour(L"FF8000"), ComposeColour(255, 128, 0));
    EXPECT_EQ(ReadHexColour(L"#0000ff"), 0xFF0000);
    for (const wchar_t* refused :
         {L"#12", L"zzzzzz", L"1234567", L"#12345", L"", L"#", L"##12345", L"#12 456", L"0x1234"}) {
        EXPECT_FALSE(ReadHexColour(refused).has_value())
            << testing::PrintToString(std::wstring(refused));
    }
    EXPECT_EQ(HexColourText(0xEDE338), L"#38e3ed");
    EXPECT_EQ(ReadHexColour(HexColourText(0x123456)), 0x123456);
}

// At 50 each channel is halved rounding down: 0x40 to 0x20, 0x80 to 0x40, and 0xFF (255) to 127,
// which is 0x7F.
TEST(ColourText, DimmingScalesEveryChannel) {
    EXPECT_EQ(DimmedColour(0xFF8040, 100), 0xFF8040);
    EXPECT_EQ(DimmedColour(0xFF8040, 50), ComposeColour(0x20, 0x40, 0x7F));
    EXPECT_EQ(DimmedColour(0xFFFFFF, 0), 0);
}

class LightStoreTest : public ::testing::Test {
protected:
    LightStoreTest() {
        std::filesystem::create_directories(folder.path() / "db");
        database.OpenDatabase(folder.Wide(), L"kb_data");
    }

    // folder is declared before database, so it is built first and destroyed after the database.
    test_support::TempFolder folder{L"db"};
    ConfigDatabase database;
};

// The 13 defaults come back in this mode order, not sorted. Each has colour 0xEDE338, brightness
// 100, speed 3 and colorful 1, and mode 6 is made active.
TEST_F(LightStoreTest, DefaultsAreWrittenOnceWithModeSixActive) {
    ASSERT_TRUE(EnsureDefaultLightModes(database));
    std::vector<LightSetting> rows;
    ASSERT_EQ(database.ListLightSettings(rows), 13);
    const int order[] = {1, 4, 3, 6, 7, 10, 9, 13, 15, 16, 20, 22, 0};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].mode, order[i]);
        // The reserved column holds the text id of the matching DefaultLightModes entry.
        EXPECT_EQ(rows[i].reserved, DefaultLightModes()[i].text_id);
        EXPECT_EQ(rows[i].color_value, 0xEDE338);
        EXPECT_EQ(rows[i].brightness, 100);
        EXPECT_EQ(rows[i].speed, 3);
        EXPECT_EQ(rows[i].colorful, 1);
    }
    EXPECT_EQ(database.GetActiveLightMode(), 6);
    // A second call finds the rows already there, reports false and adds none.
    EXPECT_FALSE(EnsureDefaultLightModes(database));
    EXPECT_EQ(database.CountLightSettings(), 13);
}

TEST_F(LightStoreTest, ReplacingKeyColoursIsAllOrNothing) {
    KeyColourMap colours;
    colours.Reset(std::vector<int>{4, 26, 999});
    colours.Paint(std::vector<int>{26}, 0x0000FF);
    ASSERT_TRUE(SaveKeyColours(database, kCustomLightMode, colours));
    std::vector<KeyColour> rows;
    ASSERT_EQ(database.ListKeyColours(kCustomLightMode, rows), 3);
    // Rows come back in Reset order, so index 1 is key 26.
    EXPECT_EQ(rows[1].key_code, 26);
    EXPECT_EQ(rows[1].key_rgb, 0x0000FF);

    // The third insert fails: the first two must not replace what was stored.
    ASSERT_EQ(database.Execute("CREATE TRIGGER refuse BEFORE INSERT ON t_key_light_data "
                               "WHEN NEW.key_code = 999 AND NEW.key_rgb <> 0 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              0);
    // The trigger aborts only the insert for key 999 with a non-zero colour, so this save fails on
    // its third row.
    colours.Paint(std::vector<int>{4, 26, 999}, 0xFF0000);
    EXPECT_FALSE(SaveKeyColours(database, kCustomLightMode, colours));
    ASSERT_EQ(database.ListKeyColours(kCustomLightMode, rows), 3);
    EXPECT_EQ(rows[0].key_rgb, 0);
    EXPECT_EQ(rows[1].key_rgb, 0x0000FF);
    // The connection left the failed transaction: the next save stands on its own.
    colours.Paint(std::vector<int>{999}, 0);
    // Key 999 now goes back to 0 and passes the trigger. This save can only succeed if the failed
    // one was rolled back.
    EXPECT_TRUE(SaveKeyColours(database, kCustomLightMode, colours));
    ASSERT_EQ(database.ListKeyColours(kCustomLightMode, rows), 3);
    EXPECT_EQ(rows[0].key_rgb, 0xFF0000);
}

// Key 77 from the stored rows and key 88 in Paint are not in the Reset list, so both are ignored.
// Rows gives one entry per listed key in Reset order, with unpainted keys at 0, and ColourOf an
// unlisted key is 0.
TEST(KeyColourMap, KeepsPictureOrderAndIgnoresUnknownKeys) {
    KeyColourMap colours;
    colours.Reset(std::vector<int>{41, 4, 22});
    KeyColour stored_a{0, 1, 0, 4, 0x00FF00};
    KeyColour stranger{0, 1, 0, 77, 0x123456};
    colours.Apply(std::vector<KeyColour>{stranger, stored_a});
    colours.Paint(std::vector<int>{22, 88}, 0xFF0000);
    const std::vector<KeyColour> rows = colours.Rows(kCustomLightMode);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].key_code, 41);
    EXPECT_EQ(rows[0].key_rgb, 0);
    EXPECT_EQ(rows[1].key_rgb, 0x00FF00);
    EXPECT_EQ(rows[2].key_rgb, 0xFF0000);
    EXPECT_EQ(colours.ColourOf(77), 0);
}

}  // namespace
}  // namespace keyloom
