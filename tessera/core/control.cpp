/*
 * Base for every node in the control tree: it owns its children in two lists, paints them and
 * routes mouse, key, scroll and timer input down to them. Layer 0 children (areas_) paint before
 * the control's own DrawControl and get no input from this routing; layer 1 children (controls_)
 * paint after it and do receive input. hoverChild_ remembers the child in controls_ that took the
 * last move or press, so later moves, the release and double clicks go straight to it. Both lists
 * are guarded by ControlsLock, which is recursive because a walk holds it while children lock it
 * again. Changes report upward through the parent's OnControlUpdate.
 */
#include "tessera/core/control.h"

#include <algorithm>

#include "tessera/core/paint_manager.h"
#include "tessera/platform/text_fit_log.h"

namespace Tessera {

MControl::MControl(MObject* parent, unsigned id, CRect rect, int visible, int enabled, int response)
    : parent_(parent),
      id_(id),
      rect_(rect),
      visible_(visible),
      enabled_(enabled),
      response_(response) {}

MControl::~MControl() {
    // Children go first, while this control is still whole.
    RemoveAllControl();
    if (manager_ != nullptr) {
        manager_->ForgetControl(this);
    }
}

// Empty hook; SetManager calls it only after the manager has reached every child.
void MControl::InitControl(PaintManager*) {}

std::recursive_mutex& MControl::ControlsLock() {
    // The lock changes when a manager is attached, so callers take it fresh each time rather than
    // keeping a reference.
    return manager_ != nullptr ? manager_->TreeLock() : ownLock_;
}

// A hidden control never contains a point, so hit tests skip it.
int MControl::PtInRect(CPoint point) {
    return visible_ && rect_.PtInRect(point) ? 1 : 0;
}

int MControl::DrawSubControls(Canvas& dc, CRect clip) {
    // Children paint in list order, so a later child covers an earlier one; ChildAt relies on this
    // by picking the last hit.
    std::lock_guard lock(ControlsLock());
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i]->IsVisible()) {
            controls_[i]->Draw(dc, clip);
        }
    }
    return 1;
}

void MControl::SetUpdate(int update, unsigned long color) {
    update_ = update;
    auto forward = [&](ControlList& list, std::recursive_mutex& mutex) {
        std::lock_guard lock(mutex);
        for (auto& child : list) {
            // Only children overlapping this control's rectangle are marked, in both layers, and
            // each passes the flag on to its own overlapping children.
            if (child->GetRect().Intersects(rect_)) {
                child->SetUpdate(update, color);
            }
        }
    };
    forward(areas_, ControlsLock());
    forward(controls_, ControlsLock());
}

int MControl::SetControlFocus(int focus) {
    focused_ = focus;
    // Clearing focus runs down the chain of focused children so no descendant stays focused under
    // an unfocused parent; setting focus touches only this node.
    if (!focus) {
        std::lock_guard lock(ControlsLock());
        for (auto& child : controls_) {
            if (child->IsFocused()) {
                child->SetControlFocus(0);
            }
        }
    }
    return 0;
}

int MControl::OnControlSetCursor(unsigned, CPoint point) {
    // Only a cursor chosen through SetCursorEx is applied; with kDefault, or outside the
    // rectangle, 0 is returned and the cursor is left alone.
    if (cursor_ == CursorKind::kDefault || !rect_.PtInRect(point) || manager_ == nullptr ||
        manager_->GetPaintWnd() == nullptr) {
        return 0;
    }
    manager_->SetCursor(cursor_);
    return 1;
}

int MControl::OnControlKeyDown(unsigned vk, unsigned, unsigned modifier) {
    // A hot key of 0 means none; otherwise both the key and the exact modifier value must match.
    return hotKey_ != 0 && static_cast<unsigned>(hotKey_) == vk &&
                   static_cast<unsigned>(hotKeyModifier_) == modifier
               ? 1
               : 0;
}

