// The main window as a user meets it: it opens at its size, the tabs switch pages, a tab click
// without a keyboard says so, a second start brings the window forward, the close button ends
// the program. One screenshot per page goes to build/screenshots/e2e/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <thread>

#include "tests/e2e/keyloom_app.h"

namespace keyloom::e2e {
namespace {

constexpr unsigned kCloseButton = 34;
constexpr unsigned kTabBar = 39;
constexpr unsigned kKeySubPageButton = 60;
constexpr unsigned kLightingSubPageButton = 61;
constexpr const char* kConnectMessage = "Please connect the device!";

TEST_F(KeyloomE2E, WindowMapsAt1200By800OnTheHomePage) {
    const std::vector<TopLevelWindow> windows = App().Windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].rect.Width(), 1200);
    EXPECT_EQ(windows[0].rect.Height(), 800);
    // What the program believes and what the X server shows agree, so clicks land right.
    EXPECT_EQ(windows[0].rect, App().WindowRect());
    EXPECT_EQ(App().StateValue("page"), "40");
    EXPECT_EQ(App().StateValue("visible"), "1");
    App().Screenshot("home");
}

TEST_F(KeyloomE2E, TabsSwitchPages) {
    const struct {
        int tab;
        const char* page;
        const char* screenshot;
    } steps[] = {
        {1, "41", "device_keys"}, {2, "42", "macro"}, {3, "43", "music"},
        {4, "44", "setting"},     {0, "40", nullptr}, {2, "42", nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tab);
        ASSERT_TRUE(App().ClickTab(step.tab));
        ASSERT_TRUE(App().WaitForState("page", step.page));
        if (step.screenshot != nullptr) {
            App().Screenshot(step.screenshot);
        }
    }
    EXPECT_TRUE(App().MessagesShown().empty());

    // The DEVICE page's own two sub-pages.
    ASSERT_TRUE(App().ClickTab(1));
    ASSERT_TRUE(App().WaitForState("page", "41"));
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kDevicePage, kLightingSubPageButton));
    ASSERT_TRUE(App().WaitForState("subpage", "61"));
    App().Screenshot("device_lighting");
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kDevicePage, kKeySubPageButton));
    EXPECT_TRUE(App().WaitForState("subpage", "60"));
}

TEST_F(KeyloomE2E, TabClickWhileUnpluggedAsksForTheKeyboardAndReplugBringsItBack) {
    // The tab bar as it looks with HOME selected, the pointer away from it.
    const ScreenRect window = App().WindowRect();
    const auto move_pointer_away = [&] {
        App().Display().MoveTo(window.left + 5, window.bottom - 5);
    };
    const std::optional<ScreenRect> bar = App().ControlRect(KeyloomApp::kFrame, kTabBar);
    ASSERT_TRUE(bar.has_value());
    move_pointer_away();
    std::vector<std::uint32_t> home_selected;
    // Painting follows the pointer's move on the program's own time: take a settled picture.
    ASSERT_TRUE(KeyloomApp::WaitUntil([&] {
        std::vector<std::uint32_t> now = App().Display().Pixels(*bar);
        const bool settled = !now.empty() && now == home_selected;
        home_selected = std::move(now);
        return settled;
    }));

    ASSERT_TRUE(App().ClickTab(1));
    ASSERT_TRUE(App().WaitForState("page", "41"));
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kDevicePage, kLightingSubPageButton));
    ASSERT_TRUE(App().WaitForState("subpage", "61"));

    ASSERT_TRUE(App().Unplug());
    ASSERT_TRUE(App().WaitForState("connected", "0"));
    // The page the keyboard was pulled from is gone from the screen.
    EXPECT_FALSE(App().ControlRect(KeyloomApp::kDevicePage, kLightingSubPageButton).has_value());

    ASSERT_TRUE(App().ClickTab(2));
    std::vector<std::string> messages;
    ASSERT_TRUE(KeyloomApp::WaitUntil([&] {
        messages = App().MessagesShown();
        return !messages.empty();
    }));
    EXPECT_EQ(messages.back(), kConnectMessage);
    App().Screenshot("unplugged_message");
    ASSERT_TRUE(App().ClickMessageBox(KeyloomApp::BoxButton::kOk));
    EXPECT_TRUE(KeyloomApp::WaitUntil([&] { return !App().MessageBoxRect().has_value(); }));
    EXPECT_NE(App().StateValue("page"), "42");
    move_pointer_away();
    EXPECT_TRUE(
        KeyloomApp::WaitUntil([&] { return App().Display().Pixels(*bar) == home_selected; }, 3s))
        << "the tab bar does not show HOME selected";
    App().Screenshot("unplugged_after_message");

    const int posted = std::stoi(App().StateValue("jobs_posted"));
    ASSERT_TRUE(App().Replug());
    ASSERT_TRUE(App().WaitForState("connected", "1", 15s));
    ASSERT_TRUE(App().WaitIdle());
    // The arrival queued its job (rescan, and resending whatever was dropped meanwhile).
    EXPECT_GT(std::stoi(App().StateValue("jobs_posted")), posted);
    EXPECT_EQ(App().StateValue("pending_resends"), "0");
    // The page and sub-page the keyboard was pulled from are back.
    EXPECT_TRUE(App().WaitForState("page", "41"));
    EXPECT_TRUE(App().ControlRect(KeyloomApp::kDevicePage, kLightingSubPageButton).has_value());
    EXPECT_EQ(App().StateValue("subpage"), "61");

    ASSERT_TRUE(App().ClickTab(2));
    EXPECT_TRUE(App().WaitForState("page", "42"));
    EXPECT_EQ(App().MessagesShown().size(), messages.size());
}

