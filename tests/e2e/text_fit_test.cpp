// Every text whole in every language: the program starts on each language's factory data, the
// scenario opens each page, dialog, menu and drop list a user can open, and asks the framework
// (control channel "text-fit") which program text it ellipsized or drew past its rectangle or
// its control. User content (profile and macro names) and texts ending in "…" by design are
// not judged. Each scene is kept as build/screenshots/e2e/text_<lcid>_<scene>.png.
// KEYLOOM_E2E_LCID=<lcid> walks one language only.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/keyloom_app.h"

namespace keyloom::e2e {
namespace {

constexpr int kLanguages[] = {2052, 1033, 1036, 1049, 1054};

// Controls of the pages (see the pages' own ids).
constexpr unsigned kSettingsButton = 36;
constexpr unsigned kKeySubPageButton = 60;
constexpr unsigned kLightingSubPageButton = 61;
constexpr unsigned kKeyPicture = 64;
constexpr unsigned kProfileList = 73;
constexpr unsigned kFunctionList = 75;
constexpr unsigned kOptionList = 76;
constexpr unsigned kModeList = 91;
constexpr int kModeCount = 13;
constexpr unsigned kForegroundList = 157;
constexpr unsigned kBackgroundList = 161;
constexpr unsigned kAddMacro = 129;
constexpr unsigned kMacroList = 130;
constexpr unsigned kRecordButton = 132;
constexpr unsigned kRecordList = 137;
constexpr unsigned kCommandList = 149;
constexpr unsigned kRestoreFactory = 166;
constexpr unsigned long kKeysymA = 0x61;
constexpr unsigned long kKeysymEscape = 0xff1b;
constexpr int kFunctionCount = 10;
constexpr int kMacroFunctionRow = 2;
constexpr int kListRows = 5;
constexpr int kRowHeight = 25;
constexpr int kTipHeight = 30;
constexpr int kStepLineHeight = 60;
constexpr int kMenuItemHeight = 36;
// The settings dialog (600 x 390) and its language list and update button, in its own
// coordinates.
constexpr int kDialogWidth = 600;
constexpr int kDialogHeight = 390;
constexpr int kLanguageListX = 300;
constexpr int kLanguageListY = 178;
constexpr int kUpdateX = 300;
constexpr int kUpdateY = 228;
// "A" in the key picture (its client coordinates).
constexpr int kKeyACentreX = 116;
constexpr int kKeyACentreY = 183;

std::string HexToText(const std::string& hex) {
    std::string text;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        text.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class TextFitE2E : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestDisplay();
        std::string why;
        display_ = XDisplay::Open(why);
        if (!display_) {
            GTEST_SKIP() << why;
        }
    }
    void TearDown() override {
        if (app_ && HasFailure()) {
            std::cerr << "--- keyloom output ---\n" << app_->Output();
        }
        app_.reset();
        display_.reset();
    }

    // A first start in `lcid`: the factory data (profiles, light modes) is made in it.
    bool Launch(int lcid) {
        app_.reset();
        app_ = std::make_unique<KeyloomApp>(*display_);
        lcid_ = lcid;
        const std::filesystem::path config = app_->Home() / ".config";
        std::filesystem::create_directories(config);
        std::ofstream(config / "Varnel V21 Driver.ini") << "[Settings]\nLCID=" << lcid << "\n";
        if (!app_->Launch()) {
            ADD_FAILURE() << app_->Failure();
            return false;
        }
        return app_->WaitForState("connected", "1", 30s) && app_->WaitIdle(30s) &&
               App().Request("text-fit on") == "ok";
    }
    KeyloomApp& App() { return *app_; }

    // What the user owns: profile and macro names are theirs to make as long as they like.
    std::set<std::string> UserTexts() {
        std::set<std::string> names;
        for (const char* sql :
             {"SELECT name FROM t_profile_data", "SELECT name FROM t_macro_data"}) {
            for (const auto& row : App().Query(sql)) {
                names.insert(row.at(0));
            }
        }
        return names;
    }

    // Fails on every program text cut since the last look; keeps the screen of the scene.
    void Look(const std::string& scene) {
        App().Display().MoveTo(App().WindowRect().right + 50, App().WindowRect().bottom + 50);
        App().Request("ping");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        App().Request("ping");
        App().Screenshot("text_" + std::to_string(lcid_) + "_" + scene);
        const std::string reply = App().Request("text-fit");
        ASSERT_EQ(reply.rfind("ok", 0), 0U) << reply;
        const std::set<std::string> user = UserTexts();
        std::size_t at = 2;
        while (at < reply.size()) {
            const std::size_t end = std::min(reply.find(' ', at + 1), reply.size());
            const std::string word = reply.substr(at + 1, end - at - 1);
            at = end;
            const std::size_t colon = word.find(':');
            const std::string text = HexToText(word.substr(0, colon));
            if (user.count(text) != 0 || EndsWith(text, "…") || EndsWith(text, "...")) {
                continue;
            }
            ADD_FAILURE() << "in " << lcid_ << ", " << scene << ": \"" << text << "\" "
                          << word.substr(colon + 1);
        }
        App().Request("text-fit on");
    }

