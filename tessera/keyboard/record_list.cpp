/*
 * Lists recorded macro steps, each holding a text, a kind, a value and a delay. Each line shows an
 * icon chosen by kind, then the text and the delay in fixed columns. Edits go through indices
 * checked by ItemAt. UpdateDelayTime only touches the last record. A left release reports
 * NOTIFY_CLICK with the line under the pointer.
 */
#include "tessera/keyboard/record_list.h"

#include <utility>

namespace Tessera {

namespace {
constexpr unsigned kLineText = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
}

CRecordList::CRecordList(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MItemLineList(parent, id, rect, visible, enabled, kDefaultItemHeight) {}

int CRecordList::AddString(const std::wstring& text, int kind, int value, int delay) {
    return InsertString(-1, text, kind, value, delay);
}

int CRecordList::InsertString(int pos, const std::wstring& text, int kind, int value, int delay) {
    auto item = std::make_unique<RecordItem>();
    item->text = text;
    item->kind = kind;
    item->value = value;
    item->delay = delay;
    return InsertItem(pos, std::move(item));
}

// Only the last record's delay changes; an empty list returns false.
bool CRecordList::UpdateDelayTime(int delay) {
    if (items_.empty()) {
        return false;
    }
    items_.back()->delay = delay;
    UpdateControl(1, 0);
    return true;
}

bool CRecordList::GetRecordInfo(int index, std::wstring& text, int& kind, int& value, int& delay) {
    const RecordItem* item = ItemAt(index);
    if (item == nullptr) {
        return false;
    }
    text = item->text;
    kind = item->kind;
    value = item->value;
    delay = item->delay;
    return true;
}

void CRecordList::SetRecordInfo(int index, const std::wstring& text, int kind, int value,
                                int delay) {
    RecordItem* item = ItemAt(index);
    if (item == nullptr) {
        return;
    }
    item->text = text;
    item->kind = kind;
    item->value = value;
    item->delay = delay;
    UpdateControl(1, 0);
}

std::vector<RecordItem*> CRecordList::GetRecordItems() {
    return ItemPointers();
}

// Equal or out-of-range indices do nothing. There is no repaint, and sel_ stays on the position,
// not on the record.
void CRecordList::SwapItem(int a, int b) {
    if (a == b || ItemAt(a) == nullptr || ItemAt(b) == nullptr) {
        return;
    }
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
}

int CRecordList::OnControlLButtonUp(unsigned, CPoint point) {
    int line = -1;
    if (!PointedLine(point, line)) {
        return 0;
    }
    // Below the last line, line is -1 and is sent as an unsigned value.
    SendMessageW(NOTIFY_CLICK, static_cast<unsigned>(line), 0);
    return 1;
}

void CRecordList::DrawLine(Canvas& dc, int index, const CRect& line, bool lit) {
    RecordItem& item = *items_[static_cast<std::size_t>(index)];
    item.rect = line;
    if (lit) {
        dc.FillRect(line, kLitFill);
    }
    if (images_ != nullptr) {
        const CRect iconCell(line.left, line.top, line.left + kIconColumn, line.bottom);
        // Icon 0 is used for key-down records and icon 1 for every other kind; the last argument
        // picks the lit variant.
        images_->DrawItemIcon(dc, iconCell, item.kind == kRecordKindKeyDown ? 0 : 1, lit ? 1 : 0);
    }
    const ARGB text = lit ? kLitText : kNormalText;
    // Text and delay columns sit at fixed x 60..160 and 160..235 whatever the line width.
    dc.DrawText(item.text, CRect(60, line.top + 20, 160, line.top + 40), GetGDIFont(), text,
                kLineText);
    dc.DrawText(std::to_wstring(item.delay), CRect(160, line.top + 20, 235, line.top + 40),
                GetGDIFont(), text, kLineText);
}

}  // namespace Tessera
