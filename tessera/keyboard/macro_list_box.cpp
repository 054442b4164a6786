/*
 * Keeps macro records (text, link count, data value) and draws each as two text rows plus an
 * optional "more" button cut from a strip of image frames. Lookups by data value stop at the first
 * match. The button's hover and pressed states live in moreHover_ and morePressed_ beside the
 * base's hover and selection, and are dropped together with them when lines are removed. A press
 * on the button selects the line and sends NOTIFY_SUBDOWN instead of NOTIFY_DOWN, and the left
 * release only clears the pressed look.
 */
#include "tessera/keyboard/macro_list_box.h"

#include <algorithm>

#include "tessera/core/manager.h"

namespace Tessera {

namespace {
// Single line, vertically centred, ending in an ellipsis when it does not fit.
constexpr unsigned kLineText = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
constexpr int kLinkFontSize = 20;
}  // namespace

MacroListBox::MacroListBox(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MItemLineList(parent, id, rect, visible, enabled, kDefaultItemHeight) {}

int MacroListBox::AddString(const std::wstring& text, int linkCount, long data) {
    return InsertString(-1, text, linkCount, data);
}

int MacroListBox::InsertString(int pos, const std::wstring& text, int linkCount, long data) {
    auto item = std::make_unique<MacroListItem>();
    item->text = text;
    item->linkCount = linkCount;
    item->data = data;
    return InsertItem(pos, std::move(item));
}

// Counts change without a repaint; the caller redraws.
void MacroListBox::ResetLinkCount() {
    for (auto& item : items_) {
        item->linkCount = 0;
    }
}

// Only the first record with this data value is updated; an unknown value changes nothing and
// nothing is repainted.
void MacroListBox::SetLinkCount(long data, int count) {
    for (auto& item : items_) {
        if (item->data == data) {
            item->linkCount = count;
            return;
        }
    }
}

void MacroListBox::SetItemData(int index, long data) {
    if (MacroListItem* item = ItemAt(index)) {
        item->data = data;
    }
}

// An index out of range also gives 0, so it cannot be told apart from a stored 0.
long MacroListBox::GetItemData(int index) {
    const MacroListItem* item = ItemAt(index);
    return item != nullptr ? item->data : 0;
}

void MacroListBox::ModifyItemString(int index, const std::wstring& text) {
    MacroListItem* item = ItemAt(index);
    if (item == nullptr) {
        return;
    }
    item->text = text;
    UpdateControl(1, 0);
}

std::wstring MacroListBox::GetItemText(int index) {
    const MacroListItem* item = ItemAt(index);
    return item != nullptr ? item->text : std::wstring();
}

int MacroListBox::GetLinkCount(int index) {
    const MacroListItem* item = ItemAt(index);
    return item != nullptr ? item->linkCount : 0;
}

// Exact, case-sensitive comparison; returns the first match.
int MacroListBox::FindString(const std::wstring& text) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->text == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int MacroListBox::FindItemData(long data) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->data == data) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Unknown data leaves the selection as it is.
void MacroListBox::SetCurData(long data) {
    const int index = FindItemData(data);
    if (index >= 0) {
        SetCurSel(index);
    }
}

void MacroListBox::ForgetPointedLines() {
    ClearHoverAndSelection();
    // The button indices are dropped as well, since they could now name a removed or shifted line.
    moreHover_ = morePressed_ = -1;
}

// Line-relative rectangle; it is empty without a strip so that PtInRect never matches it. Example:
// content width 300 and frame width 40 give x 245..285 from y 38 down.
CRect MacroListBox::MoreButtonRect() const {
    if (strip_ == nullptr || frameWidth_ <= 0) {
        return {};
    }
    const int x = ContentWidth() - frameWidth_ - 15;
    return {x, 38, x + frameWidth_, 38 + frameHeight_};
}

bool MacroListBox::TrackLineDetail(int index, CPoint inLine) {
    // inLine is line-relative, the same coordinates MoreButtonRect uses.
    const int onMore = index >= 0 && MoreButtonRect().PtInRect(inLine) ? index : -1;
    const bool changed = onMore != moreHover_;
    moreHover_ = onMore;
    return changed;
}

void MacroListBox::OnLinePressed(int index, CPoint inLine) {
    if (index >= 0 && MoreButtonRect().PtInRect(inLine)) {
        // The menu the owner opens acts on the selected macro: select the line whose
        // button was pressed before telling the owner.
        morePressed_ = index;
        moreHover_ = index;
        sel_ = index;
        UpdateControl(1, 0);
        // The line index is passed in both message parameters.
        SendMessageW(NOTIFY_SUBDOWN, static_cast<unsigned>(index), index);
        return;
    }
    MLineList::OnLinePressed(index, inLine);
}

int MacroListBox::OnControlLButtonUp(unsigned, CPoint) {
    if (morePressed_ != -1) {
        morePressed_ = -1;
        UpdateControl(1, 0);
    }
    // Returns 0, so the release is not claimed by this list.
    return 0;
}

void MacroListBox::DrawLine(Canvas& dc, int index, const CRect& line, bool lit) {
    MacroListItem& item = *items_[static_cast<std::size_t>(index)];
    // item.rect receives cache coordinates, not window coordinates.
    item.rect = line;
    if (lit) {
        dc.FillRect(line, kLitFill);
    }
    const ARGB text = lit ? kLitText : kNormalText;
    const int w = line.Width();
    dc.DrawText(item.text, CRect(10, line.top + 15, w - 10, line.top + 35), GetGDIFont(), text,
                kLineText);
    // The second row shows the link count followed by linkDesc_.
    const std::wstring links = std::to_wstring(item.linkCount) + L" " + linkDesc_;
    // Room for Thai marks above and below the small font.
    dc.DrawText(links, CRect(10, line.top + 36, w - 10, line.top + 62),
                FontSpec{Manager::GetFontName(), kLinkFontSize, kFontStyleRegular}, text,
                kLineText);
    if (strip_ != nullptr && strip_->get() != nullptr && frameWidth_ > 0) {
        // Lit lines show the hover look; a held button its pressed look.
        int frame = 0;
        // Frame 0 is normal, 1 is hover and 2 is pressed.
        if (!lit && morePressed_ == index) {
            frame = 2;
        } else if (lit || moreHover_ == index) {
            frame = 1;
        }
        // The clamp lets a strip with fewer frames reuse its last one. Example: with frameCount_
        // 2, a pressed button draws frame 1.
        frame = std::min(frame, frameCount_ - 1);
        CRect button = MoreButtonRect();
        // The button rectangle is moved to the line's row in the cache.
        button.OffsetRect(0, line.top);
        dc.DrawImage(*strip_->get(), button,
                     CRect(frame * frameWidth_, 0, (frame + 1) * frameWidth_, frameHeight_));
    }
}

}  // namespace Tessera