void MControl::InvalidateRect(const CRect* rect, int) {
    if (manager_ == nullptr) {
        return;
    }
    // A layered manager is invalidated as a whole; otherwise only the given rectangle, or this
    // control's own when null.
    if (manager_->IsLayered()) {
        manager_->Invalidate();
    } else {
        manager_->InvalidateRect(rect != nullptr ? *rect : rect_);
    }
}

void MControl::SetRect(CRect rect) {
    const CRect old = rect_;
    SetControlRect(rect);
    if (visible_ && parent_ != nullptr) {
        // The union covers both the vacated area and the new one: moving (0,0,10,10) to
        // (5,5,20,20) repaints (0,0,20,20).
        parent_->OnControlUpdate(CRect::Union(old, rect_), 1, this);
    }
}

void MControl::SetManager(PaintManager* manager) {
    // manager_ is set first so ControlsLock below already returns the new manager's lock; children
    // already on this manager are skipped, and InitControl runs only after the whole subtree is
    // attached.
    manager_ = manager;
    auto pass = [&](ControlList& list, std::recursive_mutex& mutex) {
        std::lock_guard lock(mutex);
        for (auto& child : list) {
            if (child->GetManager() != manager) {
                child->SetManager(manager);
            }
        }
    };
    pass(areas_, ControlsLock());
    pass(controls_, ControlsLock());
    InitControl(manager);
}

void MControl::SetVisible(int visible) {
    SetVisible(visible, 1);
}

void MControl::SetVisible(int visible, int repaint) {
    // Truth values are compared, so 1 and 2 count as the same state and cause no repaint.
    if ((visible != 0) == (visible_ != 0)) {
        return;
    }
    SetControlVisible(visible);
    if (!visible && manager_ != nullptr) {
        // A hidden control keeps no mouse or focus (its timers stay).
        manager_->ReleaseInput(this);
    }
    if (repaint && parent_ != nullptr) {
        parent_->OnControlUpdate(rect_, 1, this);
    }
}

void MControl::SetEnabled(int enabled) {
    if ((enabled != 0) == (enabled_ != 0)) {
        return;
    }
    SetControlEnabled(enabled);
    if (visible_ && parent_ != nullptr) {
        parent_->OnControlUpdate(rect_, 1, this);
    }
}

int MControl::IsParentVisible() const {
    // Without a parent the control counts as not shown; a dialog parent or an owner that is not an
    // MControl ends the walk as shown, otherwise every ancestor control must be visible.
    if (parent_ == nullptr) {
        return 0;
    }
    if (parent_->IsClass(L"MDialog")) {
        return 1;
    }
    auto* parentControl = dynamic_cast<const MControl*>(parent_);
    if (parentControl == nullptr) {
        // Another kind of owner (a popup or menu window) shows its controls.
        return 1;
    }
    return parentControl->IsVisible() && parentControl->IsParentVisible() ? 1 : 0;
}

int MControl::IsFocusControl() const {
    return manager_ != nullptr && manager_->GetFocusControl() == this ? 1 : 0;
}

// A hidden control reports nothing unless force is set; invalidate is passed on to the parent
// unchanged.
void MControl::UpdateControl(int invalidate, int force) {
    if ((visible_ || force) && parent_ != nullptr) {
        parent_->OnControlUpdate(rect_, invalidate, this);
    }
}

void MControl::UpdateControl(CRect rect, int force, int invalidate) {
    if ((visible_ || force) && parent_ != nullptr) {
        parent_->OnControlUpdate(rect, invalidate, this);
    }
}

void MControl::UpdateAControl(int keep, int force) {
    // keep 1 clears animate_ and keep 0 sets it; the update then passes invalidate 0.
    animate_ = keep ? 0 : 1;
    UpdateControl(0, force);
}

void MControl::SetTooltip(const std::wstring& text, CRect rect) {
    if (manager_ == nullptr) {
        return;
    }
    manager_->SetTooltip(text, rect);
    // The id lets OnMouseMove see that this control's tooltip is already up and not set it again;
    // ClearTooltip resets it to 0.
    manager_->SetTooltipCtrlID(static_cast<int>(id_));
}

