/*
 * Drives combo boxes and the tab bar through a HostWindow, using simulated presses, moves, wheel
 * turns and keys. The tests check each control's drop-down geometry and selection, the
 * notifications the owner collects through host.Take(), and the colours painted on the screen.
 * Combos are built by ComboWithItems with id 20 and data values of 100 plus the item index. Rows
 * in the drop-down list are 25 pixels tall and start 6 pixels down.
 */
#include <gtest/gtest.h>

#include "tessera/controls/combo_box.h"
#include "tessera/controls/tab_ctrl.h"
#include "tessera/core/panel.h"
#include "tests/tessera_controls/controls_fixture.h"

namespace tctl_test {
namespace {

using N = Notification;

// Item i gets the text "item i" and the data 100 + i, so item 3 carries 103.
MComboBox* ComboWithItems(HostWindow& host, const wchar_t* className, CRect rect, int count) {
    auto* combo = host.Create<MComboBox>(className, 20, rect);
    for (int i = 0; i < count; ++i) {
        combo->AddItem(L"item " + std::to_wstring(i), 100 + i);
    }
    return combo;
}

TEST(ComboBox, DropDownGeometry) {
    // Host client at screen (100, 50); the combo's bottom edge is at client y 60.
    struct Case {
        const char* what;
        const wchar_t* className;
        int items;
        CRect workArea;
        CRect expected;  // screen coordinates
    };
    const CRect tall(0, 0, 1920, 1040);
    const CRect shortArea(0, 0, 1920, 200);
    // The drop-down height is 12 plus 25 per visible row, with at most five rows: 12 + 125 = 137
    // for seven items, 12 + 50 = 62 for two and 12 for none.
    const Case cases[] = {
        {"seven items show five rows", L"MComboBox", 7, tall, {122, 102, 298, 239}},
        {"two items", L"MComboBox", 2, tall, {122, 102, 298, 164}},
        {"no items", L"MComboBox", 0, tall, {122, 102, 298, 114}},
        // 102 + 137 > 200 - 30: moved up by 30 + 125 - 3.
        {"no room below flips above", L"MComboBox", 7, shortArea, {122, -50, 298, 87}},
        {"the second kind never flips", L"MComboBox2", 7, shortArea, {118, 102, 301, 239}},
    };
    for (const Case& c : cases) {
        HostWindow host;
        host.Platform().SetWorkArea(c.workArea);
        MComboBox* combo = ComboWithItems(host, c.className, CRect(10, 30, 210, 60), c.items);
        EXPECT_EQ(combo->DropDownRect(), c.expected) << c.what;
    }
}

// A press and release on the combo opens the drop-down and sends no notification. Clicking a row
// then notifies the owner with the combo's id and the row index, and updates the selection, the
// shown text and the data. The drop-down closes after the choice.
TEST(ComboBox, OpensOnReleaseAndChoosesOnRelease) {
    HostWindow host;
    MComboBox* combo = ComboWithItems(host, L"MComboBox", CRect(10, 30, 210, 60), 7);
    PressRelease(host, {50, 45}, {50, 45});
    CComboBoxWnd* drop = combo->GetDropDown();
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(drop->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(drop->GetSafeHwnd()->IsVisible());
    EXPECT_EQ(combo->IsDropDownOpen(), 1);
    ASSERT_NE(drop->GetList(), nullptr);
    EXPECT_EQ(drop->GetList()->GetItemCount(), 7);
    EXPECT_TRUE(host.Take().empty()) << "opening tells the owner nothing";

    // Row 3 of the list (the list starts 6 pixels down the drop-down).
    NativeWindow& popup = *drop->GetSafeHwnd();
    // The y coordinate 6 + 3 * 25 + 10 = 91 is 10 pixels into row 3.
    host.Platform().MouseMove(popup, {40, 6 + 3 * 25 + 10});
    EXPECT_EQ(drop->GetList()->GetHoverRow(), 3);
    host.Platform().Click(popup, {40, 6 + 3 * 25 + 10});
    host.Platform().ProcessPending();
    // Processing pending work first delivers the notification the click produced.
    EXPECT_EQ(host.Take(), (std::vector<N>{{20, NOTIFY_CLICK, 3, 0}}));
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(combo->GetTitle(), L"item 3");
    EXPECT_EQ(combo->GetCurData(), 103);
    EXPECT_EQ(combo->IsDropDownOpen(), 0);
    EXPECT_EQ(drop->GetSafeHwnd(), nullptr) << "the drop-down closes after a choice";
}

TEST(ComboBox, ClosingWithoutAChoiceTellsTheOwnerNothing) {
    HostWindow host;
    MComboBox* combo = ComboWithItems(host, L"MComboBox", CRect(10, 30, 210, 60), 3);
    combo->SetCurSel(1);
    // Activation lost; Escape in the list; Escape where the focus stayed, in the owner.
    for (const int way : {0, 1, 2}) {
        PressRelease(host, {50, 45}, {50, 45});
        ASSERT_EQ(combo->IsDropDownOpen(), 1);
        NativeWindow& popup = *combo->GetDropDown()->GetSafeHwnd();
        // The pointer rests on another row when Escape comes: still no choice.
        host.Platform().MouseMove(popup, {40, 6 + 2 * 25 + 10});
        if (way == 0) {
            host.Platform().Deactivate(popup);
        } else {
            // Way 1 sends Escape to the popup; way 2 sends it to the host window, where the focus
            // stayed.
            host.Platform().KeyDown(way == 1 ? popup : host.Window(), VK_ESCAPE);
        }
        host.Platform().ProcessPending();
        EXPECT_EQ(combo->IsDropDownOpen(), 0) << way;
        EXPECT_EQ(combo->GetDropDown()->GetSafeHwnd(), nullptr) << way;
        // The selection made before the loop, index 1, survives every way of closing the
        // drop-down.
        EXPECT_EQ(combo->GetCurSel(), 1) << way;
        EXPECT_TRUE(host.Take().empty()) << way;
    }

    // Reopening replaces the old drop-down; a disabled combo does not open.
    PressRelease(host, {50, 45}, {50, 45});
    EXPECT_EQ(combo->IsDropDownOpen(), 1);
    // Sending WM_CLOSE directly closes the drop-down before the combo is disabled, so the next
    // press really tests the disabled state.
    combo->GetDropDown()->SendMessageW(WM_CLOSE);
    combo->SetEnabled(0);
    PressRelease(host, {50, 45}, {50, 45});
    EXPECT_EQ(combo->IsDropDownOpen(), 0);
}

// The point (15, 35) lies inside the combo. The pointer is moved off the combo to (300, 200)
// before painting, so the blue down image comes from the drop-down being open and not from hover.
// After the drop-down closes, the combo shows the red normal image again.
TEST(ComboBox, ShowsTheDownLookWhileOpen) {
    ScratchSkin skin;
    skin.WriteSolid(L"c_n.png", 30, 30, 0xFFFF0000);
    skin.WriteSolid(L"c_h.png", 30, 30, 0xFF00FF00);
    skin.WriteSolid(L"c_p.png", 30, 30, 0xFF0000FF);
    HostWindow host;
    MComboBox* combo = ComboWithItems(host, L"MComboBox", CRect(10, 30, 210, 60), 2);
    combo->SetNormalImage(L"c_n.png");
    combo->SetHoverImage(L"c_h.png");
    combo->SetDownImage(L"c_p.png");
    EXPECT_TRUE(RgbNear(RgbAt(host.Paint(), 15, 35), 0xFF0000));
    PressRelease(host, {50, 45}, {50, 45});
    host.Move({300, 200});
    EXPECT_TRUE(RgbNear(RgbAt(host.Paint(), 15, 35), 0x0000FF));
    combo->GetDropDown()->SendMessageW(WM_CLOSE);
    EXPECT_TRUE(RgbNear(RgbAt(host.Paint(), 15, 35), 0xFF0000));
}

// The host already holds a tab page with id 900. The page takes the mouse only over a child, here
// the combo at (10, 30)-(210, 60). When window dragging is enabled, a press on the empty page
// instead starts one move-drag of the window.
TEST(TabPage, TakesTheMouseOnlyWhereAChildIs) {
    HostWindow host;
    auto* page = dynamic_cast<MTabLayout*>(host.Dialog().GetControl(900));
    ASSERT_NE(page, nullptr);
    host.Create<MComboBox>(L"MComboBox", 20, CRect(10, 30, 210, 60));
    EXPECT_EQ(page->OnCheckMouseResponse(0, {50, 45}), 1);
    EXPECT_EQ(page->OnCheckMouseResponse(0, {300, 200}), 0);

    // On a window that may be dragged, a press on the empty page moves the window.
    host.Dialog().EnableWndDrag(1);
    const int before = NullPlatform::MoveDragCount(host.Window());
    host.Platform().MouseDown(host.Window(), {300, 200});
    host.Platform().MouseUp(host.Window(), {300, 200});
    EXPECT_EQ(NullPlatform::MoveDragCount(host.Window()), before + 1);
}

// Twelve items are more than the five visible rows, so the list can scroll. A wheel notch of -120
// moves the offset down. The row at the top of the view, y 6 + 2, is then the offset divided by
// the 25-pixel row height.
TEST(ComboBox, LongListScrollsWithTheWheel) {
    HostWindow host;
    MComboBox* combo = ComboWithItems(host, L"MComboBox", CRect(10, 30, 210, 60), 12);
    PressRelease(host, {50, 45}, {50, 45});
    CComboBoxList* list = combo->GetDropDown()->GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetScrollOffset().y, 0);
    host.Platform().Wheel(*combo->GetDropDown()->GetSafeHwnd(), {40, 40}, -120);
    EXPECT_GT(list->GetScrollOffset().y, 0);
    EXPECT_EQ(list->RowAt(CPoint(40, 6 + 2)), list->GetScrollOffset().y / 25);
}

// Starting from three items, appending returns 3 and inserting at 0 returns 4, one less than the
// new count each time. Index 5, which equals the count, and index -2 are both rejected. After the
// inserts, data 102 sits at index 3.
TEST(ComboBox, ItemOperations) {
    HostWindow host;
    MComboBox* combo = ComboWithItems(host, L"MComboBox", CRect(10, 30, 210, 60), 3);

    // InsertItem: -1 appends, 0..count-1 inserts before, anything else fails.
    EXPECT_EQ(combo->InsertItem(-1, L"last", 9), 3);
    EXPECT_EQ(combo->InsertItem(0, L"first", 8), 4);
    EXPECT_EQ(combo->InsertItem(5, L"past", 7), -1);
    EXPECT_EQ(combo->InsertItem(-2, L"before", 7), -1);
    EXPECT_EQ(combo->GetItemText(0), L"first");
    EXPECT_EQ(combo->GetItemText(4), L"last");

    EXPECT_EQ(combo->SelectData(102), 1);
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(combo->SelectData(555), 0);
    EXPECT_EQ(combo->FindData(555), -1);
    EXPECT_EQ(combo->GetCurSel(), 3) << "a failed SelectData keeps the selection";

    EXPECT_EQ(combo->SetItemText(3, L"renamed"), 1);
    EXPECT_EQ(combo->GetTitle(), L"renamed") << "the shown text follows its item";
    // Deleting the selected item leaves the selected index at 3 and keeps the shown text as it
    // was.
    EXPECT_EQ(combo->DeleteItem(3), 1);
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(combo->GetTitle(), L"renamed");

    // Out-of-range indexes fail with 0 or an empty string and leave the selection unchanged.
    EXPECT_EQ(combo->SetCurSel(99), 0);
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(combo->GetItemData(99), 0);
    EXPECT_EQ(combo->GetItemText(-1), L"");
    EXPECT_EQ(combo->SetItemData(99, 1), 0);

    // -1 is accepted and clears the selection, which empties the shown text and sets the data to
    // 0.
    EXPECT_EQ(combo->SetCurSel(-1), 1);
    EXPECT_EQ(combo->GetCurData(), 0);
    EXPECT_EQ(combo->GetTitle(), L"");
    combo->SetCurSel(0);
    combo->DelAllItems();
    EXPECT_EQ(combo->GetItemCount(), 0);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetTitle(), L"");
}

// The tab bar is 400 pixels wide and each tab takes a fifth of it, 80 pixels, so three tabs cover
// x 0..239 and x 240 or more hits no tab. Clicking the selected tab again notifies a second time,
// while a click beyond the last tab notifies nothing. GetItemID gives 0 for an index with no tab.
TEST(TabBar, FifthsAndRepeatedClicks) {
    HostWindow host;
    auto* tabs = host.Create<CTabCtrlEx>(L"CTabCtrlEx", 30, CRect(0, 0, 400, 40));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->AddItem(L"Lighting", 501), 0);
    EXPECT_EQ(tabs->AddItem(L"Keys", 502), 1);
    EXPECT_EQ(tabs->AddItem(L"Macros", 503), 2);

