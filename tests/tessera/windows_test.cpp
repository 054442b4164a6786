// Windows and dialogs: creation, the modal loop and its results, sizing, creation of
// controls by class name, popup menus.

#include <gtest/gtest.h>

#include <filesystem>

#include "tessera/core/control_registry.h"
#include "tessera/core/loading_wnd.h"
#include "tessera/core/manager.h"
#include "tessera/core/menu_wnd.h"
#include "tessera/core/panel.h"
#include "tests/tessera/null_ui.h"

namespace tessera_test {
namespace {

// Adds nothing to NullUiTest; it only groups the window and dialog tests under one fixture name.
class WindowsTest : public NullUiTest {};

// Each case opens a fresh dialog and closes it once from inside its own modal loop. The case
// checks the code ShowModal returns and that the dialog has no window left afterwards. DoClose
// gives 2, the same as DoCancel, while a bare WM_CLOSE gives 0.
TEST_F(WindowsTest, ModalResultFollowsHowTheDialogWasClosed) {
    struct Case {
        const char* name;
        std::function<void(RecordingDialog&)> close;
        unsigned result;
    };
    const Case cases[] = {
        {"DoOK", [](RecordingDialog& d) { d.DoOK(); }, 1},
        {"DoCancel", [](RecordingDialog& d) { d.DoCancel(); }, 2},
        {"DoClose", [](RecordingDialog& d) { d.DoClose(); }, 2},
        {"DoYes", [](RecordingDialog& d) { d.DoYes(); }, 6},
        {"DoNo", [](RecordingDialog& d) { d.DoNo(); }, 7},
        {"bare WM_CLOSE", [](RecordingDialog& d) { d.PostMessageW(WM_CLOSE); }, 0},
    };
    for (const Case& c : cases) {
        RecordingDialog d;
        ASSERT_NE(d.Create(nullptr, L"dlg", WS_POPUP, 0, CRect(0, 0, 50, 50)), nullptr);
        bool closed = false;
        // The flag makes the close happen on the first idle call only; every later call returns
        // false and does nothing.
        Platform().SetIdleScript([&] {
            if (closed) {
                return false;
            }
            closed = true;
            c.close(d);
            return true;
        });
        // The streamed case name tells the failing row apart, since every row runs the same body.
        EXPECT_EQ(d.ShowModal(1), c.result) << c.name;
        EXPECT_EQ(d.GetSafeHwnd(), nullptr) << c.name;
    }
}

// While the child's modal loop runs, its owner is disabled. Once the child closes, the owner must
// be enabled and active again.
TEST_F(WindowsTest, ModalDialogDisablesItsOwnerUntilItCloses) {
    RecordingDialog owner;
    NativeWindow* ownerWindow = owner.Open(100, 100);
    RecordingDialog child;
    child.Create(ownerWindow, L"child", WS_POPUP, 0, CRect(0, 0, 40, 40));
    // Starts true so the test also fails if the idle script never runs during the loop.
    bool ownerEnabledDuringLoop = true;
    Platform().SetIdleScript([&] {
        // This is sampled on each idle call, and the first call comes before DoOK, so at least one
        // sample is taken while the loop is still running.
        ownerEnabledDuringLoop = ownerWindow->IsEnabled();
        if (child.GetSafeHwnd() != nullptr) {
            child.DoOK();
            return true;
        }
        return false;
    });
    EXPECT_EQ(child.ShowModal(1), 1u);
    EXPECT_FALSE(ownerEnabledDuringLoop);
    EXPECT_TRUE(ownerWindow->IsEnabled());
    EXPECT_TRUE(ownerWindow->IsActive());
}

// A quit posted inside a modal loop ends ShowModal with 0 but is not consumed. The outer
// Manager::MessageLoop still sees it and returns the posted code 3.
TEST_F(WindowsTest, QuitEndsTheModalLoopAndStaysPending) {
    RecordingDialog d;
    d.Create(nullptr, L"dlg", WS_POPUP, 0, CRect(0, 0, 40, 40));
    Platform().SetIdleScript([&] {
        Platform().PostQuit(3);
        return true;
    });
    EXPECT_EQ(d.ShowModal(1), 0u);
    EXPECT_TRUE(Platform().IsQuitPending());
    EXPECT_EQ(Manager::MessageLoop(), 3);
}

// With no Create beforehand there is no window to run a loop on, so ShowModal returns 0xFFFFFFFF,
// which is -1 as an unsigned.
TEST_F(WindowsTest, ShowModalWithoutAWindowReturnsAllOnes) {
    RecordingDialog d;
    EXPECT_EQ(d.ShowModal(1), 0xFFFFFFFFu);
}

// The second Create has a different title and size, but it returns the first window and does not
// run the dialog's setup again.
TEST_F(WindowsTest, CreatingTwiceReturnsTheSameWindowAndBuildsOnce) {
    RecordingDialog d;
    NativeWindow* first = d.Create(nullptr, L"a", WS_POPUP, 0, CRect(0, 0, 50, 50));
    NativeWindow* second = d.Create(nullptr, L"b", WS_POPUP, 0, CRect(0, 0, 90, 90));
    EXPECT_EQ(first, second);
    // initCount counts setup runs, so 1 proves that the second Create built nothing.
    EXPECT_EQ(d.initCount, 1);
}

// Opening lays the dialog out at least once. Shrinking it to a 1 x 1 client leaves sizeCount
// untouched. Growing it to 120 x 80 lays it out exactly once more and updates the cached client
// rect.
TEST_F(WindowsTest, OnePixelClientDoesNotLayOut) {
    RecordingDialog d;
    d.Open(50, 50);
    const int laidOut = d.sizeCount;
    EXPECT_GE(laidOut, 1);
    d.MoveWindow(0, 0, 1, 1);
    EXPECT_EQ(d.sizeCount, laidOut);
    d.MoveWindow(0, 0, 120, 80);
    EXPECT_EQ(d.sizeCount, laidOut + 1);
    EXPECT_EQ(d.GetClientRectCached(), CRect(0, 0, 120, 80));
}

// The owner spans (600, 400)-(800, 600), so its centre is (700, 500). A 300 x 100 dialog centred
// there would span x 550..850. That runs past the 800-pixel work area, so the dialog is shifted 50
// pixels left.
TEST_F(WindowsTest, CenterWindowStaysInsideTheWorkArea) {
    Platform().SetWorkArea(CRect(0, 0, 800, 600));
    RecordingDialog owner;
    owner.Create(nullptr, L"o", WS_POPUP, 0, CRect(600, 400, 800, 600));
    owner.ShowWindow(SW_SHOW);
    RecordingDialog d;
    d.Create(owner.GetSafeHwnd(), L"d", WS_POPUP, 0, CRect(0, 0, 300, 100));
    d.CenterWindow();
    CRect r;
    d.GetWindowRect(r);
    // Centred on the owner would be (550, 450); clamped to the work area's edge.
    EXPECT_EQ(r, CRect(500, 450, 800, 550));
    // With the owner hidden, the dialog centres on the work area instead: (800 - 300) / 2 = 250
    // and (600 - 100) / 2 = 250.
    owner.ShowWindow(SW_HIDE);
    d.CenterWindow();
    d.GetWindowRect(r);
    EXPECT_EQ(r, CRect(250, 250, 550, 350));
}

// While Alt and F4 are both held down, the manager's filter reports a key message as handled (1),
// and the dialog's filter reports a mouse press as handled (true).
TEST_F(WindowsTest, AltF4DropsMessages) {
    RecordingDialog d;
    NativeWindow* w = d.Open(40, 40);
    Platform().KeyDown(*w, VK_MENU);
    Platform().KeyDown(*w, VK_F4);
    EXPECT_EQ(Manager::PreTranslateMessage(WM_KEYDOWN, 'A', 0), 1);
    EXPECT_TRUE(d.PreTranslateMessage(WM_LBUTTONDOWN, 0, 0));
    // Only F4 is released and Alt stays down, so the dropping depends on F4 being held.
    Platform().KeyUp(*w, VK_F4);
    EXPECT_EQ(Manager::PreTranslateMessage(WM_KEYDOWN, 'A', 0), 0);
}

// Class names must match exactly: a lower-case name, a trailing space, an empty name or an unknown
// name all yield null. KeyboardCtrl also fails here because it is registered for panels only. Each
// control that is created can be found by its id, uses the dialog's paint manager and has the
// dialog as its parent.
TEST_F(WindowsTest, ClassNamesCreateKnownControlsOnly) {
    RecordingDialog d;
    d.Open(100, 100);
    struct Case {
        const wchar_t* name;
        bool created;
    };
    const Case cases[] = {{L"MButton", true},     {L"CArea", true},        {L"MenuItem", true},
                          {L"mbutton", false},    {L"MButton ", false},    {L"", false},
                          {L"NoSuchCtrl", false}, {L"KeyboardCtrl", false}};
    // The pre-increment gives the cases ids 101 to 108, and the failure message prints that id to
    // name the row.
    unsigned id = 100;
    for (const Case& c : cases) {
        MControl* control = d.CreateControl(c.name, ++id, CRect(0, 0, 10, 10), L"t");
        EXPECT_EQ(control != nullptr, c.created) << static_cast<int>(id);
        if (control != nullptr) {
            EXPECT_EQ(d.GetControl(id), control);
            EXPECT_EQ(control->GetManager(), &d.GetPaintManager());
            EXPECT_EQ(control->GetParantObject(), static_cast<MObject*>(&d));
        }
    }
    // Called directly on the paint manager with these arguments, even the known class name MButton
    // yields no control.
    EXPECT_EQ(d.GetPaintManager().CreateControl(2, &d, L"MButton", 1, CRect(), L"", 1, 1), nullptr);
}

// The skin folder points at the test data so that the GIF name resolves. The first frame is red
// and lasts 200 ms: at 199 ms frame 0 is still shown, and at 200 ms the blue frame 1 appears.
TEST_F(WindowsTest, LoadingWindowPlaysGifFramesWithTheirDelays) {
    Manager::SetSkinFolder(std::filesystem::path(KEYLOOM_TEST_DATA_DIR "/tessera").wstring());
    LoadingWnd loading;
    NativeWindow* w = loading.CreateDlg(nullptr, CRect(0, 0, 20, 20));
    ASSERT_NE(w, nullptr);
    loading.ShowWindow(SW_SHOWNA);
    ASSERT_EQ(loading.LoadGifImage(L"two_frames.gif"), 1);
    // Pending work has to run before the first frame reaches the screen surface.
    Platform().ProcessPending();
    EXPECT_EQ(NullPlatform::Screen(*w).PixelAt(10, 10), 0xFFFF0000u);
    Platform().AdvanceTime(199);
    EXPECT_EQ(loading.GetCurrentFrame(), 0);
    Platform().AdvanceTime(1);
    EXPECT_EQ(loading.GetCurrentFrame(), 1);
    EXPECT_EQ(NullPlatform::Screen(*w).PixelAt(10, 10), 0xFF0000FFu);
    Platform().AdvanceTime(400);  // the second frame stays 400 ms, then the loop restarts
    EXPECT_EQ(loading.GetCurrentFrame(), 0);
    // A file that cannot be found returns 0.
    EXPECT_EQ(loading.LoadGifImage(L"missing.gif"), 0);
    // Resets the folder so that later tests do not resolve images against the test data.
    Manager::SetSkinFolder(L"");
}

// This is a plain TEST that installs its own NullPlatform. Removing the platform while a dialog is
// still open kills the dialog's window. Setting a message afterwards and destroying the dialog
// must then finish without a crash.
TEST(PlatformLifetime, DialogOutlivingItsPlatformEndsQuietly) {
    UsePlatform(std::make_unique<NullPlatform>());
    auto dialog = std::make_unique<RecordingDialog>();
    NativeWindow* window = dialog->Open(40, 40);
    ASSERT_NE(window, nullptr);
    // The platform is removed before the dialog is destroyed; that order is what this test
    // exercises.
    UsePlatform(nullptr);
    EXPECT_FALSE(window->IsAlive());
    dialog->SetMessage(L"late", CRect(), MSG_INFO);
    dialog.reset();
}

// Scopes come from the registry table: KeyboardCtrl is found only for panels, CComboBoxList only
// for windows, and MButton for panels as well as for windows.
TEST(ControlRegistry, ScopesFollowTheTable) {
    EXPECT_EQ(FindControlClass(L"KeyboardCtrl", ControlHost::kWindow), nullptr);
    EXPECT_NE(FindControlClass(L"KeyboardCtrl", ControlHost::kPanel), nullptr);
    EXPECT_NE(FindControlClass(L"CComboBoxList", ControlHost::kWindow), nullptr);
    EXPECT_EQ(FindControlClass(L"CComboBoxList", ControlHost::kPanel), nullptr);
    EXPECT_NE(FindControlClass(L"MButton", ControlHost::kPanel), nullptr);
    // The table holds 41 entries, so adding or removing a class means updating this count.
    EXPECT_EQ(ControlClasses().size(), 41u);
}

// The build hook runs during Open and creates the page that the test then uses as a panel. A child
// created through that panel has the panel as its parent, yet it still shares the dialog's paint
// manager and can be found by the dialog's GetControl.
TEST_F(WindowsTest, PanelCreatesItsChildrenInsideItself) {
    RecordingDialog d;
    MPanel* panel = nullptr;
    d.build = [&](RecordingDialog& dd, CRect) {
        panel = static_cast<MPanel*>(dd.CreateControl(L"MTabLayout", 5, CRect(0, 0, 80, 80), L""));
    };
    d.Open(100, 100);
    ASSERT_NE(panel, nullptr);
    MControl* child = panel->CreateControl(L"MButton", 6, CRect(5, 5, 30, 20), L"x");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParantObject(), static_cast<MObject*>(panel));
    EXPECT_EQ(child->GetManager(), &d.GetPaintManager());
    EXPECT_EQ(d.GetControl(6), child);
}

// Records the wParam and lParam of each message 1692, which is the number the menus below are
// created with. The message is then passed on unchanged to the base handler.
class MenuOwner : public RecordingDialog {
public:
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    LRESULT OnWindowMessage(unsigned msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == 1692) {
            commands.emplace_back(wParam, lParam);
        }
        return RecordingDialog::OnWindowMessage(msg, wParam, lParam);
    }
};