void MControl::ClearTooltip() {
    if (manager_ == nullptr) {
        return;
    }
    manager_->ClearTooltip();
    manager_->SetTooltipCtrlID(0);
}

long MControl::SetCursorEx(const std::wstring& name) {
    // A name not in the table leaves cursor_ unchanged; the result is always 0.
    static const struct {
        const wchar_t* name;
        CursorKind cursor;
    } kCursors[] = {{L"arrow", CursorKind::kArrow},   {L"wait", CursorKind::kWait},
                    {L"cross", CursorKind::kCross},   {L"sizewe", CursorKind::kSizeWE},
                    {L"sizens", CursorKind::kSizeNS}, {L"hand", CursorKind::kHand},
                    {L"help", CursorKind::kHelp}};
    for (const auto& entry : kCursors) {
        if (name == entry.name) {
            cursor_ = entry.cursor;
            break;
        }
    }
    return 0;
}

MControl* MControl::AddChild(unsigned layer, std::unique_ptr<MControl> child) {
    // A null child or a layer above 1 adds nothing and returns null, and the rejected child is
    // destroyed with the argument.
    if (!child || layer > 1) {
        return nullptr;
    }
    MControl* raw = child.get();
    // The parent is set before the child enters a list and the manager is passed after the lock is
    // released; the returned pointer does not own the child, the list does.
    raw->SetParent(this);
    if (layer == 0) {
        std::lock_guard lock(ControlsLock());
        areas_.push_back(std::move(child));
    } else {
        std::lock_guard lock(ControlsLock());
        controls_.push_back(std::move(child));
    }
    if (manager_ != nullptr) {
        raw->SetManager(manager_);
    }
    return raw;
}

MControl* MControl::FindInList(const ControlList& list, std::recursive_mutex& mutex, unsigned id) {
    std::lock_guard lock(mutex);
    // Depth first, each child before its own subtree, so with duplicate ids the first match in
    // that order wins.
    for (const auto& child : list) {
        if (child->GetControlID() == id) {
            return child.get();
        }
        if (MControl* found = child->GetControl(id)) {
            return found;
        }
    }
    return nullptr;
}

MControl* MControl::GetControl(unsigned id) {
    // controls_ and their subtrees are searched before areas_.
    if (MControl* found = FindInList(controls_, ControlsLock(), id)) {
        return found;
    }
    return FindInList(areas_, ControlsLock(), id);
}

void MControl::RemoveControl(MControl* control) {
    if (control == nullptr) {
        return;
    }
    if (manager_ != nullptr && manager_->GetFocusControl() == control) {
        control->SetControlFocus(0);
        manager_->SetFocusControl(nullptr);
    }
    // Ownership moves to doomed; the control is destroyed only after hoverChild_ is cleared, so no
    // hover pointer to it remains.
    std::unique_ptr<MControl> doomed = DetachFromList(controls_, ControlsLock(), control);
    if (!doomed) {
        return;
    }
    ForgetDescendant(control);
    doomed.reset();
}

std::unique_ptr<MControl> MControl::DetachFromList(ControlList& list, std::recursive_mutex& mutex,
                                                   MControl* control) {
    std::lock_guard lock(mutex);
    auto it = std::find_if(list.begin(), list.end(),
                           [control](const auto& c) { return c.get() == control; });
    if (it == list.end()) {
        return nullptr;
    }
    std::unique_ptr<MControl> detached = std::move(*it);
    list.erase(it);
    return detached;
}

void MControl::RemoveAllControl() {
    // The lists are swapped out under the lock and destroyed after it is released, so child
    // destructors run outside it; hoverChild_ is cleared before any child dies.
    ControlList areas;
    ControlList controls;
    {
        std::lock_guard lock(ControlsLock());
        areas.swap(areas_);
    }
    {
        std::lock_guard lock(ControlsLock());
        controls.swap(controls_);
    }
    hoverChild_ = nullptr;
    areas.clear();
    controls.clear();
}

void MControl::ForgetDescendant(MControl* control) {
    if (hoverChild_ == control) {
        hoverChild_ = nullptr;
    }
}

