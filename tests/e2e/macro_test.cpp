// The MACRO page driven as a user drives it: add a macro, record keys typed through the X
// server while the recorder holds the keyboard, read what the virtual keyboard received, and
// delete a macro through the menu of its line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/keyloom_app.h"

namespace keyloom::e2e {
namespace {

constexpr unsigned kAddMacro = 129;
constexpr unsigned kMacroList = 130;
constexpr unsigned kRecordButton = 132;
constexpr int kLineHeight = 70;
constexpr unsigned long kKeysymA = 0x61;
constexpr unsigned long kKeysymB = 0x62;

class MacroE2E : public KeyloomE2E {
protected:
    void OpenMacroPage() {
        ASSERT_TRUE(App().ClickTab(2));
        ASSERT_TRUE(App().WaitForState("page", "42"));
    }
    void AddMacro() {
        const int posted = App().JobsPosted();
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kAddMacro));
        ASSERT_TRUE(App().WaitForJobs(posted));
    }
    std::string Count(const std::string& sql) { return App().Query(sql).at(0).at(0); }
};

TEST_F(MacroE2E, KeysTypedWhileRecordingReachTheKeyboardsMacroArea) {
    OpenMacroPage();
    AddMacro();
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kRecordButton));
    // The pointer leaves the window: with the keyboard held by the recorder, the keys still
    // come to the program.
    const ScreenRect window = App().WindowRect();
    App().Display().MoveTo(window.right + 100, window.bottom + 50);
    App().PressKey(kKeysymA);
    App().PressKey(kKeysymB);
    App().Display().Sync();
    ASSERT_TRUE(KeyloomApp::WaitUntil(
        [&] { return App().ControlRect(KeyloomApp::kMacroPage, kRecordButton).has_value(); }));
    App().Screenshot("macro_recording");
    const int posted = App().JobsPosted();
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kRecordButton));
    ASSERT_TRUE(App().WaitForJobs(posted));

    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_macrorecord"), "4");
    const std::vector<std::uint8_t> area = App().KeyboardTable("macros");
    ASSERT_GE(area.size(), 96u);
    EXPECT_EQ(area[0], 64);
    EXPECT_EQ(area[1], 0);
    // Flags and usage of each step: A down, A up, B down, B up (the macro's last step).
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> expected = {
        {0x42, 0x04}, {0x02, 0x04}, {0x42, 0x05}, {0x82, 0x05}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(area[64 + 4 * i + 2], expected[i].first);
        EXPECT_EQ(area[64 + 4 * i + 3], expected[i].second);
    }
    EXPECT_EQ(area[80 + 2], 0) << "nothing after the last step";
    App().Screenshot("macro_recorded");
}

TEST_F(MacroE2E, TheMenuOfTheSecondLineDeletesThatMacro) {
    OpenMacroPage();
    AddMacro();
    AddMacro();
    ASSERT_EQ(Count("SELECT COUNT(*) FROM t_macro_data"), "2");
    const std::string second = App().Query("SELECT MAX(macro_id) FROM t_macro_data").at(0).at(0);
    const auto list = App().ControlRect(KeyloomApp::kMacroPage, kMacroList);
    ASSERT_TRUE(list.has_value());
    // The "more" button of the second line: 24 x 18, 15 pixels from the right, 38 below the
    // line's top.
    const int x = list->right - 15 - 12;
    const int y = list->top + kLineHeight + 38 + 9;
    App().ClickAt(x, y);
    std::vector<TopLevelWindow> windows;
    ASSERT_TRUE(KeyloomApp::WaitUntil([&] {
        windows = App().Windows();
        return windows.size() == 2;
    })) << "the menu opens";
    App().Screenshot("macro_menu");
    // Del is the menu's fourth item of 36 pixels, below a padding of 2.
    const int posted = App().JobsPosted();
    App().ClickAt(windows.back().rect.left + 60, windows.back().rect.top + 2 + 3 * 36 + 18);
    ASSERT_TRUE(App().WaitForJobs(posted));
    ASSERT_EQ(Count("SELECT COUNT(*) FROM t_macro_data"), "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_macro_data WHERE macro_id = " + second), "0");
}

}  // namespace
}  // namespace keyloom::e2e