TEST_F(KeyloomE2E, SecondStartBringsTheWindowForwardAndEndsWithZero) {
    const std::string before = App().StateValue("activations");
    ASSERT_FALSE(before.empty()) << "the state carries no activation count";
    const std::vector<TopLevelWindow> windows = App().Windows();
    ASSERT_EQ(windows.size(), 1u);
    const unsigned long main_window = windows[0].id;

    // Something else on top of the window, as another program would be.
    const unsigned long cover = App().Display().CoverWith(windows[0].rect);
    const auto above_cover = [&] {
        const std::vector<unsigned long> order = App().Display().StackingOrder();
        const auto main_at = std::find(order.begin(), order.end(), main_window);
        const auto cover_at = std::find(order.begin(), order.end(), cover);
        return main_at != order.end() && cover_at != order.end() && main_at > cover_at;
    };
    ASSERT_FALSE(above_cover());

    EXPECT_EQ(App().RunAgain(), 0) << App().Output();
    EXPECT_TRUE(App().WaitForState("activations", std::to_string(std::stoi(before) + 1)));
    EXPECT_TRUE(KeyloomApp::WaitUntil(above_cover, 5s)) << "the window was not raised";
    EXPECT_TRUE(App().IsRunning());
    EXPECT_EQ(App().Windows().size(), 1u);
}

// Escape and Enter close a message box as its buttons do, and Escape on the main window
// does not end the program (the main window also runs a modal loop).
TEST_F(KeyloomE2E, KeysCloseAMessageBoxButNotTheWindow) {
    ASSERT_TRUE(App().Unplug());
    ASSERT_TRUE(App().WaitForState("connected", "0"));
    for (const unsigned long key : {0xff1bUL /* Escape */, 0xff0dUL /* Return */}) {
        const std::size_t shown = App().MessagesShown().size();
        ASSERT_TRUE(App().ClickTab(2));
        std::optional<ScreenRect> box;
        ASSERT_TRUE(
            KeyloomApp::WaitUntil([&] { return (box = App().MessageBoxRect()).has_value(); }));
        EXPECT_EQ(App().MessagesShown().size(), shown + 1);
        // The pointer over the box gives it the keyboard on a server without a window manager.
        App().Display().MoveTo(box->CenterX(), box->top + 20);
        App().PressKey(key);
        EXPECT_TRUE(KeyloomApp::WaitUntil([&] { return !App().MessageBoxRect().has_value(); }))
            << "key " << key << " left the message box open";
    }
    App().Display().MoveTo(App().WindowRect().CenterX(), App().WindowRect().CenterY());
    App().PressKey(0xff1b);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(App().IsRunning());
    EXPECT_EQ(App().Windows().size(), 1u);
}

// Every text field a page shows opens its native entry over the field; typing too much into
// none of them may make the window grow (an entry near the right edge once widened it).
TEST_F(KeyloomE2E, TypingIntoEveryTextFieldKeepsTheWindowAt1200By800) {
    const struct {
        int tab;
        unsigned sub_page_button;  // 0: none
        unsigned page;
    } pages[] = {{1, kKeySubPageButton, KeyloomApp::kKeySubPage},
                 {1, kLightingSubPageButton, KeyloomApp::kLightingSubPage},
                 {2, 0, KeyloomApp::kMacroPage},
                 {3, 0, KeyloomApp::kMusicPage},
                 {4, 0, KeyloomApp::kSettingPage}};
    int fields = 0;
    for (const auto& page : pages) {
        ASSERT_TRUE(App().ClickTab(page.tab));
        if (page.sub_page_button != 0) {
            ASSERT_TRUE(App().WaitForState("page", "41"));
            ASSERT_TRUE(App().ClickControl(KeyloomApp::kDevicePage, page.sub_page_button));
            ASSERT_TRUE(App().WaitForState("subpage", std::to_string(page.sub_page_button)));
        }
        std::this_thread::sleep_for(200ms);
        const std::string reply = App().Request("controls " + std::to_string(page.page));
        ASSERT_EQ(reply.rfind("ok", 0), 0u) << reply;
        std::istringstream words(reply.substr(2));
        std::string word;
        while (words >> word) {
            ScreenRect r;
            unsigned id = 0;
            char kind[16] = {};
            if (std::sscanf(word.c_str(), "%u:%15[a-z]:%d:%d:%d:%d", &id, kind, &r.left, &r.top,
                            &r.right, &r.bottom) != 6 ||
                std::string(kind) != "edit") {
                continue;
            }
            ++fields;
            App().ClickAt(r.CenterX(), r.CenterY());
            // More text than any of the fields shows.
            App().Display().Type(std::string(60, 'W'));
            std::this_thread::sleep_for(150ms);
            const std::vector<TopLevelWindow> windows = App().Windows();
            ASSERT_FALSE(windows.empty());
            EXPECT_EQ(windows[0].rect.Width(), 1200)
                << "after opening field " << id << " on page " << page.page;
            EXPECT_EQ(windows[0].rect.Height(), 800);
            App().PressKey(0xff1b);  // Escape closes the field
        }
    }
    EXPECT_GT(fields, 3) << "the pages showed too few text fields to tell";
}

TEST_F(KeyloomE2E, CloseButtonEndsTheProgramWithZero) {
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kFrame, kCloseButton));
    EXPECT_EQ(App().WaitForExit(10s), 0) << App().Output();
    EXPECT_TRUE(App().Windows().empty());
}

}  // namespace
}  // namespace keyloom::e2e