    struct Case {
        int x;
        int item;
    };
    for (const Case c :
         {Case{0, 0}, Case{79, 0}, Case{80, 1}, Case{239, 2}, Case{240, -1}, Case{399, -1}}) {
        EXPECT_EQ(tabs->ItemAt({c.x, 20}), c.item) << "x " << c.x;
    }

    PressRelease(host, {100, 20}, {100, 20});
    PressRelease(host, {100, 20}, {100, 20});
    PressRelease(host, {300, 20}, {300, 20});  // beyond the last tab
    EXPECT_EQ(host.Take(), (std::vector<N>{{30, NOTIFY_CLICK, 1, 0}, {30, NOTIFY_CLICK, 1, 0}}));
    EXPECT_EQ(tabs->GetSelectItem(), 1);
    EXPECT_EQ(tabs->GetItemID(1), 502);
    EXPECT_EQ(tabs->GetItemID(3), 0);

    // The bar is orange; the selected tab's text is dark, the others' white.
    const Surface& screen = host.Paint();
    // The point (395, 2) lies past the last tab, so it shows the bar's own orange.
    EXPECT_TRUE(RgbNear(RgbAt(screen, 395, 2), 0xFF3300));

    // Selecting from code sends no notification. ClearList empties the bar and resets the
    // selection to -1.
    tabs->SetSelectItem(2);
    EXPECT_TRUE(host.Take().empty()) << "selecting from code tells nobody";
    tabs->ClearList();
    EXPECT_EQ(tabs->GetSelectItem(), -1);
    EXPECT_EQ(tabs->GetItemCount(), 0);
}

}  // namespace
}  // namespace tctl_test
