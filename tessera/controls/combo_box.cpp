/*
 * Implements the skinned combo box and its drop-down. MComboBox keeps the entries, the selection
 * and the button look, and on a release that follows a press inside it OpenDropDown builds a
 * CComboBoxWnd popup placed by DropDownRect; the popup's InitUI creates a CComboBoxList, which is
 * then handed a copy of the entries. A release on a list row travels as NOTIFY_CLICK tagged with
 * kComboChoiceTag from the list to the popup, which forwards it to the combo and closes itself.
 * The combo then selects that index and reports NOTIFY_CLICK to its owner. When the popup is
 * destroyed it sends kComboDropDownGone, so the combo clears its open flag and the paint manager's
 * record of the open drop-down.
 */
#include "tessera/controls/combo_box.h"

#include <algorithm>

#include "tessera/core/paint_manager.h"
#include "tessera/core/render.h"
#include "tessera/platform/platform.h"
#include "tessera/platform/text_fit_log.h"

namespace Tessera {

namespace {
// Fill and text colours for a hovered or pressed row, the text colour of other rows, and the text
// colour of a disabled combo.
constexpr ARGB kRowHighlight = 0xFF13646B;
constexpr ARGB kRowHighlightText = 0xFF38E3ED;
constexpr ARGB kRowText = 0xFF010406;
constexpr ARGB kDisabledText = 0xFF808080;
// Width kept clear for the list's vertical scroll bar while it is shown. The wheel step is two
// lines of ten pixels, so each notch moves the list 20 pixels.
constexpr int kBarWidth = 5;
constexpr int kWheelLines = 2;
constexpr int kLineStep = 10;
}  // namespace

// ---------------------------------------------------------------- CComboBoxList

CComboBoxList::CComboBoxList(MObject* parent, unsigned id, CRect rect, int textLeft)
    : MPanel(parent, id, rect, L"", 1, 1), textLeft_(textLeft) {
    // Text colour of rows that are not lit; lit rows use kRowHighlightText instead.
    textColors_[0] = kRowText;
}

// Delegates with a row text inset of 14, then stores the caller's visible and enabled values over
// those set during delegation.
CComboBoxList::CComboBoxList(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : CComboBoxList(parent, id, rect, 14) {
    visible_ = visible;
    enabled_ = enabled;
}

// Same as the first kind but with a row text inset of 3, matching the second geometry's
// listTextLeft.
CComboBoxList2::CComboBoxList2(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : CComboBoxList(parent, id, rect, 3) {
    visible_ = visible;
    enabled_ = enabled;
}

// Takes the entries by value; OpenDropDown passes a copy of the combo's items. Hover and press are
// reset because old row indices may not exist in the new list, and the scroll height is recomputed
// before the repaint.
void CComboBoxList::SetItems(std::vector<ComboItem> items) {
    items_ = std::move(items);
    hover_ = -1;
    pressed_ = -1;
    UpdateVirtualHeight();
    UpdateControl(1, 0);
}

int CComboBoxList::GetItemCount() const {
    return static_cast<int>(items_.size());
}

// Gives the panel a virtual height only when the rows overflow the visible height. For example, 7
// rows are 175 pixels, which in a 125-pixel list sets a virtual height of 175 and enables
// scrolling; 5 rows (125 pixels) set 0.
void CComboBoxList::UpdateVirtualHeight() {
    const int content = GetItemCount() * kComboRowHeight;
    SetVirtualSize(0, content > rect_.Height() ? content : 0);
}

// The overflow test depends on the list's height, so every resize must recompute it.
void CComboBoxList::SetControlRect(CRect rect) {
    MPanel::SetControlRect(rect);
    UpdateVirtualHeight();
}

// Converts a window point to content coordinates by adding the scroll offset. With an offset of
// 30, a point 10 pixels below the top is at content y 40, which is row 1 (40/25). Points inside
// the list but below the last row give -1.
int CComboBoxList::RowAt(CPoint point) const {
    if (!rect_.PtInRect(point)) {
        return -1;
    }
    const int row = (point.y - rect_.top + GetScrollOffset().y) / kComboRowHeight;
    return row < GetItemCount() ? row : -1;
}

// Lays out every row from its index and the scroll offset, but paints only rows that overlap the
// list. The clip pushed here keeps partly visible rows inside the list and is popped after the
// loop.
void CComboBoxList::DrawControl(Canvas& dc, CRect) {
    const bool barShown = GetVScrollBar() != nullptr && GetVScrollBar()->IsVisible();
    const int right = rect_.right - (barShown ? kBarWidth : 0);
    const int offset = GetScrollOffset().y;
    dc.PushClip(rect_);
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const int top = rect_.top + i * kComboRowHeight - offset;
        CRect row(rect_.left, top, right, top + kComboRowHeight);
        // Each item's rect is refreshed even for rows skipped below, so stored rects always match
        // the current scroll.
        items_[static_cast<std::size_t>(i)].rect = row;
        if (row.bottom <= rect_.top || row.top >= rect_.bottom) {
            continue;
        }
        // A row half scrolled out of the list is cut by the list, not by its own width.
        const TextBoundsScope bounds(row);
        // A row is lit while it is hovered or held pressed; its fill is inset 2 pixels on both
        // sides.
        const bool lit = i == hover_ || i == pressed_;
        if (lit) {
            dc.FillRect(CRect(rect_.left + 2, row.top, right - 2, row.bottom), kRowHighlight);
        }
        dc.DrawText(items_[static_cast<std::size_t>(i)].text,
                    CRect(rect_.left + textLeft_, row.top, right, row.bottom), GetGDIFont(),
                    lit ? kRowHighlightText : textColors_[0],
                    AlignmentFormat() | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    dc.PopClip();
}

// Repaints only when the hovered row changes, including the change to -1 when the pointer leaves.
// The move is claimed only when the pointer is over the list.
int CComboBoxList::OnControlMouseMove(unsigned, CPoint point) {
    const int row = RowAt(point);
    if (row != hover_) {
        hover_ = row;
        UpdateControl(1, 0);
    }
    return rect_.PtInRect(point) ? 1 : 0;
}

int CComboBoxList::OnControlLButtonDown(unsigned, CPoint point) {
    if (!rect_.PtInRect(point)) {
        return 0;
    }
    // The row under the press itself: a press may come without a move before it.
    hover_ = RowAt(point);
    pressed_ = hover_;
    UpdateControl(1, 0);
    return 1;
}

// Reports the row where the press began, not the row under the release, and only when a press on a
// row is pending. A press inside the list but below the last row leaves pressed_ at -1, so nothing
// is sent. The row goes in wParam and the tag in lParam.
int CComboBoxList::OnControlLButtonUp(unsigned, CPoint) {
    if (pressed_ < 0) {
        return 0;
    }
    const int row = pressed_;
    pressed_ = -1;
    SendMessageW(NOTIFY_CLICK, static_cast<unsigned>(row), kComboChoiceTag);
    return 1;
}

// The wheel is ignored when all rows fit. Direction 1 moves the offset down by 20 pixels; any
// other direction moves it up.
int CComboBoxList::OnControlScroll(int, unsigned dir, CPoint) {
    if (GetItemCount() * kComboRowHeight <= rect_.Height()) {
        return 0;
    }
    const int step = kWheelLines * kLineStep;
    SetScrollOffset(0, GetScrollOffset().y + (dir == 1 ? step : -step));
    UpdateControl(1, 0);
    return 1;
}

// ---------------------------------------------------------------- CComboBoxWnd

void CComboBoxWnd::InitUI(CRect client) {
    // Builds the popup's list inset 4 and 6 from the left and top and 6 from the right and bottom
    // of the client area. The paint manager takes the unique_ptr; list_ is only a non-owning
    // pointer.
    SetLayeredWindow(1);
    EnableWndDrag(0);
    auto list = std::make_unique<CComboBoxList>(
        this, kComboListId, CRect(4, 6, client.Width() - 6, client.Height() - 6), textLeft_);
    list_ = static_cast<CComboBoxList*>(paintManager_.AddControl(1, std::move(list)));
}

// Handles only a click from the list. It forwards the same index and tag to the combo, then closes
// the popup, so the combo receives the choice before the window closes.
long CComboBoxWnd::OnMessage(unsigned id, unsigned code, unsigned wParam, long) {
    if (id != kComboListId || code != NOTIFY_CLICK) {
        return 0;
    }
    SendMessageToParent(NOTIFY_CLICK, wParam, kComboChoiceTag);
    CloseWindow();
    return 1;
}

LRESULT CComboBoxWnd::OnWindowMessage(unsigned msg, WPARAM wParam, LPARAM lParam) {
    // Losing activation and Escape both close the list without a choice.
    if ((msg == WM_NCACTIVATE && wParam == 0) || (msg == WM_KEYDOWN && wParam == VK_ESCAPE)) {
        CloseWindow();
    } else if (msg == WM_DESTROY) {
        // The list goes with the window, so the cached pointer is dropped before the combo is
        // told; GetList returns null from here on.
        list_ = nullptr;
        SendMessageToParent(kComboDropDownGone, 0, 0);
    }
    // Every message, handled or not, still goes on to the base popup.
    return MPopupWnd::OnWindowMessage(msg, wParam, lParam);
}

// ---------------------------------------------------------------- MComboBox

namespace {
// Values in field order: textLeft, textRight, dropLeft, dropRight, flips, listTextLeft. The first
// kind insets its text by 25 and 36 and its drop-down by 12 and 12, may open upward, and starts
// row text at 14.
const MComboBox::Geometry& FirstKind() {
    static const MComboBox::Geometry geometry{25, 36, 12, 12, true, 14};
    return geometry;
}
// The second kind insets its text by 15 and 35 and its drop-down by 8 and 9, never opens upward,
// and starts row text at 3.
const MComboBox::Geometry& SecondKind() {
    static const MComboBox::Geometry geometry{15, 35, 8, 9, false, 3};
    return geometry;
}
}  // namespace

// The first kind, with a default background image for its drop-down.
MComboBox::MComboBox(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MComboBox(parent, id, rect, visible, enabled, FirstKind(), L"img_combobox_bkg.png") {}

// A combo created disabled starts in the disabled look; otherwise it starts in the normal look.
MComboBox::MComboBox(MObject* parent, unsigned id, CRect rect, int visible, int enabled,
                     const Geometry& geometry, std::wstring backImage)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1),
      geometry_(geometry),
      state_(enabled ? BUTTON_STATE_NORMAL : BUTTON_STATE_DISABLED),
      backImage_(std::move(backImage)) {}

// The second kind has no background file, so its drop-down gets a background only through
// SetBackImage.
MComboBox2::MComboBox2(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MComboBox(parent, id, rect, visible, enabled, SecondKind(), L"") {}

// Clears the manager's open-drop-down record only if it still names this combo's window, so
// another combo's open popup is left alone.
void MComboBox::ForgetDropDown() {
    if (manager_ != nullptr && dropDown_ && manager_->GetOpenDropDown() == dropDown_.get()) {
        manager_->SetOpenDropDown(nullptr);
    }
}

MComboBox::~MComboBox() {
    // Runs first, while dropDown_ still holds the window the manager may name.
    ForgetDropDown();
    if (dropDown_) {
        // The window going away must not call back into a combo being destroyed.
        dropDown_->SetParent(nullptr);
        dropDown_.reset();
    }
}

// Draws four looks through DrawCachedLooks, chosen by state; while the drop-down is open, the
// pressed look is used whatever the pointer does. The frame image is taken from stateImages_ by
// the look's low two bits, and the title goes into the geometry's text rectangle.
void MComboBox::DrawControl(Canvas& dc, CRect) {
    DrawCachedLooks(
        dc, 4, open_ ? BUTTON_STATE_DOWN : state_,
        [this](Canvas& cache, int look, const CRect& slice) {
            if (const ImgResInfo* info = stateImages_[look & 3]; info != nullptr && info->image) {
                MRender::DrawImageFrame(cache, *info->image, slice, 0, 0, info->image->Width(),
                                        info->image->Height(), 12);
            }
            CRect text(slice.left + geometry_.textLeft, slice.top,
                       slice.right - geometry_.textRight, slice.bottom);
            // A rect from SetTextRect keeps only its horizontal span, measured from the slice's
            // left; the text always spans the slice's full height.
            if (!textRect_.IsRectEmpty()) {
                text = CRect(slice.left + textRect_.left, slice.top, slice.left + textRect_.right,
                             slice.bottom);
            }
            const std::wstring shown = GetControlTitle();
            if (!shown.empty()) {
                cache.DrawText(shown, text, GetGDIFont(),
                               look == BUTTON_STATE_DISABLED ? kDisabledText : textColors_[0],
                               AlignmentFormat() | DT_SINGLELINE | DT_END_ELLIPSIS);
            }
        });
}

// Repaints only when the state really changes.
void MComboBox::SetState(int state) {
    if (state != state_) {
        state_ = state;
        UpdateControl(0, 0);
    }
}

// Enabling always returns to the normal look, even when the pointer is over the control.
void MComboBox::SetControlEnabled(int enabled) {
    MControlFont::SetControlEnabled(enabled);
    SetState(enabled ? BUTTON_STATE_NORMAL : BUTTON_STATE_DISABLED);
}

// While the control is pressed, its look is held, so dragging out and back does not change it.
int MComboBox::OnControlMouseMove(unsigned, CPoint point) {
    const bool inside = rect_.PtInRect(point);
    if (enabled_ && state_ != BUTTON_STATE_DOWN) {
        SetState(inside ? BUTTON_STATE_HOVER : BUTTON_STATE_NORMAL);
    }
    return inside ? 1 : 0;
}

// A press only arms the control; the drop-down opens on the matching release.
int MComboBox::OnControlLButtonDown(unsigned, CPoint point) {
    if (!enabled_ || !rect_.PtInRect(point)) {
        return 0;
    }
    open_ = 0;
    SetState(BUTTON_STATE_DOWN);
    return 1;
}

// Opens the drop-down only when the release lands inside after a press on the control; a release
// outside falls back to normal. While enabled, the release is claimed either way.
int MComboBox::OnControlLButtonUp(unsigned, CPoint point) {
    if (!enabled_) {
        return 0;
    }
    const bool wasDown = state_ == BUTTON_STATE_DOWN;
    if (!rect_.PtInRect(point)) {
        SetState(BUTTON_STATE_NORMAL);
        return 1;
    }
    SetState(BUTTON_STATE_HOVER);
    if (wasDown) {
        OpenDropDown();
    }
    return 1;
}

// Anchors 8 pixels above the control's bottom-left corner, converted to screen coordinates when
// the window is known. The height fits at most five rows plus 12. For example, 3 items give 75 +
// 12 = 87 pixels, and 9 items are capped at 5 rows, giving 137.
CRect MComboBox::DropDownRect() const {
    CPoint anchor(rect_.left, rect_.bottom - 8);
    if (manager_ != nullptr && manager_->GetPaintWnd() != nullptr) {
        anchor = manager_->GetPaintWnd()->ClientToScreen(anchor);
    }
    const int rows = std::min(GetItemCount(), kComboMaxRows);
    const int listHeight = rows * kComboRowHeight;
    CRect drop(anchor.x + geometry_.dropLeft, anchor.y,
               anchor.x + rect_.Width() - geometry_.dropRight, anchor.y + listHeight + 12);
    // Only a geometry with flips set moves the drop-down. If its bottom comes within 30 pixels of
    // the work area's bottom, it moves up by the control's height plus the list height minus 3.
    // For example, a 30-pixel control with 3 rows moves it up 102 pixels.
    if (geometry_.flips) {
        const CRect work = CurrentPlatform().GetWorkArea(drop);
        if (drop.bottom > work.bottom - 30) {
            drop.OffsetRect(0, -(rect_.Height() + listHeight - 3));
        }
    }
    return drop;
}

// Each opening builds a new popup; any earlier one is detached and destroyed first, after the
// manager's record of it is cleared. The scroll-bar resources fall back to the manager's when none
// were set. If Create fails, the new window is discarded and the combo stays closed.
void MComboBox::OpenDropDown() {
    if (manager_ == nullptr || manager_->GetPaintWnd() == nullptr) {
        return;
    }
    ForgetDropDown();
    if (dropDown_) {
        dropDown_->SetParent(nullptr);
        dropDown_.reset();
    }
    auto drop = std::make_unique<CComboBoxWnd>(geometry_.listTextLeft);
    drop->SetParent(this);
    drop->SetScrollResID(scrollV_ != 0 ? scrollV_ : manager_->GetScrollVID(),
                         scrollH_ != 0 ? scrollH_ : manager_->GetScrollHID());
    drop->GetPaintManager().SetBackColor(RGB(56, 227, 237), RGB(50, 50, 50));
    if (drop->Create(manager_->GetPaintWnd(), L"ComboWnd", WS_POPUP, WS_EX_TOOLWINDOW,
                     DropDownRect()) == nullptr) {
        return;
    }
    // A background file takes precedence. The resource is tried only when no file was given or the
    // file failed to load, and frame mode is set only when one of them loaded.
    if ((!backImage_.empty() && drop->LoadBKImage(backImage_)) ||
        (backRes_ != 0 && drop->LoadBKImage(backRes_, backResType_))) {
        drop->SetBackMode(BACKMODE_FRAME, 6);
    }
    // The list receives the combo's font and a copy of the entries, so item changes made later do
    // not reach a list that is already open.
    if (CComboBoxList* list = drop->GetList()) {
        list->SetFont(face_, fontSize_, fontStyle_);
        list->SetItems(items_);
    }
    // From here the combo owns the window until the next opening or its own destruction.
    dropDown_ = std::move(drop);
    dropDown_->ShowWindow(SW_SHOW);
    manager_->SetOpenDropDown(dropDown_.get());
    open_ = 1;
    UpdateControl(0, 0);
}

void MComboBox::DropDownGone() {
    ForgetDropDown();
    open_ = 0;
    UpdateControl(0, 0);
}

// A choice from the drop-down selects the entry, then tells the owner with the index in wParam and
// lParam 0, unlike the list's tagged click. The open flag is cleared here as well, since the popup
// closes right after forwarding.
long MComboBox::OnMessage(unsigned id, unsigned code, unsigned wParam, long lParam) {
    if (code == NOTIFY_CLICK && lParam == kComboChoiceTag && id != 9) {
        const int index = static_cast<int>(wParam);
        SetCurSel(index);
        SendMessageW(NOTIFY_CLICK, wParam, 0);
        open_ = 0;
        UpdateControl(0, 0);
        return 1;
    }
    // The popup window was destroyed: clear the open flag and the manager's record.
    if (code == kComboDropDownGone) {
        DropDownGone();
        return 1;
    }
    return 0;
}

// Returns the index of the new entry, which is always the last one.
int MComboBox::AddItem(const std::wstring& text, long data, const std::wstring& icon, ARGB color) {
    items_.push_back({text, icon, color, data, {}});
    return static_cast<int>(items_.size()) - 1;
}

// An index of -1 appends, and an index inside the list inserts before that entry. Any other index,
// including one equal to the count, returns -1. On success the return is the new count minus 1,
// whichever position was filled.
int MComboBox::InsertItem(int index, const std::wstring& text, long data, const std::wstring& icon,
                          ARGB color) {
    const int count = static_cast<int>(items_.size());
    if (index == -1) {
        items_.push_back({text, icon, color, data, {}});
    } else if (index >= 0 && index < count) {
        items_.insert(items_.begin() + index, {text, icon, color, data, {}});
    } else {
        return -1;
    }
    return static_cast<int>(items_.size()) - 1;
}

int MComboBox::GetItemCount() const {
    return static_cast<int>(items_.size());
}

int MComboBox::SetItemData(int index, long data) {
    if (!ValidIndex(index)) {
        return 0;
    }
    items_[static_cast<std::size_t>(index)].data = data;
    return 1;
}

long MComboBox::GetItemData(int index) const {
    return ValidIndex(index) ? items_[static_cast<std::size_t>(index)].data : 0;
}

// Renaming the selected entry also updates the title on display.
int MComboBox::SetItemText(int index, const std::wstring& text) {
    if (!ValidIndex(index)) {
        return 0;
    }
    items_[static_cast<std::size_t>(index)].text = text;
    if (index == curSel_) {
        title_ = text;
    }
    UpdateControl(1, 0);
    return 1;
}

std::wstring MComboBox::GetItemText(int index) const {
    return ValidIndex(index) ? items_[static_cast<std::size_t>(index)].text : std::wstring();
}

// An index of -1 clears the selection and the title; an index out of range changes nothing and
// returns 0. The owner is not notified here; only a choice in the drop-down does that.
int MComboBox::SetCurSel(int index) {
    if (index == -1) {
        curSel_ = -1;
        title_.clear();
    } else if (ValidIndex(index)) {
        curSel_ = index;
        title_ = GetItemText(index);
    } else {
        return 0;
    }
    UpdateControl(1, 0);
    return 1;
}

long MComboBox::GetCurData() const {
    return curSel_ >= 0 ? GetItemData(curSel_) : 0;
}

// Linear search; when several entries share the same data, the first match wins.
int MComboBox::FindData(long data) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].data == data) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// When no entry has the data, returns 0 and keeps the current selection.
int MComboBox::SelectData(long data) {
    const int index = FindData(data);
    if (index < 0) {
        return 0;
    }
    SetCurSel(index);
    return 1;
}

int MComboBox::DeleteItem(int index) {
    if (!ValidIndex(index)) {
        return 0;
    }
    // The selection index and the shown text stay as they are; the owner re-selects.
    items_.erase(items_.begin() + index);
    return 1;
}

// Unlike DeleteItem, this also clears the selection and the title.
int MComboBox::DelAllItems() {
    items_.clear();
    curSel_ = -1;
    title_.clear();
    UpdateControl(1, 0);
    return 1;
}

void MComboBox::SetBackImage(const std::wstring& file) {
    backImage_ = file;
}

// Clearing the file name makes OpenDropDown try the resource, since a file would take precedence.
void MComboBox::SetBackImage(unsigned resId, const std::wstring& type) {
    backImage_.clear();
    backRes_ = resId;
    backResType_ = type;
}

// Registers the file with the paint manager and returns 0 when there is no manager or registration
// returns null. The public setters pass states 0 to 3.
int MComboBox::SetDropImage(int state, const std::wstring& file) {
    ImgResInfo* info = manager_ != nullptr ? manager_->AddImgResInfo(file, 1) : nullptr;
    if (info == nullptr) {
        return 0;
    }
    dropImages_[state] = info;
    return 1;
}

void MComboBox::SetShowModeMID(int left, int top, int right, int bottom) {
    margins_[0] = left;
    margins_[1] = top;
    margins_[2] = right;
    margins_[3] = bottom;
}

}  // namespace Tessera
