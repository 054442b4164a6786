// The MACRO page driven as a user drives it: add a macro, record keys typed through the X
// server while the recorder holds the keyboard, read what the virtual keyboard received, and
// delete a macro through the menu of its line.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/keyloom_app.h"

// Last: its macros would clash with the test framework's names.
#include <X11/Xlib.h>

namespace keyloom::e2e {
namespace {

constexpr unsigned kAddMacro = 129;
constexpr unsigned kMacroList = 130;
constexpr unsigned kRecordButton = 132;
constexpr unsigned kInsertStep = 135;
constexpr unsigned kRecordList = 137;
constexpr unsigned kDelayField = 147;
constexpr unsigned kKeyField = 151;
constexpr int kLineHeight = 70;
constexpr int kMenuItemHeight = 36;
constexpr unsigned long kKeysymA = 0x61;
constexpr unsigned long kKeysymB = 0x62;
constexpr unsigned long kKeysymC = 0x63;
constexpr unsigned long kKeysymD = 0x64;
constexpr unsigned long kKeysymBackSpace = 0xff08;
constexpr int kStepLineHeight = 60;
// The key page: F1 in its picture, the function list (Macro is its third row) and the
// option list that names the macros, the save button; list rows are 25 pixels high.
constexpr unsigned kKeyPicture = 64;
constexpr unsigned kFunctionList = 75;
constexpr unsigned kOptionList = 76;
constexpr unsigned kSaveKey = 87;
constexpr int kMacroRow = 2;
constexpr int kRowHeight = 25;
constexpr int kF1Usage = 0x3A;
constexpr std::size_t kF1Slot = 6 * 12;
constexpr int kF1CentreX = 15 + 90 + 21;
constexpr int kF1CentreY = 16 + 21;

class MacroE2E : public KeyloomE2E {
protected:
    void OpenTab(int tab, const std::string& page) {
        ASSERT_TRUE(App().OpenTab(tab, page)) << "page " << page << " did not open";
    }
    void OpenMacroPage() { OpenTab(2, "42"); }
    void AddMacro() {
        const int posted = App().JobsPosted();
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kAddMacro));
        ASSERT_TRUE(App().WaitForJobs(posted));
    }
    std::string Count(const std::string& sql) { return App().Query(sql).at(0).at(0); }
    void RecordAB() {
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kRecordButton));
        App().PressKey(kKeysymA);
        App().PressKey(kKeysymB);
        App().Display().Sync();
        App().Request("ping");  // the program has taken the keys
        const int posted = App().JobsPosted();
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kRecordButton));
        ASSERT_TRUE(App().WaitForJobs(posted));
    }
    std::optional<ScreenRect> NewWindow(const std::vector<TopLevelWindow>& before, int height,
                                        std::chrono::milliseconds timeout = 10s) {
        return App().NewWindow(before, height, timeout);
    }
    // Opens a list of the key page and picks one of its first rows.
    void PickRow(unsigned list, int row) {
        const std::vector<TopLevelWindow> before = App().Windows();
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kKeySubPage, list));
        const auto drop = NewWindow(before, kRowHeight);
        ASSERT_TRUE(drop.has_value()) << "list " << list << " did not open";
        App().ClickAt(drop->left + 40, drop->top + 6 + row * kRowHeight + kRowHeight / 2);
        ASSERT_TRUE(KeyloomApp::WaitUntil([&] {
            const auto now = App().Windows();
            return std::none_of(now.begin(), now.end(),
                                [&](const auto& w) { return w.rect == *drop && w.viewable; });
        }));
    }
    // Deletes the macro of line `line` through the menu of its "more" button: 24 x 18, 15
    // pixels from the list's right edge, 38 below the line's top. Del is the menu's fourth
    // item of 36 pixels, below a padding of 2.
    void DeleteThroughMenu(int line) {
        const auto list = App().ControlRect(KeyloomApp::kMacroPage, kMacroList);
        ASSERT_TRUE(list.has_value());
        // Without a window manager the window a click activates hears its focus only after
        // the press is handled; a menu that press opened may lose that race and close at
        // once (seen after a drop-down list closed). A user clicks again: so do we.
        std::optional<ScreenRect> menu;
        for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
            const std::vector<TopLevelWindow> before = App().Windows();
            App().ClickAt(list->right - 15 - 12, list->top + line * kLineHeight + 38 + 9);
            menu = NewWindow(before, 4 * kMenuItemHeight, 2s);
        }
        ASSERT_TRUE(menu.has_value()) << "the menu opens";
        App().Screenshot("macro_menu");
        const int posted = App().JobsPosted();
        App().QueueMessageAnswer(1);  // Yes to the question before the delete
        App().ClickAt(menu->left + 60, menu->top + 2 + 3 * kMenuItemHeight + kMenuItemHeight / 2);
        ASSERT_TRUE(App().WaitForJobs(posted));
    }
    // Whether some client holds the keyboard: another client's grab of it fails meanwhile.
    static bool KeyboardHeldElsewhere() {
        Display* x = XOpenDisplay(nullptr);
        if (x == nullptr) {
            return false;
        }
        const int status = XGrabKeyboard(x, DefaultRootWindow(x), False, GrabModeAsync,
                                         GrabModeAsync, CurrentTime);
        if (status == GrabSuccess) {
            XUngrabKeyboard(x, CurrentTime);
        }
        XCloseDisplay(x);
        return status == AlreadyGrabbed;
    }
    std::vector<std::uint8_t> F1Entry() {
        const std::vector<std::uint8_t> map = App().KeyboardTable("keymap");
        return {map.begin() + kF1Slot, map.begin() + kF1Slot + 3};
    }
};