// The menu holds two visible entries with a separator between them, so its height is 2 + 36 + 4 +
// 36 + 2 = 80. The click lands 10 pixels into the third row, which is command 33. The menu closes,
// and the owner receives the message 1692 with wParam 0 and lParam 33.
TEST_F(WindowsTest, MenuClickNotifiesTheOwnerAndCloses) {
    MenuOwner owner;
    NativeWindow* ownerWindow = owner.Open(300, 300);
    MenuWnd menu(&owner);
    ASSERT_EQ(menu.Create(ownerWindow, CPoint(150, 150), 1692), 1);
    menu.AddMenu(L"Rename", 31);
    menu.AddSeparator(32);
    menu.AddMenu(L"A much longer command name", 33);
    menu.SetItemVisible(L"Rename", 1);
    menu.SetMenuPoint();
    CRect r;
    menu.GetWindowRect(r);
    EXPECT_EQ(r.Height(), 2 + 36 + 4 + 36 + 2);
    EXPECT_GT(menu.GetMenuWidth(), 113);  // widened to the long text
    NativeWindow* menuWindow = menu.GetSafeHwnd();
    Platform().SetIdleScript([&, clicked = false]() mutable {
        if (clicked) {
            return false;
        }
        clicked = true;
        // The pointer moves to the point before clicking it, so the click lands on the entry the
        // pointer rests on.
        Platform().MouseMove(*menuWindow, {30, 2 + 36 + 4 + 10});
        Platform().Click(*menuWindow, {30, 2 + 36 + 4 + 10});
        return true;
    });
    menu.ShowModal(1);
    EXPECT_EQ(menu.GetSafeHwnd(), nullptr);
    // The owner's command list is checked only after pending messages have been processed.
    Platform().ProcessPending();
    EXPECT_EQ(owner.commands, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 33}}));
}