// With start 100 and end 300: kind 0, value 20 gives 120, or 280 from the end; kind 1, value 10
// gives 210 or 190 around the centre 200; kind 2, value 50 gives 200 and 150 is capped at 300. Any
// other kind gives 0.
float MControl::PositionItem2Value(const M_POSITION_ITEM& item, float start, float end) {
    switch (item.kind) {
        case 0:
            return item.fromEnd ? end - item.value : start + item.value;
        case 1: {
            const float centre = (start + end) / 2;
            return item.fromEnd ? centre - item.value : centre + item.value;
        }
        case 2:
            return std::min(start + (end - start) * item.value / 100.0f, end);
        default:
            return 0;
    }
}

void MControl::AddMTimer() {
    if (manager_ != nullptr) {
        manager_->AddMTimer(this);
    }
}

long MControl::SendMessageW(unsigned code, unsigned wParam, long lParam) {
    // Reports to the parent with this control's id; without a parent nothing is sent and 0 is
    // returned.
    return parent_ != nullptr ? parent_->OnBaseMessage(id_, code, wParam, lParam) : 0;
}

void MControl::Draw(Canvas& dc, CRect clip) {
    // Skipped when hidden or outside the clip; otherwise areas_ paint first, then the control
    // itself, then controls_.
    if (!visible_ || !rect_.Intersects(clip)) {
        return;
    }
    {
        std::lock_guard lock(ControlsLock());
        for (std::size_t i = 0; i < areas_.size(); ++i) {
            areas_[i]->Draw(dc, clip);
        }
    }
    {
        // The scope covers only DrawControl and ends before the children draw.
        const TextBoundsScope bounds(rect_);
        DrawControl(dc, clip);
    }
    DrawSubControls(dc, clip);
}

Surface& MControl::UpdateMemDC(Canvas&, int cx, int cy) {
    cache_.Resize(cx, cy);
    // update_ is set so the cache is redrawn after the resize; UpdateAnimateDC sets no such flag.
    update_ = 1;
    return cache_;
}

Surface& MControl::UpdateAnimateDC(Canvas&, int cx, int cy) {
    animateCache_.Resize(cx, cy);
    return animateCache_;
}

void MControl::CopyWindowPixels(Canvas& dc, Surface& dst, int dstX, int dstY) const {
    // Pending drawing is flushed so the copy sees it; the rectangle is moved by the canvas origin
    // into surface coordinates, so rect (10,20,...) with origin (100,50) is read from (110,70).
    dc.Flush();
    const CPoint origin = dc.GetOrigin();
    CRect src = rect_;
    src.OffsetRect(origin.x, origin.y);
    dst.CopyFrom(dc.GetSurface(), src, dstX, dstY);
}

// ---- input routing ----

CPoint MControl::ChildPoint(const MControl& child, CPoint unshifted, CPoint shifted) const {
    // A panel's own scroll bars (ids 1 and 2) do not scroll with the content.
    return child.GetControlID() == 1 || child.GetControlID() == 2 ? unshifted : shifted;
}