TEST_F(MacroE2E, KeysTypedWhileRecordingReachTheKeyboardsMacroArea) {
    OpenMacroPage();
    AddMacro();
    EXPECT_FALSE(KeyboardHeldElsewhere());
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kRecordButton));
    ASSERT_TRUE(KeyloomApp::WaitUntil([] { return KeyboardHeldElsewhere(); }))
        << "the recorder holds the keyboard";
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
    EXPECT_FALSE(KeyboardHeldElsewhere()) << "the stop gives the keyboard back";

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

TEST_F(MacroE2E, AWindowThatLosesItsMapEndsTheRecordingAndGivesTheKeyboardBack) {
    OpenMacroPage();
    AddMacro();
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kRecordButton));
    ASSERT_TRUE(KeyloomApp::WaitUntil([] { return KeyboardHeldElsewhere(); }));
    App().PressKey(kKeysymA);
    App().Display().Sync();
    App().Request("ping");

    const unsigned long window = App().Windows().at(0).id;
    const int posted = App().JobsPosted();
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    XUnmapWindow(x, window);
    XSync(x, False);
    EXPECT_TRUE(KeyloomApp::WaitUntil([] { return !KeyboardHeldElsewhere(); }));
    EXPECT_TRUE(App().WaitForJobs(posted)) << "the recording was stored and sent";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_macrorecord"), "2");
    XMapWindow(x, window);
    XSync(x, False);
    XCloseDisplay(x);
}

TEST_F(MacroE2E, AKeyPressedInTheKeyFieldIsInsertedAndItsReleaseEditedInTheStepEditor) {
    OpenMacroPage();
    AddMacro();
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kDelayField));
    App().TypeText("250");
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kKeyField));
    App().PressKey(kKeysymC);
    App().Display().Sync();
    App().Request("ping");
    const int posted = App().JobsPosted();
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kInsertStep));
    ASSERT_TRUE(App().WaitForJobs(posted));
    const auto rows =
        App().Query("SELECT type, value, delay_time FROM t_macrorecord ORDER BY record_index");
    EXPECT_EQ(rows,
              (std::vector<std::vector<std::string>>{{"2", "67", "250"}, {"3", "67", "250"}}));
    App().Screenshot("macro_inserted");

    // The key-up line edited: a new key and a delay beyond what a step holds.
    const auto steps = App().ControlRect(KeyloomApp::kMacroPage, kRecordList);
    ASSERT_TRUE(steps.has_value());
    const std::vector<TopLevelWindow> before = App().Windows();
    App().ClickAt(steps->left + 100, steps->top + kStepLineHeight + kStepLineHeight / 2);
    App().ClickAt(steps->left + 100, steps->top + kStepLineHeight + kStepLineHeight / 2);
    const auto editor = NewWindow(before, 200);
    ASSERT_TRUE(editor.has_value()) << "the step editor opens";
    App().ClickAt(editor->left + 235, editor->top + 83);  // the key field
    App().PressKey(kKeysymD);
    App().ClickAt(editor->left + 235, editor->top + 133);  // the delay field
    for (int i = 0; i < 5; ++i) {
        App().PressKey(kKeysymBackSpace);
    }
    App().TypeText("99999");
    App().Screenshot("macro_step_editor");
    const int saved = App().JobsPosted();
    App().ClickAt(editor->left + 180, editor->top + 190);  // Save
    ASSERT_TRUE(App().WaitForJobs(saved));
    EXPECT_EQ(
        App().Query("SELECT type, value, delay_time FROM t_macrorecord WHERE record_index = 1"),
        (std::vector<std::vector<std::string>>{{"3", "68", "31000"}}))
        << "the step stays a key-up, with the longest delay a step keeps";
}

TEST_F(MacroE2E, TheMenuOfTheSecondLineDeletesThatMacro) {
    OpenMacroPage();
    AddMacro();
    AddMacro();
    ASSERT_EQ(Count("SELECT COUNT(*) FROM t_macro_data"), "2");
    const std::string second = App().Query("SELECT MAX(macro_id) FROM t_macro_data").at(0).at(0);
    DeleteThroughMenu(1);
    ASSERT_EQ(Count("SELECT COUNT(*) FROM t_macro_data"), "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_macro_data WHERE macro_id = " + second), "0");
}

TEST_F(MacroE2E, AKeyPlayingADeletedMacroIsDefaultOnTheKeyboard) {
    OpenMacroPage();
    AddMacro();
    RecordAB();
    const std::vector<std::uint8_t> f1_before = F1Entry();

    OpenTab(1, "41");
    const auto picture = App().ControlRect(KeyloomApp::kKeySubPage, kKeyPicture);
    ASSERT_TRUE(picture.has_value());
    App().ClickAt(picture->left + kF1CentreX, picture->top + kF1CentreY);
    ASSERT_TRUE(App().WaitForState("selected_key", std::to_string(kF1Usage)));
    PickRow(kFunctionList, kMacroRow);
    PickRow(kOptionList, 0);
    const int posted = App().JobsPosted();
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kKeySubPage, kSaveKey));
    ASSERT_TRUE(App().WaitForJobs(posted));
    // The key plays the macro at the area's first place.
    EXPECT_EQ(F1Entry(), (std::vector<std::uint8_t>{0x70, 0x00, 0x01}));

    OpenMacroPage();
    EXPECT_EQ(Count("SELECT link_count FROM t_macro_data"), "1");
    App().Screenshot("macro_linked");
    DeleteThroughMenu(0);
    ASSERT_TRUE(App().WaitIdle());

    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_key_macro_data WHERE key_code = 58"), "0");
    EXPECT_EQ(F1Entry(), f1_before) << "F1 is its own key again";
    EXPECT_EQ(App().KeyboardTable("macros")[0], 0) << "no macro left in the area";
}

}  // namespace
}  // namespace keyloom::e2e