// A one-entry menu at (10, 10) over `owner`; its window.
NativeWindow* OpenDeleteMenu(MenuWnd& menu, NativeWindow* owner) {
    menu.Create(owner, CPoint(10, 10), 1692);
    menu.AddMenu(L"Delete", 40);
    menu.SetMenuPoint();
    return menu.GetSafeHwnd();
}

TEST_F(WindowsTest, MenuClosesSilentlyWithoutAChoice) {
    struct Case {
        const char* what;
        void (*act)(NullPlatform&, NativeWindow& menu, NativeWindow& owner);
    };
    const Case cases[] = {
        {"activation lost",
         [](NullPlatform& p, NativeWindow& menu, NativeWindow&) { p.Deactivate(menu); }},
        {"escape",
         [](NullPlatform& p, NativeWindow& menu, NativeWindow&) { p.KeyDown(menu, VK_ESCAPE); }},
        // The owner is disabled while the menu runs: the press reaches only the menu.
        {"press on the owner",
         [](NullPlatform& p, NativeWindow&, NativeWindow& owner) {
             p.Click(owner, {250, 250});
         }},
    };
    // Each case builds a fresh owner and menu, so a failure in one case cannot leave a menu open
    // for the next.
    for (const Case& c : cases) {
        MenuOwner owner;
        NativeWindow* ownerWindow = owner.Open(300, 300);
        MenuWnd menu(&owner);
        NativeWindow* menuWindow = OpenDeleteMenu(menu, ownerWindow);
        int steps = 0;
        Platform().SetIdleScript([&]() {
            // A menu that stays open is left by a second, scripted deactivation.
            if (++steps == 1) {
                c.act(Platform(), *menuWindow, *ownerWindow);
            } else if (steps == 2 && menu.GetSafeHwnd() != nullptr) {
                ADD_FAILURE() << c.what << ": the menu stayed open";
                Platform().Deactivate(*menuWindow);
            } else {
                return false;
            }
            return true;
        });
        menu.ShowModal(1);
        // The script captures this iteration's locals by reference. Clearing it stops later idle
        // calls from touching them after the iteration ends.
        Platform().SetIdleScript(nullptr);
        EXPECT_EQ(menu.GetSafeHwnd(), nullptr) << c.what;
        Platform().ProcessPending();
        EXPECT_TRUE(owner.commands.empty()) << c.what;
    }
}

// A press at (2, 1) lands inside the menu window but above its first entry. The menu must stay
// open after it, and the second step then closes the menu with Escape to end the loop.
TEST_F(WindowsTest, PressInsideTheMenuKeepsItOpen) {
    MenuOwner owner;
    NativeWindow* ownerWindow = owner.Open(300, 300);
    MenuWnd menu(&owner);
    NativeWindow* menuWindow = OpenDeleteMenu(menu, ownerWindow);
    bool openAfterPress = false;
    Platform().SetIdleScript([&, step = 0]() mutable {
        if (++step == 1) {
            Platform().MouseDown(*menuWindow, {2, 1});  // above the first entry
        } else if (step == 2) {
            // This is sampled one idle step after the press, so the press has already been handled
            // when it is read.
            openAfterPress = menu.GetSafeHwnd() != nullptr;
            Platform().KeyDown(*menuWindow, VK_ESCAPE);
        } else {
            return false;
        }
        return true;
    });
    menu.ShowModal(1);
    Platform().SetIdleScript(nullptr);
    // The script is cleared before the locals it captures by reference go out of scope.
    EXPECT_TRUE(openAfterPress);
}

}  // namespace
}  // namespace tessera_test