int MControl::OnMouseMove(unsigned flags, CPoint point) {
    if (!visible_ || !response_) {
        return 0;
    }
    const CPoint unshifted = point;
    CPoint shifted = point;
    // OnMousePointChange may change this copy; children other than ids 1 and 2 receive the changed
    // point, while this control's own handlers get the original.
    OnMousePointChange(shifted);
    MControl* const hadHover = hoverChild_;
    // A hover child that still contains the point and accepts it gets the move alone, without the
    // other children or this control's handler.
    if (hoverChild_ != nullptr) {
        MControl* child = hoverChild_;
        const CPoint p = ChildPoint(*child, unshifted, shifted);
        if (child->PtInRect(p) && child->OnCheckMouseResponse(flags, p)) {
            return child->OnMouseMove(flags, p);
        }
        if (pressed_) {
            // A press keeps the mouse with the child until the release.
            return child->OnMouseMove(flags, p);
        }
    }
    // The hover child lost the point, or there was none: this control handles the move itself,
    // then looks for a new hover child.
    hoverChild_ = nullptr;
    if (!tooltip_.empty() && PtInRect(point) && OnCheckMouseResponse(flags, point) &&
        manager_ != nullptr && manager_->GetTooltipCtrlID() != static_cast<int>(id_)) {
        SetTooltip(tooltip_, rect_);
    }
    OnControlSetCursor(flags, point);
    int result = OnControlMouseMove(flags, point);
    // A press that landed on this control itself keeps children from taking hover until the
    // release.
    if (pressed_) {
        return result;
    }
    {
        std::lock_guard lock(ControlsLock());
        // Every child sees the move, so each can clear its own hover state; the last one that
        // claims it and contains the point becomes hoverChild_.
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            MControl* child = controls_[i].get();
            const CPoint p = ChildPoint(*child, unshifted, shifted);
            if (child->OnMouseMove(flags, p) && child->PtInRect(p)) {
                hoverChild_ = child;
                result = 1;
            }
        }
    }
    // Also reports 1 when the pointer has just left a former hover child, so that change counts as
    // handled.
    return hoverChild_ != nullptr || hadHover != nullptr ? 1 : result;
}

namespace {
// The last child in list order that contains the point and takes the mouse.
MControl* ChildAt(const ControlList& list, CPoint unshifted, CPoint shifted) {
    MControl* found = nullptr;
    for (const auto& child : list) {
        const unsigned id = child->GetControlID();
        const CPoint p = id == 1 || id == 2 ? unshifted : shifted;
        // Only a visible, enabled child with response set can be chosen, and the last one wins,
        // matching the paint order of DrawSubControls.
        if (child->PtInRect(p) && child->IsVisible() && child->IsEnabled() &&
            child->GetRresponse()) {
            found = child.get();
        }
    }
    return found;
}
}  // namespace

int MControl::RoutePress(bool right, unsigned flags, CPoint point) {
    if (!visible_ || !response_) {
        return 0;
    }
    CPoint shifted = point;
    OnMousePointChange(shifted);
    // pressed_ follows this control's own rectangle even when a child takes the press; OnMouseMove
    // then keeps the mouse with hoverChild_ until the release.
    pressed_ = rect_.PtInRect(point) ? 1 : 0;
    {
        std::lock_guard lock(ControlsLock());
        hoverChild_ = ChildAt(controls_, point, shifted);
    }
    // A press on no child moves focus to this control and runs its own handler.
    if (hoverChild_ != nullptr) {
        const CPoint p = ChildPoint(*hoverChild_, point, shifted);
        return right ? hoverChild_->OnRButtonDown(flags, p) : hoverChild_->OnLButtonDown(flags, p);
    }
    if (manager_ != nullptr) {
        manager_->SetFocusControl(this);
    }
    return right ? OnControlRButtonDown(flags, point) : OnControlLButtonDown(flags, point);
}

int MControl::RouteRelease(bool right, unsigned flags, CPoint point) {
    if (!visible_ || !response_) {
        return 0;
    }
    // The release goes to the child chosen at the press even if the pointer has left it, so that
    // child decides whether a click happened, as CTabCtrlEx does with its rectangle test.
    pressed_ = 0;
    if (hoverChild_ != nullptr) {
        CPoint shifted = point;
        OnMousePointChange(shifted);
        const CPoint p = ChildPoint(*hoverChild_, point, shifted);
        return right ? hoverChild_->OnRButtonUp(flags, p) : hoverChild_->OnLButtonUp(flags, p);
    }
    return right ? OnControlRButtonUp(flags, point) : OnControlLButtonUp(flags, point);
}

int MControl::OnLButtonDown(unsigned flags, CPoint point) {
    return RoutePress(false, flags, point);
}
int MControl::OnRButtonDown(unsigned flags, CPoint point) {
    return RoutePress(true, flags, point);
}
int MControl::OnLButtonUp(unsigned flags, CPoint point) {
    return RouteRelease(false, flags, point);
}
int MControl::OnRButtonUp(unsigned flags, CPoint point) {
    return RouteRelease(true, flags, point);
}

