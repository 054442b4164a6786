/*
 * Drives the main window on the null backend over a simulated keyboard that runs on a manual
 * clock. The fixture opens a database in a temporary folder and records every message box through
 * a hook that answers 1. It shows the window and paints once, then leaves the worker idle until a
 * test calls Deliver, which alternates UI posts with worker steps. Tests click tabs at computed
 * points, unplug and replug the keyboard, and send the window its own messages. They then check
 * the page shown, the status line, the cursor, the enabled state and the reports the keyboard
 * received. A separate test checks that PostToUi keeps the order of posts made from another
 * thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/device_main_dlg.h"
#include "device/clock.h"
#include "device/device_manager.h"
#include "localization/load_text.h"
#include "platform/file_dialogs.h"
#include "platform/ini_file.h"
#include "protocol/command_frame.h"
#include "sim/sim_hid_library.h"
#include "sim/sim_hotplug_monitor.h"
#include "sim/virtual_keyboard.h"
#include "store/config_database.h"
#include "tessera/controls/button.h"
#include "tessera/controls/tab_ctrl.h"
#include "tessera/core/manager.h"
#include "tessera/platform/null/null_platform.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/page_fixture.h"
#include "ui/dialogs/message_box.h"
#include "ui/page_layout.h"
#include "ui/pages/setting_page.h"

namespace keyloom {
namespace {

// The main window on the null backend over a virtual keyboard on virtual time. The worker is
// stepped by the test, and its posts delivered with Deliver().
class MainWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so clock exists before the keyboard, and the
    // keyboard before the library and manager that take it.
    MainWindowTest() {
        auto platform = std::make_unique<Tessera::NullPlatform>();
        platform_ = platform.get();
        Tessera::UsePlatform(std::move(platform));
        Tessera::Manager::SetSkinFolder(KEYLOOM_SKIN_DIR L"/");
        CurrentLcid = 1033;
        std::filesystem::create_directories(folder.path() / "db");
        database.OpenDatabase(folder.path().wstring() + L"/", L"kb_data");
        // The hook captures this fixture; every box text lands in boxes, and each box is answered
        // with 1 without any loop running.
        SetMessageBoxHook([this](const std::wstring& message, const std::wstring&, int) {
            boxes.push_back(message);
            return 1;
        });
        // The hotplug monitor watches the same keyboard, which is how Unplug and Replug reach the
        // window. The exit callback writes into ended, which stays -1 while the window has not
        // ended.
        DeviceMainDlg::Services services{database,
                                         config,
                                         manager,
                                         library,
                                         std::make_unique<sim::SimHotplugMonitor>(keyboard),
                                         files,
                                         computer,
                                         nullptr,
                                         {},
                                         L"",
                                         {},
                                         [this](int code) { ended = code; },
                                         &clock,
                                         false};
        window = std::make_unique<DeviceMainDlg>(std::move(services));
        EXPECT_TRUE(window->CreateMainWindow());
        window->ShowWindow(Tessera::SW_SHOW);
        // The first paint lets the window build the other pages and start its worker.
        platform_->ProcessPending();
        platform_->PaintAll();
        platform_->ProcessPending();
    }
    // The window goes first, while the hook that captures this fixture is still set; the hook is
    // cleared afterwards so it never outlives boxes.
    ~MainWindowTest() override {
        window.reset();
        SetMessageBoxHook({});
    }

    // Runs the worker until the queue is empty and hands its results to the window.
    void Deliver() {
        // Each round runs the window's posts, which may queue jobs, then steps the worker until it
        // has nothing left. Four rounds cover chains of post and reply up to that depth; a longer
        // chain would leave work behind.
        for (int round = 0; round < 4; ++round) {
            platform_->ProcessPending();
            while (window->GetWorker().Step()) {
            }
        }
        platform_->ProcessPending();
    }
    // The tabs split the bar evenly. With a bar from 0 to 500 and five pages, width is 100 and tab
    // 2 is clicked at x 250, midway between top and bottom.
    void ClickTab(int index) {
        const Tessera::CRect bar = window->Frame().Tabs()->GetRect();
        const int width = bar.Width() / kPageCount;
        const Tessera::CPoint point(bar.left + width * index + width / 2,
                                    (bar.top + bar.bottom) / 2);
        // Confirms that the computed point hits the intended tab before clicking; on failure only
        // this helper returns.
        ASSERT_EQ(window->Frame().Tabs()->ItemAt(point), index);
        platform_->Click(*window->GetSafeHwnd(), point);
        platform_->ProcessPending();
    }
    bool Shown(unsigned page_id) { return window->LayoutOf(page_id)->IsVisible() != 0; }
    void Unplug() {
        keyboard->Unplug();
        Deliver();
    }

    Tessera::NullPlatform* platform_ = nullptr;
    ManualClock clock;
    // Shared because the library, the hotplug monitor and the tests all act on one keyboard.
    std::shared_ptr<sim::VirtualKeyboard> keyboard =
        std::make_shared<sim::VirtualKeyboard>(sim::KeyboardOptions{}, clock);
    sim::SimHidLibrary library{keyboard};
    CDeviceManager manager{library, clock};
    test_support::TempFolder folder{L"data"};
    ConfigDatabase database;
    // Gives the window its USB id and version, and a title for each of 1033 and 2052, which the
    // language test reads back.
    IniFile config = IniFile::Parse(
        "[TEXT]\nVID =3412\nPID =7A21\nVERSION=1.0\n1033=Keyloom\n2052=Keyloom zh\n");
    ScriptedFileDialogs files;
    ui_test::RecordingComputerActions computer;
    std::vector<std::wstring> boxes;
    int ended = -1;
    std::unique_ptr<DeviceMainDlg> window;
};

TEST_F(MainWindowTest, StartsOnHomeAndReadsTheKeyboardOnce) {
    EXPECT_EQ(window->CurrentPage(), kHomePageId);
    EXPECT_TRUE(Shown(kHomePageId));
    EXPECT_EQ(window->Frame().Status(), LoadText(520));
    Deliver();
    EXPECT_TRUE(window->GetWorker().ReloadDone());
    EXPECT_EQ(window->JobsDone(), window->JobsPosted());
    EXPECT_EQ(window->Frame().Status(), L"");
}

TEST_F(MainWindowTest, TabsSwitchPagesShowingExactlyOne) {
    Deliver();
    const struct {
        int tab;
        unsigned page;
    } steps[] = {{1, kDevicePageId},  {3, kMusicPageId}, {2, kMacroPageId},
                 {4, kSettingPageId}, {0, kHomePageId},  {0, kHomePageId}};
    for (const auto& step : steps) {
        ClickTab(step.tab);
        EXPECT_EQ(window->CurrentPage(), step.page) << "tab " << step.tab;
        for (unsigned id = kHomePageId; id < kHomePageId + kPageCount; ++id) {
            EXPECT_EQ(Shown(id), id == step.page) << "tab " << step.tab << ", page " << id;
        }
    }
    // While connected, no tab change raises a box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, WithoutTheKeyboardATabClickAsksForItAndReplugReloads) {
    Deliver();
    ClickTab(1);
    ASSERT_EQ(window->CurrentPage(), kDevicePageId);
    Unplug();
    // The page was left as by a tab change, and nothing is shown until a tab is clicked.
    EXPECT_FALSE(window->IsConnected());
    EXPECT_EQ(window->CurrentPage(), kNoPage);
    EXPECT_FALSE(Shown(kDevicePageId));

    // Offline, a tab click shows box text 2 once, selects tab 0 and leaves no page shown.
    ClickTab(2);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], LoadText(2));
    EXPECT_EQ(window->Frame().Tabs()->GetSelectItem(), 0);
    EXPECT_EQ(window->CurrentPage(), kNoPage);

    // Offline, a saved setting waits for the keyboard.
    window->PostJob(WorkerTask::kWriteSettings);
    Deliver();
    EXPECT_EQ(window->GetWorker().PendingResends().count(WorkerTask::kWriteSettings), 1U);

    // Cleared so ConfigRequests afterwards holds only what was sent after the replug; report[1]
    // carries the command code.
    keyboard->ClearRecord();
    keyboard->Replug();
    Deliver();
    EXPECT_TRUE(window->IsConnected());
    // The page the user was on comes back with its tab.
    EXPECT_EQ(window->CurrentPage(), kDevicePageId);
    EXPECT_TRUE(Shown(kDevicePageId));
    EXPECT_EQ(window->Frame().Tabs()->GetSelectItem(), 1);
    EXPECT_TRUE(window->GetWorker().PendingResends().empty());
    bool settings_written = false;
    for (const Report& report : keyboard->ConfigRequests()) {
        settings_written = settings_written || report[1] == command::kWriteSettings;
    }
    EXPECT_TRUE(settings_written);
    // Clicking tab 2 now opens its page without another box.
    ClickTab(2);
    EXPECT_EQ(window->CurrentPage(), kMacroPageId);
    EXPECT_EQ(boxes.size(), 1U);
}

// The box that asks for the keyboard is answered by the keyboard: it closes when the keyboard
// is back, and HOME (the page shown when it went) comes back.
TEST_F(MainWindowTest, TheBoxAskingForTheKeyboardClosesWhenItIsBack) {
    Deliver();
    Unplug();
    // With the hook removed the box runs its own loop, and the idle script drives the world from
    // inside it: the first idle round replugs and later rounds step the worker. Returning false at
    // 40 ends the loop, so staying under that limit shows the box closed by itself.
    SetMessageBoxHook({});
    int idle_rounds = 0;
    constexpr int kLimit = 40;
    platform_->SetIdleScript([&] {
        if (++idle_rounds == 1) {
            keyboard->Replug();
        } else {
            window->GetWorker().Step();
        }
        return idle_rounds < kLimit;
    });
    ClickTab(3);
    platform_->SetIdleScript(nullptr);
    EXPECT_LT(idle_rounds, kLimit) << "the box stayed up";
    EXPECT_TRUE(window->IsConnected());
    EXPECT_EQ(window->CurrentPage(), kHomePageId);
    EXPECT_TRUE(Shown(kHomePageId));
    EXPECT_EQ(window->Frame().Tabs()->GetSelectItem(), 0);
}

// Restore Factory takes the keyboard some seconds: the window shows it is at work until the
// job is done, then says how it ended.
TEST_F(MainWindowTest, RestoreFactoryShowsItIsWorkingAndSaysWhenItIsDone) {
    Deliver();
    ClickTab(4);
    PageLayout* layout = window->LayoutOf(kSettingPageId);
    auto* page = dynamic_cast<SettingPage*>(layout->GetPage());
    ASSERT_NE(page, nullptr);
    Tessera::NativeWindow& hwnd = *window->GetSafeHwnd();
    const struct {
        bool connected;
        int said;
    } cases[] = {{true, 543}, {false, 544}};
    // The second case unplugs first, so both the connected outcome (543) and the offline outcome
    // (544) are reached through the same path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connected ? "keyboard connected" : "keyboard away");
        if (!c.connected) {
            Unplug();
        }
        page->RestoreFactory();  // the hook answers Yes
        EXPECT_EQ(window->Frame().Status(), LoadText(542));
        EXPECT_EQ(Tessera::NullPlatform::Cursor(hwnd), Tessera::CursorKind::kWait);
        // A control that asks for a cursor of its own does not get it meanwhile.
        platform_->MouseMove(hwnd, window->Frame().Tabs()->GetRect().CenterPoint());
        EXPECT_EQ(Tessera::NullPlatform::Cursor(hwnd), Tessera::CursorKind::kWait);
        EXPECT_FALSE(layout->IsEnabled());
        EXPECT_FALSE(page->RestoreButton()->IsEnabled());
        EXPECT_FALSE(window->Frame().Tabs()->IsEnabled());

        Deliver();
        EXPECT_EQ(window->Frame().Status(), LoadText(c.said));
        EXPECT_EQ(Tessera::NullPlatform::Cursor(hwnd), Tessera::CursorKind::kDefault);
        EXPECT_TRUE(layout->IsEnabled());
        EXPECT_TRUE(page->RestoreButton()->IsEnabled());
        EXPECT_TRUE(window->Frame().Tabs()->IsEnabled());
        // The note passes.
        platform_->AdvanceTime(10000);
        EXPECT_NE(window->Frame().Status(), LoadText(c.said));
    }
}

TEST_F(MainWindowTest, TheCloseButtonSendsWhatWasSavedThenEnds) {
    Deliver();
    keyboard->ClearRecord();
    // No Deliver follows, so the macro write has to be sent while the close click is handled,
    // before the window reports code 0 and hides.
    window->PostJob(WorkerTask::kWriteMacros);
    window->OnMessage(kCloseButtonId, Tessera::NOTIFY_CLICK, 0, 0);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(window->IsWindowVisible());
    bool macros_written = false;
    for (const Report& report : keyboard->ConfigRequests()) {
        macros_written = macros_written || report[1] == command::kWriteMacroArea;
    }
    EXPECT_TRUE(macros_written);
}

TEST_F(MainWindowTest, TheLanguageMessageRetitlesTheFrame) {
    Deliver();
    const auto caption = [this] {
        return dynamic_cast<Tessera::MControlFont*>(window->GetControl(33))->GetTitle();
    };
    EXPECT_EQ(caption(), L"Keyloom");
    // The lcid is set back to 1033 before the check, so the caption must already have been
    // replaced when the message was handled.
    CurrentLcid = 2052;
    window->SendMessageW(kLanguageChangedMessage, 0, 0);
    CurrentLcid = 1033;
    EXPECT_EQ(caption(), L"Keyloom zh");
    auto* footer = dynamic_cast<Tessera::MControlFont*>(window->GetControl(37));
    ASSERT_NE(footer, nullptr);
    // The footer text is built from the VERSION entry of the ini.
    EXPECT_EQ(footer->GetTitle(), L"Version: Beta 1.0");
    // The quit request without its code is refused.
    EXPECT_EQ(window->SendMessageW(kQuitRequestMessage, 0, 1), 0);
    EXPECT_EQ(ended, -1);
}

TEST_F(MainWindowTest, AnActionKeyOfTheKeyboardIsCarriedOutOnTheComputer) {
    Deliver();
    const int id = database.AddKeyAction(L"example.org", L"", 9);
    ASSERT_GT(id, 0);
    // The keyboard reports the database id of the action just added.
    keyboard->PressActionKey(0x60, static_cast<std::uint8_t>(id));
    // The listener reads on its own thread and posts the action to the window.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (computer.opened.empty() && std::chrono::steady_clock::now() < deadline) {
        platform_->ProcessPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(computer.opened.size(), 1U);
    EXPECT_EQ(computer.opened[0], L"http://www.example.org");
    EXPECT_EQ(window->Frame().Status(), L"");

    // Without a browser the status line says so, and no box stops the user's typing.
    computer.fails = true;
    // Sent directly and handled at once; the failed attempt is still recorded, which is why opened
    // grows to two.
    window->SendMessageW(kActionMessage, 0, id);
    EXPECT_EQ(computer.opened.size(), 2U);
    EXPECT_EQ(window->Frame().Status(), L"The website example.org could not be opened.");
    EXPECT_TRUE(boxes.empty());
}

TEST(UiPostTest, PostsFromAnotherThreadRunInTheirOrder) {
    auto platform = std::make_unique<Tessera::NullPlatform>();
    Tessera::NullPlatform* null_platform = platform.get();
    Tessera::UsePlatform(std::move(platform));
    std::vector<int> seen;
    // All 200 posts are made and the thread is joined before any of them runs; the lambdas hold
    // seen by reference and all run inside the one ProcessPending call.
    std::thread poster([&seen] {
        for (int i = 0; i < 200; ++i) {
            Tessera::CurrentPlatform().PostToUi([&seen, i] { seen.push_back(i); });
        }
    });
    poster.join();
    null_platform->ProcessPending();
    ASSERT_EQ(seen.size(), 200U);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    }
}

}  // namespace
}  // namespace keyloom
