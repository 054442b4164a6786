/*
 * Implements the popup menu and the drop-down base. Create makes a topmost tool window only as
 * tall as its padding. AddMenu and AddSeparator append MenuItem controls owned by the dialog's
 * PaintManager, and keep raw pointers in items_ in the order they are added. SetMenuPoint stacks
 * the visible items and resizes the window to fit them. A click on an item reaches OnMessage,
 * which posts the notify message to the owner window and closes the menu. Deactivation, Escape and
 * presses outside the menu also close it.
 */
#include "tessera/core/menu_wnd.h"

#include <algorithm>

#include "tessera/platform/canvas.h"
#include "tessera/platform/platform.h"

namespace Tessera {

namespace {
// The horizontal insets of a normal item. Both the width measurement in AddMenu and the layout in
// SetMenuPoint use them, so the text fits the rectangle it will be drawn in.
constexpr int kItemLeft = 10;
constexpr int kItemRight = 2;
}  // namespace

MenuWnd::MenuWnd(MObject* owner) : ownerObject_(owner) {}

int MenuWnd::Create(NativeWindow* parent, CPoint screenPoint, unsigned notifyMessage,
                    const std::wstring& backImage, int corner, int width, enumBackMode mode) {
    ownerWindow_ = parent;
    notifyMessage_ = notifyMessage;
    point_ = screenPoint;
    // A width of zero or less falls back to 113. AddMenu can only widen it.
    width_ = width > 0 ? width : 113;
    paintManager_.SetBackColor(RGB(56, 227, 237), RGB(19, 100, 107));
    // The starting height is only the padding, 4 pixels with the defaults. SetMenuPoint grows the
    // window to fit the items.
    NativeWindow* window =
        MWindow::Create(parent, L"Menu Window", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                        CRect(screenPoint.x, screenPoint.y, screenPoint.x + width_,
                              screenPoint.y + topPadding_ + bottomPadding_));
    if (window == nullptr) {
        return 0;
    }
    // If the image does not load, the colour background set above stays. The corner is passed on
    // only in frame mode.
    if (!backImage.empty() && paintManager_.LoadBKImage(backImage)) {
        paintManager_.SetBackMode(mode, mode == BACKMODE_FRAME ? corner : 0);
    }
    // Window dragging is off, so a press on a free spot inside the menu does not move it.
    paintManager_.EnableWndDrag(0);
    // The menu's owner is disabled while the menu runs, so a press on it says nothing to
    // the owner: the menu listens for presses anywhere and closes on one outside itself.
    SetPressListener([this](const NativeWindow&, CPoint screenPoint) {
        NativeWindow* menu = GetSafeHwnd();
        if (menu != nullptr && !menu->GetWindowRect().PtInRect(screenPoint)) {
            CloseWindow();
        }
    });
    return 1;
}

MenuWnd::~MenuWnd() {
    // The press listener captures this, so it is removed before the menu goes away.
    SetPressListener(nullptr);
}

void MenuWnd::InitUI(CRect) {}

bool MenuWnd::OnModalKey(unsigned virtual_key) {
    if (virtual_key == VK_ESCAPE) {
        CloseWindow();
        return true;
    }
    return false;
}

int MenuWnd::AddMenu(const std::wstring& text, unsigned id, const std::wstring& icon, int checkable,
                     int check) {
    // Items can only be added after Create, because they need the live window's manager.
    if (GetSafeHwnd() == nullptr) {
        return 0;
    }
    auto item = std::make_unique<MenuItem>(this, id, CRect(), text, 1, 1);
    item->SetFont(fontFace_, fontSize_, kFontStyleRegular);
    // Measured in the font the item draws with; an item spans (10, width - 2) and its text
    // starts after the icon column, so that is what the text must fit beside.
    const CSize extent = Canvas::MeasureText(text, item->GetGDIFont());
    // Example: with textMargin_ 30 and text 80 pixels wide, 10 + 30 + 80 + 2 + 4 = 126, which is
    // more than 113, so the menu widens to 126. Narrower text never shrinks it.
    const int needed = kItemLeft + textMargin_ + extent.cx + kItemRight + 4;
    if (needed > width_) {
        width_ = needed;
    }
    item->SetHoverColor(hoverColor_);
    item->SetCheckable(checkable);
    // The manager owns the item. items_ holds only the raw pointer, which stays valid while the
    // manager keeps its controls.
    auto* raw = static_cast<MenuItem*>(paintManager_.AddControl(1, std::move(item)));
    if (!icon.empty()) {
        // A checkable item's icon is loaded as 6 frames, a plain one as 3.
        raw->SetImage(icon, checkable ? 6 : 3);
    }
    if (check) {
        raw->SetCheck(check);
    }
    items_.push_back(raw);
    return 1;
}

int MenuWnd::AddSeparator(unsigned id, const std::wstring& image) {
    if (GetSafeHwnd() == nullptr) {
        return 0;
    }
    auto item = std::make_unique<MenuItem>(this, id, CRect(), L"", 1, 1);
    item->SetSeparator(1);
    auto* raw = static_cast<MenuItem*>(paintManager_.AddControl(1, std::move(item)));
    if (!image.empty()) {
        raw->SetImage(image, 1);
    }
    items_.push_back(raw);
    return 1;
}

MenuItem* MenuWnd::FindItem(const std::wstring& title) const {
    for (MenuItem* item : items_) {
        if (!item->IsSeparator() && item->GetTitle() == title) {
            return item;
        }
    }
    return nullptr;
}

// The record for a title is created on first use with the defaults visible 1, enabled 1, check 0.
// Lookup is a linear scan.
MenuWnd::ItemState& MenuWnd::StateFor(const std::wstring& title) {
    for (ItemState& state : states_) {
        if (state.title == title) {
            return state;
        }
    }
    states_.push_back({title});
    return states_.back();
}

void MenuWnd::SetItemTitle(const std::wstring& title, const std::wstring& newTitle) {
    // Only the first non-separator item with that title is renamed. The state record stored under
    // the old title is renamed too, so later lookups must use the new title.
    if (MenuItem* item = FindItem(title)) {
        item->SetTitle(newTitle);
    }
    StateFor(title).title = newTitle;
}

void MenuWnd::SetItemVisible(const std::wstring& title, int visible) {
    StateFor(title).visible = visible;
    if (MenuItem* item = FindItem(title)) {
        item->SetVisible(visible);
    }
}

void MenuWnd::SetItemEnable(const std::wstring& title, int enable) {
    StateFor(title).enabled = enable;
    if (MenuItem* item = FindItem(title)) {
        item->SetEnabled(enable);
    }
}

void MenuWnd::SetItemCheck(const std::wstring& title, int check) {
    StateFor(title).check = check;
    if (MenuItem* item = FindItem(title)) {
        item->SetCheck(check);
    }
}

// Example with itemHeight_ 36: item, item, separator, item gives y = 2+36+36+4+36 = 114, and the
// window becomes 116 tall. Hidden items get an empty rect and take no space.
void MenuWnd::SetMenuPoint() {
    int y = topPadding_;
    for (MenuItem* item : items_) {
        if (!item->IsVisible()) {
            item->SetControlRect(CRect());
            continue;
        }
        if (item->IsSeparator()) {
            // A separator occupies a 4-pixel slot but draws a 1-pixel line, indented past the icon
            // column.
            item->SetControlRect(CRect(textMargin_ + 1, y + 1, width_ - 10, y + 2));
            y += 4;
            continue;
        }
        item->SetControlRect(CRect(kItemLeft, y, width_ - kItemRight, y + itemHeight_));
        y += itemHeight_;
    }
    MoveWindow(CRect(point_.x, point_.y, point_.x + width_, point_.y + y + bottomPadding_));
    paintManager_.Invalidate();
}

long MenuWnd::OnMessage(unsigned id, unsigned code, unsigned, long) {
    if (code != NOTIFY_CLICK) {
        return 0;
    }
    // The loop does not stop at the first match, so the last item with this id supplies the check
    // state. It is read before the menu closes.
    int check = 0;
    for (MenuItem* item : items_) {
        if (item->GetControlID() == id) {
            check = item->GetCheck();
        }
    }
    // The owner is told only if its window is still alive, but the menu closes in every case and
    // reports the click as used.
    if (ownerWindow_ != nullptr && ownerWindow_->IsAlive()) {
        ownerWindow_->PostMessage(notifyMessage_, static_cast<WPARAM>(check),
                                  static_cast<LPARAM>(id));
    }
    CloseWindow();
    return 1;
}

LRESULT MenuWnd::OnWindowMessage(unsigned msg, WPARAM wParam, LPARAM lParam) {
    // Losing activation closes the menu. The message is still passed on to MDialog.
    if (msg == WM_NCACTIVATE && wParam == 0) {
        CloseWindow();
    }
    // The listener is removed at destroy time, before the base class tears down the manager.
    if (msg == WM_DESTROY) {
        SetPressListener(nullptr);
    }
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

long MenuWnd::SendMessageToParent(unsigned id, unsigned code, unsigned wParam, long lParam) {
    return ownerObject_ != nullptr ? ownerObject_->OnBaseMessage(id, code, wParam, lParam) : 0;
}

MPopupWnd::MPopupWnd() {
    // The paint manager clears pixels of this key colour to transparent on every compose.
    SetColorKey(0xF1F1F1);
}

long MPopupWnd::SendMessageToParent(unsigned code, unsigned wParam, long lParam) {
    // A parent that is not an MControl, or no parent, gets nothing and the call returns 0.
    // Notifications always carry id 0.
    auto* control = dynamic_cast<MControl*>(parentObject_);
    return control != nullptr ? control->OnMessage(0, code, wParam, lParam) : 0;
}

}  // namespace Tessera