int MControl::OnLButtonDblClk(unsigned flags, CPoint point) {
    pressed_ = 0;
    if (hoverChild_ != nullptr) {
        CPoint shifted = point;
        OnMousePointChange(shifted);
        MControl* child = hoverChild_;
        const CPoint p = ChildPoint(*child, point, shifted);
        const int handled = child->OnLButtonDblClk(flags, p);
        // A child that ignores the double click and has double clicks off gets it as a second
        // press instead.
        if (!handled && !child->GetDblClk()) {
            return child->OnLButtonDown(flags, p);
        }
        return handled;
    }
    // With double clicks off, the second click acts as a plain press on this control.
    if (!dblClk_) {
        return OnControlLButtonDown(flags, point);
    }
    if (dblClkReport_ && rect_.PtInRect(point)) {
        CPoint clicked = point;
        // lParam carries the address of a local copy of the point, valid only during the call.
        SendMessageW(NOTIFY_DBLCLK, flags,
                     static_cast<long>(reinterpret_cast<std::intptr_t>(&clicked)));
    }
    return OnControlLButtonDblClk(flags, point);
}

int MControl::OnRButtonDblClk(unsigned flags, CPoint point) {
    if (hoverChild_ != nullptr) {
        CPoint shifted = point;
        OnMousePointChange(shifted);
        return hoverChild_->OnRButtonDblClk(flags, ChildPoint(*hoverChild_, point, shifted));
    }
    // Without double clicks the second right click acts as a right press.
    return dblClk_ ? OnControlRButtonDblClk(flags, point) : OnControlRButtonDown(flags, point);
}

int MControl::OnScroll(int bar, unsigned dir, CPoint point) {
    if (!visible_ || !response_ || !enabled_) {
        return 0;
    }
    CPoint shifted = point;
    OnMousePointChange(shifted);
    // Order: the hover child, then this control if the point is inside it, then the first child in
    // list order that contains the point and handles it.
    if (hoverChild_ != nullptr) {
        const CPoint p = ChildPoint(*hoverChild_, point, shifted);
        if (hoverChild_->PtInRect(p) && hoverChild_->OnCheckMouseResponse(0, p) &&
            hoverChild_->OnScroll(bar, dir, p)) {
            return 1;
        }
    }
    if (rect_.PtInRect(point) && OnControlScroll(bar, dir, point)) {
        return 1;
    }
    std::lock_guard lock(ControlsLock());
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        MControl* child = controls_[i].get();
        const CPoint p = ChildPoint(*child, point, shifted);
        if (child->PtInRect(p) && child->OnScroll(bar, dir, p)) {
            return 1;
        }
    }
    return 0;
}

int MControl::OnKeyDown(unsigned vk, unsigned repeat, unsigned modifier) {
    if (!visible_ || !response_) {
        return 0;
    }
    std::lock_guard lock(ControlsLock());
    // A focused child gets the key alone and its result is returned even when 0; otherwise the
    // hover child, this control's hot key, then each child in turn.
    for (auto& child : controls_) {
        if (child->IsFocused()) {
            return child->OnKeyDown(vk, repeat, modifier);
        }
    }
    if (hoverChild_ != nullptr && hoverChild_->OnKeyDown(vk, repeat, modifier)) {
        return 1;
    }
    if (OnControlKeyDown(vk, repeat, modifier)) {
        return 1;
    }
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i]->OnKeyDown(vk, repeat, modifier)) {
            return 1;
        }
    }
    return 0;
}

int MControl::OnTimer() {
    // This control's timer runs before its children's; only visible children with their timer
    // running are ticked, and the result is 1 if any part reports work.
    int result = OnControlTimer();
    std::lock_guard lock(ControlsLock());
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        MControl* child = controls_[i].get();
        if (child->IsVisible() && child->IsRunTimer() && child->OnTimer()) {
            result = 1;
        }
    }
    return result ? 1 : 0;
}

}  // namespace Tessera
