/*
 * Implements the shared base of the scrolling line lists: it turns pointer positions into line
 * indices through the vertical scroll offset, paints the visible lines into an off-screen cache,
 * and turns mouse events into hover, selection and notifications. A derived list supplies
 * LineCount, DrawLine and optionally TrackLineDetail and OnLinePressed, and must call LinesChanged
 * whenever the line count changes so that the virtual height (count × itemHeight_) matches the
 * lines. hover_ and sel_ are line indices, with -1 meaning none.
 */
#include "tessera/keyboard/line_list.h"

#include <algorithm>

#include "tessera/platform/text_fit_log.h"

namespace Tessera {

// The item height is clamped to at least 1 because LineAt and DrawControl divide by it.
MLineList::MLineList(MObject* parent, unsigned id, CRect rect, int visible, int enabled,
                     int itemHeight)
    : MPanel(parent, id, rect, L"", visible, enabled), itemHeight_(std::max(itemHeight, 1)) {
    SetDblClk(1);
}

void MLineList::SetItemHeight(int height) {
    // The virtual height depends on the item height, so the scroll range is rebuilt through
    // LinesChanged.
    itemHeight_ = std::max(height, 1);
    LinesChanged();
}

int MLineList::SetCurSel(int index) {
    // -1 is accepted here so a caller can clear the selection.
    if (index < -1 || index >= LineCount()) {
        return 0;
    }
    if (index != sel_) {
        sel_ = index;
        UpdateControl(1, 0);
    }
    return 1;
}

void MLineList::Select(int index) {
    if (index != sel_) {
        sel_ = index;
        UpdateControl(1, 0);
    }
}

int MLineList::GetItemCount() {
    return LineCount();
}

CRect MLineList::GetItemRect(int index) {
    if (index < 0 || index >= LineCount()) {
        return {};
    }
    // Window y of the line at the current scroll. Example: top 100, index 3, height 70, offset 50
    // gives 100 + 210 − 50 = 260. A line scrolled away lies outside rect_.
    const int top = rect_.top + index * itemHeight_ - GetScrollOffset().y;
    return {rect_.left, top, rect_.left + ContentWidth(), top + itemHeight_};
}

void MLineList::LinesChanged() {
    // Width 0 means the list only scrolls vertically.
    SetVirtualSize(0, LineCount() * itemHeight_);
    UpdateControl(1, 0);
}

void MLineList::SetControlRect(CRect rect) {
    MPanel::SetControlRect(rect);
    SetVirtualSize(0, GetVirtualSize().cy);
}

int MLineList::ContentWidth() const {
    const MScrollBar* bar = GetVScrollBar();
    // The scroll bar's width is subtracted only while the bar is visible.
    const int barWidth = bar != nullptr && bar->IsVisible() ? bar->GetRect().Width() : 0;
    return std::max(rect_.Width() - barWidth, 0);
}

int MLineList::LineAt(CPoint point, CPoint* inLine) const {
    // Points over the scroll bar count as no line.
    if (!rect_.PtInRect(point) || point.x >= rect_.left + ContentWidth()) {
        return -1;
    }
    // y is in content coordinates. Example: pointer 30 px below the top, offset 100, height 70
    // gives y = 130, index 1, and 60 px into that line.
    const int y = point.y - rect_.top + GetScrollOffset().y;
    const int index = y / itemHeight_;
    if (y < 0 || index >= LineCount()) {
        return -1;
    }
    if (inLine != nullptr) {
        *inLine = {point.x - rect_.left, y - index * itemHeight_};
    }
    return index;
}

// ---- drawing ----

void MLineList::DrawControl(Canvas& dc, CRect) {
    const int width = rect_.Width();
    const int view = rect_.Height();
    if (width <= 0 || view <= 0) {
        return;
    }
    const int n = LineCount();
    const int h = itemHeight_;
    const int offset = GetScrollOffset().y;
    // Example: view 200, offset 100, height 70 gives first 1 and last min(n−1, 4). The cache is
    // then max(200, 280) = 280 px high, and the copy below starts 30 px into it.
    const int first = std::max(0, offset / h);
    // The outer max keeps last at 0 for an empty list; the loop's i < n test then draws nothing.
    const int last = std::max(0, std::min(n - 1, (view + offset) / h));
    const int cacheHeight = std::max(view, (last - first + 1) * h);
    // The cache is redrawn only when update_ is set or its size changed; otherwise the previous
    // cache is reused.
    if (!update_ || cache_.Width() != width || cache_.Height() != cacheHeight) {
        Surface& cache = UpdateMemDC(dc, width, cacheHeight);
        cache.Fill(cache.Bounds(), 0xFFFFFFFFu);
        CopyWindowPixels(dc, cache, 0, 0);
        Canvas c(cache);
        const int lineWidth = ContentWidth();
        for (int i = first; i <= last && i < n; ++i) {
            const int r = i - first;
            const CRect line(0, r * h, lineWidth, (r + 1) * h);
            // The line is clipped so a derived DrawLine cannot paint into its neighbours.
            c.PushClip(line);
            // The cache holds lines, not the control: each line bounds its own texts.
            const TextBoundsScope bounds(line);
            DrawLine(c, i, line, i == hover_ || i == sel_);
            c.PopClip();
        }
        c.Flush();
    }
    // This is the offset of the scroll position inside the cache, whose row 0 is line `first`.
    const int from = offset - first * h;
    dc.DrawSurface(cache_, CRect(0, from, width, from + view), rect_.left, rect_.top, 255, true);
}

// ---- mouse ----

int MLineList::OnControlMouseMove(unsigned, CPoint point) {
    if (!enabled_) {
        return 0;
    }
    CPoint inLine(-1, -1);
    const int line = LineAt(point, &inLine);
    bool changed = line != hover_;
    hover_ = line;
    // TrackLineDetail comes first in the || so it runs on every move, even when the line already
    // changed.
    changed = TrackLineDetail(line, inLine) || changed;
    if (changed) {
        UpdateControl(1, 0);
    }
    // The move is claimed only while the pointer is inside the control.
    return rect_.PtInRect(point) ? 1 : 0;
}

void MLineList::OnLinePressed(int index, CPoint) {
    Select(index);
    SendMessageW(NOTIFY_DOWN, static_cast<unsigned>(index), 0);
}

bool MLineList::PointedLine(CPoint point, int& line, CPoint* inLine) {
    if (!enabled_ || !rect_.PtInRect(point)) {
        return false;
    }
    if (LineCount() == 0) {
        return false;  // an empty list ignores the mouse
    }
    // This can be -1 for a point inside the control but below the last line; the method still
    // returns true.
    line = LineAt(point, inLine);
    return true;
}

int MLineList::OnControlLButtonDown(unsigned, CPoint point) {
    int line = -1;
    CPoint inLine(-1, -1);
    if (!PointedLine(point, line, &inLine)) {
        return 0;
    }
    // hover_ is set before the press is handled so the pressed line is drawn lit.
    hover_ = line;
    OnLinePressed(line, inLine);
    return 1;
}

int MLineList::OnControlLButtonDblClk(unsigned, CPoint point) {
    int line = -1;
    if (!PointedLine(point, line)) {
        return 0;
    }
    Select(line);
    // A double click below the last line clears the selection and sends -1 as an unsigned value.
    SendMessageW(NOTIFY_DBLCLK, static_cast<unsigned>(sel_), 0);
    return 1;
}

int MLineList::OnControlRButtonUp(unsigned, CPoint point) {
    int line = -1;
    if (!PointedLine(point, line)) {
        return 0;
    }
    // Below the last line: the selection goes and nothing is reported.
    Select(line);
    if (line >= 0) {
        SendMessageW(NOTIFY_RCLICK, static_cast<unsigned>(sel_), 0);
    }
    return 1;
}

int MLineList::OnControlScroll(int, unsigned dir, CPoint) {
    // The wheel is ignored when all lines fit in the view.
    if (!enabled_ || GetVirtualSize().cy <= rect_.Height()) {
        return 0;
    }
    const CPoint before = GetScrollOffset();
    // A non-zero dir moves the content down by kWheelStep pixels, and zero moves it up.
    SetScrollOffset(0, before.y + (dir ? kWheelStep : -kWheelStep));
    return 1;
}

}  // namespace Tessera