    // Windows shown, tips left out (a tip of the button under the pointer may come and go).
    int ShownWindows() {
        const auto windows = App().Windows();
        return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](const auto& w) {
            return w.viewable && w.rect.Height() > kTipHeight;
        }));
    }
    // Escape, until `left` windows show (a window that is not active yet on a bare X server
    // may miss the key, as it may miss a click).
    bool EscapeTo(int left) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            App().PressKey(kKeysymEscape);
            if (KeyloomApp::WaitUntil([&] { return ShownWindows() == left; }, 3s)) {
                return true;
            }
        }
        return false;
    }
    // Clicks at a point until a new window of at least `height` shows (on a bare X server a
    // click on a window that is not active yet may go unheard).
    std::optional<ScreenRect> OpenBy(int x, int y, int height, int clicks = 1) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::vector<TopLevelWindow> before = App().Windows();
            for (int i = 0; i < clicks; ++i) {
                App().ClickAt(x, y);
            }
            if (auto window = App().NewWindow(before, height, 3s)) {
                return window;
            }
        }
        return std::nullopt;
    }
    std::optional<ScreenRect> OpenControl(unsigned page, unsigned control, int height) {
        const auto rect = App().ControlRect(page, control);
        if (!rect) {
            return std::nullopt;
        }
        return OpenBy((rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2, height);
    }
    void OpenTab(int tab, const std::string& page) {
        ASSERT_TRUE(App().OpenTab(tab, page)) << "page " << page << " did not open";
    }
    // Opens a drop list, looks at it, and leaves it with Escape (which changes nothing).
    void LookAtList(unsigned page, unsigned list, const std::string& scene) {
        const auto drop = OpenControl(page, list, kRowHeight);
        if (!drop) {
            App().Screenshot("text_" + std::to_string(lcid_) + "_" + scene + "_missing");
        }
        ASSERT_TRUE(drop.has_value()) << scene << " did not open";
        Look(scene);
        ASSERT_TRUE(EscapeTo(1)) << scene << " stayed open after Escape";
    }
    // Picks row `row` of a drop list, scrolling to its end first for the rows past the fifth.
    void PickRow(unsigned page, unsigned list, int row, int count) {
        const auto drop = OpenControl(page, list, kRowHeight);
        ASSERT_TRUE(drop.has_value()) << "list " << list << " did not open";
        int shown = row;
        if (row >= kListRows) {
            // A wheel notch moves the list a few pixels; enough of them reach its end.
            for (int i = 0; i < 4 * count; ++i) {
                App().ClickAt(drop->left + 40, drop->top + 30, 5);
            }
            App().Request("ping");
            shown = row - (count - kListRows);
        }
        App().ClickAt(drop->left + 40, drop->top + 6 + shown * kRowHeight + kRowHeight / 2);
        ASSERT_TRUE(KeyloomApp::WaitUntil([&] { return ShownWindows() == 1; }));
    }

    void KeyPage() {
        OpenTab(1, "41");
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kDevicePage, kKeySubPageButton));
        ASSERT_TRUE(App().WaitForState("subpage", std::to_string(kKeySubPageButton)));
        const auto picture = App().ControlRect(KeyloomApp::kKeySubPage, kKeyPicture);
        ASSERT_TRUE(picture.has_value());
        App().ClickAt(picture->left + kKeyACentreX, picture->top + kKeyACentreY);
        Look("keys");
        LookAtList(KeyloomApp::kKeySubPage, kProfileList, "profile_list");
        LookAtList(KeyloomApp::kKeySubPage, kFunctionList, "function_list");
        for (int row = 1; row < kFunctionCount; ++row) {
            PickRow(KeyloomApp::kKeySubPage, kFunctionList, row, kFunctionCount);
            const std::string scene = "function_" + std::to_string(row);
            Look(scene);
            // Functions with choices of their own (mouse buttons, media keys, shortcuts).
            // The macro list is empty on factory data: it has nothing to open.
            if (row != kMacroFunctionRow &&
                App().ControlRect(KeyloomApp::kKeySubPage, kOptionList)) {
                LookAtList(KeyloomApp::kKeySubPage, kOptionList, scene + "_options");
            }
        }
    }

    void LightingPage() {
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kDevicePage, kLightingSubPageButton));
        ASSERT_TRUE(App().WaitForState("subpage", std::to_string(kLightingSubPageButton)));
        Look("lighting");
        LookAtList(KeyloomApp::kLightingSubPage, kModeList, "mode_list");
        // The custom mode, the last of the list, shows the key selection buttons.
        PickRow(KeyloomApp::kLightingSubPage, kModeList, kModeCount - 1, kModeCount);
        Look("lighting_custom");
    }

    void MacroPage() {
        OpenTab(2, "42");
        Look("macro_empty");
        const int posted = App().JobsPosted();
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kAddMacro));
        ASSERT_TRUE(App().WaitForJobs(posted));
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kRecordButton));
        App().PressKey(kKeysymA);
        App().Display().Sync();
        Look("macro_recording");
        const int stopped = App().JobsPosted();
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kMacroPage, kRecordButton));
        ASSERT_TRUE(App().WaitForJobs(stopped));
        Look("macro");
        LookAtList(KeyloomApp::kMacroPage, kCommandList, "command_list");

        // The step editor, by a double click on the first step.
        const auto steps = App().ControlRect(KeyloomApp::kMacroPage, kRecordList);
        ASSERT_TRUE(steps.has_value());
        ASSERT_TRUE(OpenBy(steps->left + 100, steps->top + kStepLineHeight / 2, 200, 2))
            << "the step editor did not open";
        Look("step_editor");
        ASSERT_TRUE(EscapeTo(1));

        // The line's menu, by its "more" button; then Rename for the name dialog.
        const auto list = App().ControlRect(KeyloomApp::kMacroPage, kMacroList);
        ASSERT_TRUE(list.has_value());
        const int more_x = list->right - 15 - 12;
        const int more_y = list->top + 38 + 9;
        auto menu = OpenBy(more_x, more_y, 4 * kMenuItemHeight);
        ASSERT_TRUE(menu.has_value()) << "the macro menu did not open";
        Look("macro_menu");
        ASSERT_TRUE(EscapeTo(1)) << "the menu stayed open after Escape";
        menu = OpenBy(more_x, more_y, 4 * kMenuItemHeight);
        ASSERT_TRUE(menu.has_value());
        ASSERT_TRUE(OpenBy(menu->left + 60, menu->top + 2 + kMenuItemHeight / 2, 150))
            << "the name dialog did not open";
        Look("name_dialog");
        ASSERT_TRUE(EscapeTo(1));
    }

    void MusicPage() {
        OpenTab(3, "43");
        Look("music");
        LookAtList(KeyloomApp::kMusicPage, kForegroundList, "music_foreground_list");
        LookAtList(KeyloomApp::kMusicPage, kBackgroundList, "music_background_list");
    }

    void SettingPage() {
        OpenTab(4, "44");
        Look("setting");
        ASSERT_TRUE(OpenControl(KeyloomApp::kSettingPage, kRestoreFactory, 150))
            << "the restore question did not show";
        Look("restore_question");
        ASSERT_TRUE(EscapeTo(1));  // No
    }

    void SettingsDialog() {
        const auto gear = App().ControlRect(KeyloomApp::kFrame, kSettingsButton);
        ASSERT_TRUE(gear.has_value());
        const auto dialog =
            OpenBy((gear->left + gear->right) / 2, (gear->top + gear->bottom) / 2, kDialogHeight);
        ASSERT_TRUE(dialog.has_value()) << "the settings dialog did not open";
        ASSERT_EQ(dialog->Width(), kDialogWidth);
        Look("settings_dialog");
        // A list opened while its window is not active yet loses that race and closes at
        // once: an empty spot of the dialog is clicked first, and a user clicks again.
        bool list_opened = false;
        for (int attempt = 0; attempt < 3 && !list_opened; ++attempt) {
            App().ClickAt(dialog->left + 100, dialog->top + 120);
            App().Request("ping");
            std::this_thread::sleep_for(std::chrono::milliseconds(300 * (attempt + 1)));
            list_opened =
                OpenBy(dialog->left + kLanguageListX, dialog->top + kLanguageListY, kRowHeight)
                    .has_value();
        }
        if (!list_opened) {
            App().Screenshot("text_" + std::to_string(lcid_) + "_language_list_missing");
        }
        ASSERT_TRUE(list_opened) << "the language list did not open";
        Look("language_list");
        ASSERT_TRUE(EscapeTo(2));
        ASSERT_TRUE(OpenBy(dialog->left + kUpdateX, dialog->top + kUpdateY, 150))
            << "the update message did not show";
        Look("update_message");
        ASSERT_TRUE(EscapeTo(2));  // OK
        ASSERT_TRUE(EscapeTo(1));  // the dialog
    }

private:
    std::unique_ptr<XDisplay> display_;
    std::unique_ptr<KeyloomApp> app_;
    int lcid_ = 0;
};

TEST_F(TextFitE2E, EveryProgramTextIsWholeInEveryLanguage) {
    // KEYLOOM_E2E_LCID=<lcid> walks one language only (while mending its texts).
    const char* only = std::getenv("KEYLOOM_E2E_LCID");
    for (const int lcid : kLanguages) {
        if (only != nullptr && std::atoi(only) != lcid) {
            continue;
        }
        SCOPED_TRACE(lcid);
        ASSERT_TRUE(Launch(lcid));
        Look("home");
        KeyPage();
        LightingPage();
        MacroPage();
        MusicPage();
        SettingPage();
        SettingsDialog();
        if (HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace keyloom::e2e
