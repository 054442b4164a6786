/*
 * Owns and drives the controls of one window. It keeps two ordered lists, areas (drawn first) and
 * controls, routes mouse, key, wheel and timer messages to them, composes them into a back buffer
 * on paint, and draws the caret, a fading message or progress overlay, and a tooltip. Init must be
 * called before messages do anything; DestroyData releases everything and leaves the manager
 * uninitialised. treeLock_ guards both lists, timerLock_ the per-control timer records and
 * tickLock_ the ticking controls. hover_, focus_ and caretOwner_ point into the lists, and
 * ForgetControl clears them.
 */
#include "tessera/core/paint_manager.h"

#include <algorithm>
#include <cstdlib>

#include "tessera/core/control_registry.h"
#include "tessera/core/manager.h"
#include "tessera/core/window.h"
#include "tessera/platform/canvas.h"
#include "tessera/platform/platform.h"

namespace Tessera {

namespace {
CPoint PointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}
constexpr int kOverlayFontSize = 12;
}  // namespace

PaintManager::PaintManager() = default;

PaintManager::~PaintManager() {
    // DestroyData returns early when Init never ran, so ClearAllControls frees controls added
    // before Init.
    DestroyData();
    // Controls built before the window existed are freed too.
    ClearAllControls();
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void PaintManager::Init(NativeWindow* window, MWindow* owner) {
    window_ = window;
    owner_ = owner;
    // A null window leaves the manager uninitialised, and most entry points then do nothing.
    initialized_ = window != nullptr;
    // The two framework faces are registered under their own names. A face that is not installed
    // is silently skipped.
    AddTempFont(kLatinFaceName, 106u);
    AddTempFont(kFrameworkFaceName, 107u);
    scrollV_ = 102;
    scrollH_ = 101;
}

void PaintManager::DestroyData() {
    if (!initialized_) {
        return;
    }
    // Timers are stopped before the controls go, and window_ is cleared last, because KillMTimer
    // and ClearTimers need it to stop the window's timers.
    bkImage_.reset();
    KillMTimer();
    ClearTimers();
    ClearAllControls();
    ClearImgResInfo();
    ClearTempFont();
    tooltip_.reset();
    initialized_ = false;
    // These pointed into the lists that were just emptied.
    hover_ = focus_ = caretOwner_ = nullptr;
    window_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// Window helpers

void PaintManager::Invalidate() {
    if (window_ != nullptr && window_->IsAlive()) {
        window_->Invalidate(window_->GetClientRect());
    }
}

void PaintManager::InvalidateRect(CRect rect, int) {
    if (window_ == nullptr || !window_->IsAlive()) {
        return;
    }
    // A layered window is always composed and presented whole (see Compose), so a partial
    // invalidation would not be enough.
    if (layered_) {
        Invalidate();
    } else {
        window_->Invalidate(rect);
    }
}

void PaintManager::GetClientRect(CRect& rect) const {
    rect = window_ != nullptr && window_->IsAlive() ? window_->GetClientRect() : CRect();
}

void PaintManager::GetWindowRect(CRect& rect) const {
    rect = window_ != nullptr && window_->IsAlive() ? window_->GetWindowRect() : CRect();
}

void PaintManager::GetClientSize(int& cx, int& cy) const {
    CRect r;
    GetClientRect(r);
    cx = r.Width();
    cy = r.Height();
}

void PaintManager::SetCapture() {
    if (window_ != nullptr && window_->IsAlive()) {
        window_->SetCapture();
        captured_ = 1;
    }
}

void PaintManager::ReleaseCapture() {
    if (window_ != nullptr && window_->IsAlive()) {
        window_->ReleaseCapture();
    }
    // The flag is cleared even when the window is gone, so the next press captures again.
    captured_ = 0;
}

void PaintManager::SetLayeredWindow(int layered) {
    layered_ = layered;
    if (window_ != nullptr && window_->IsAlive()) {
        window_->SetLayered(layered != 0);
        Invalidate();
    }
}

LRESULT PaintManager::SendMessageW(unsigned msg, WPARAM wParam, LPARAM lParam) {
    // Returns 0 unless both an owner and a window are set.
    return owner_ != nullptr && window_ != nullptr ? owner_->SendMessageW(msg, wParam, lParam) : 0;
}

LRESULT PaintManager::PostMessageW(unsigned msg, WPARAM wParam, LPARAM lParam) {
    return window_ != nullptr && window_->PostMessage(msg, wParam, lParam) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Look

int PaintManager::LoadBKImage(const std::wstring& file) {
    // A failed load returns 0 and keeps the previous background image.
    auto image = LoadImageFromFile(SkinPath(file));
    if (!image) {
        return 0;
    }
    bkImage_ = std::move(image);
    Invalidate();
    return 1;
}

int PaintManager::LoadBKImage(unsigned resId, const std::wstring&) {
    auto image = LoadFrameworkImage(resId);
    if (!image) {
        return 0;
    }
    bkImage_ = std::move(image);
    Invalidate();
    return 1;
}

void PaintManager::SetBackMode(enumBackMode mode, int corner) {
    backMode_ = mode;
    corner_ = corner;
    Invalidate();
}

void PaintManager::SetBackColor(COLORREF back, COLORREF frame) {
    backColor_ = back;
    frameColor_ = frame;
    Invalidate();
}

// ---------------------------------------------------------------------------------------
// Controls

MControl* PaintManager::CreateArea(MObject* parent, const std::wstring& className, unsigned id,
                                   CRect rect, const std::wstring& title, int visible,
                                   int enabled) {
    return CreateControl(0, parent, className, id, rect, title, visible, enabled);
}

MControl* PaintManager::CreateControl(MObject* parent, const std::wstring& className, unsigned id,
                                      CRect rect, const std::wstring& title, int visible,
                                      int enabled) {
    return CreateControl(1, parent, className, id, rect, title, visible, enabled);
}

MControl* PaintManager::CreateControl(unsigned layer, MObject* parent,
                                      const std::wstring& className, unsigned id, CRect rect,
                                      const std::wstring& title, int visible, int enabled) {
    // Layer 0 is the area list and layer 1 the control list. Any other layer returns null before
    // anything is created.
    if (layer > 1) {
        return nullptr;
    }
    auto control = CreateControlByClassName(className, ControlHost::kWindow, parent, id, rect,
                                            title, visible, enabled);
    if (!control) {
        return nullptr;
    }
    control->SetParent(parent);
    return AddControl(layer, std::move(control));
}

MControl* PaintManager::AddControl(unsigned layer, std::unique_ptr<MControl> control) {
    if (!control || layer > 1) {
        return nullptr;
    }
    MControl* raw = control.get();
    // A control without a parent reports to the owner window if it is an MObject, otherwise to the
    // manager itself.
    if (raw->GetParantObject() == nullptr) {
        raw->SetParent(owner_ != nullptr ? dynamic_cast<MObject*>(owner_) : this);
    }
    raw->SetManager(this);
    if (layer == 0) {
        // The lock is held only for the push, after the control is fully set up, so a walk of the
        // list never sees it half configured.
        std::lock_guard lock(treeLock_);
        areas_.push_back(std::move(control));
    } else {
        std::lock_guard lock(treeLock_);
        controls_.push_back(std::move(control));
    }
    return raw;
}

MControl* PaintManager::GetControl(unsigned id) {
    // Controls are searched before areas, so an id used in both lists finds the control.
    if (MControl* found = MControl::FindInList(controls_, treeLock_, id)) {
        return found;
    }
    return MControl::FindInList(areas_, treeLock_, id);
}

void PaintManager::RemoveControl(MControl* control) {
    if (control == nullptr) {
        return;
    }
    // Only the control list is searched: an area passed here stays. The detached control lives
    // until the reset below, so its rect can still be read to invalidate the spot it covered.
    std::unique_ptr<MControl> doomed = MControl::DetachFromList(controls_, treeLock_, control);
    if (!doomed) {
        return;
    }
    if (initialized_) {
        InvalidateRect(control->GetRect());
    }
    doomed.reset();
}

void PaintManager::ClearAllControls() {
    ClearAreaControls();
    ClearControls();
}

void PaintManager::ClearAreaControls() {
    // The list is emptied under the lock, but the controls are destroyed after the lock is
    // released, so their destructors run without the tree lock held.
    ControlList doomed;
    {
        std::lock_guard lock(treeLock_);
        doomed.swap(areas_);
    }
    doomed.clear();
}

void PaintManager::ClearControls() {
    ControlList doomed;
    {
        std::lock_guard lock(treeLock_);
        doomed.swap(controls_);
    }
    doomed.clear();
}

void PaintManager::SetFocusControl(MControl* control) {
    // Setting the focused control again re-asserts focus if that control lost it, and unfocuses
    // nothing.
    if (focus_ == control) {
        if (control != nullptr && !control->IsFocused()) {
            control->SetControlFocus(1);
        }
        return;
    }
    MControl* previous = focus_;
    // focus_ is switched before the previous control is told, so its handler already sees the new
    // focus.
    focus_ = control;
    if (previous != nullptr) {
        previous->SetControlFocus(0);
    }
    if (control != nullptr) {
        control->SetControlFocus(1);
    }
}

MControl* PaintManager::GetNextFocusableControl() {
    std::lock_guard lock(treeLock_);
    const std::size_t n = controls_.size();
    if (n == 0) {
        return nullptr;
    }
    // Example: with 4 controls and focus at index 2, the search starts at 3 and visits 3, 0, 1, 2.
    // With no focused control it starts at 0.
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (controls_[i].get() == focus_) {
            start = i + 1;
            break;
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        MControl* c = controls_[(start + k) % n].get();
        // The focused control itself is never returned, and only the control list takes part,
        // never areas.
        if (c != focus_ && c->IsVisible() && c->IsEnabled() && c->IsTabStop()) {
            return c;
        }
    }
    return nullptr;
}

MControl* PaintManager::GetPrevFocusableControl() {
    std::lock_guard lock(treeLock_);
    const std::size_t n = controls_.size();
    if (n == 0) {
        return nullptr;
    }
    // Example: with 4 controls and focus at index 0, the search starts at 3 and walks 3, 2, 1, 0.
    // With no focus it starts at the last control.
    std::size_t start = n - 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (controls_[i].get() == focus_) {
            start = (i + n - 1) % n;
            break;
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        MControl* c = controls_[(start + n - k) % n].get();
        if (c != focus_ && c->IsVisible() && c->IsEnabled() && c->IsTabStop()) {
            return c;
        }
    }
    return nullptr;
}

long PaintManager::OnControlUpdate(CRect rect, int invalidate, MControl* control) {
    if (control == nullptr) {
        return 0;
    }
    // Invalidate mode 1 marks the updating control itself stale, so Compose will redraw it.
    if (invalidate == 1) {
        control->SetUpdate(0);
    }
    if (!initialized_) {
        return 0;
    }
    // Later controls overlapping the rectangle hold a snapshot of what lies beneath them:
    // they must redraw from a fresh one.
    CRect dirty = rect;
    // Example: area A, then controls B and C, where B updates. A comes before B and is left alone.
    // C comes after B, so if C overlaps B's rect it is marked stale and its rect is added to the
    // dirty area. The overlap test uses the original rect, not the growing union.
    bool met = false;
    auto walk = [&](ControlList& list, std::recursive_mutex& mutex) {
        std::lock_guard lock(mutex);
        for (auto& c : list) {
            if (met && c->IsVisible() && c->GetRect().Intersects(rect)) {
                c->SetUpdate(0);
                dirty = CRect::Union(dirty, c->GetRect());
            }
            if (c.get() == control) {
                met = true;
            }
        }
    };
    walk(areas_, treeLock_);
    walk(controls_, treeLock_);
    InvalidateRect(dirty);
    return 0;
}

void PaintManager::ReleaseInput(MControl* control) {
    if (hover_ == control) {
        hover_ = nullptr;
    }
    if (focus_ == control) {
        focus_ = nullptr;
    }
}

void PaintManager::ForgetControl(MControl* control) {
    // Every pointer, timer, tick registration and descendant hover reference to the control is
    // dropped, so nothing calls into it after it goes.
    ReleaseInput(control);
    if (caretOwner_ == control) {
        caretOwner_ = nullptr;
        caretVisible_ = 0;
    }
    KillTimer(control);
    DeleteMTimer(control);
    auto clearHover = [control](ControlList& list, std::recursive_mutex& mutex) {
        std::lock_guard lock(mutex);
        for (auto& c : list) {
            c->ForgetDescendant(control);
        }
    };
    clearHover(areas_, treeLock_);
    clearHover(controls_, treeLock_);
}

// ---------------------------------------------------------------------------------------
// Message entry

LRESULT PaintManager::OnWindowMessage(unsigned msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = false;
    if (!initialized_) {
        return 0;
    }
    {
        std::lock_guard lock(treeLock_);
        // Controls (not areas) get first refusal, in list order and under the tree lock. The first
        // one that takes the message ends dispatch with a handled 0, which MDialog then passes to
        // DefWindowProc.
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            if (controls_[i]->OnWindowMessage(msg, wParam, lParam)) {
                handled = true;
                return 0;
            }
        }
    }
    // Every case below counts as handled unless it clears the flag again.
    handled = true;
    switch (msg) {
        case WM_PAINT:
            return OnPaint();
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(
                lParam);  // NOLINT(performance-no-int-to-ptr): lParam carries the pointer
            if (info != nullptr) {
                // Each limit is applied only when both of its dimensions are positive, so a zero
                // size leaves the system default in place.
                if (minSize_.cx > 0 && minSize_.cy > 0) {
                    info->ptMinTrackSize = {minSize_.cx, minSize_.cy};
                }
                if (maxSize_.cx > 0 && maxSize_.cy > 0) {
                    info->ptMaxTrackSize = {maxSize_.cx, maxSize_.cy};
                    info->ptMaxSize = {maxSize_.cx, maxSize_.cy};
                }
            }
            return 0;
        }
        case WM_CREATE:
        case WM_DESTROY:
        case WM_SIZE:
        case WM_CHAR:
        case WM_MOUSEHOVER:
            // A handled nonzero result makes MDialog return 1 without DefWindowProc.
            return 1;
        case WM_NCDESTROY:
            // Window teardown frees all manager data here, before MDialog's destructor runs.
            DestroyData();
            return 0;
        case WM_NCACTIVATE:
            OnNcActivate(wParam != 0);
            // Deactivation is recorded, but default processing still runs.
            handled = false;
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // A key no control took returns 0, so MDialog falls through to DefWindowProc.
            return OnKeyDown(static_cast<unsigned>(wParam), lParam) ? 1 : 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            handled = false;
            return 0;
        case WM_TIMER:
            OnTimer(static_cast<unsigned>(wParam));
            return 1;
        case WM_MOUSEMOVE:
            OnMouseMove(wParam, PointOf(lParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            OnButtonDown(msg == WM_RBUTTONDOWN, wParam, PointOf(lParam));
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            OnButtonUp(msg == WM_RBUTTONUP, wParam, PointOf(lParam));
            return 0;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            OnButtonDblClk(msg == WM_RBUTTONDBLCLK, wParam, PointOf(lParam));
            return 0;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            return 0;
        case WM_MOUSEWHEEL:
            OnMouseWheel(wParam, PointOf(lParam));
            return 0;
        default:
            handled = false;
            return 0;
    }
}

bool PaintManager::PreTranslateMessage(unsigned msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KEYDOWN:
            // Tab without Ctrl or Alt moves focus forward, or backward with Shift. The key is
            // consumed even when no control can take focus.
            if (wParam == VK_TAB) {
                const Platform& platform = CurrentPlatform();
                if (platform.IsKeyDown(VK_CONTROL) || platform.IsKeyDown(VK_MENU)) {
                    return false;
                }
                MControl* next = platform.IsKeyDown(VK_SHIFT) ? GetPrevFocusableControl()
                                                              : GetNextFocusableControl();
                if (next != nullptr) {
                    SetFocusControl(next);
                    next->UpdateControl(0, 0);
                }
                return true;
            }
            return false;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
            // Mouse messages are shown to the tooltip so it can track hovering, but they are never
            // consumed here.
            if (tooltip_) {
                tooltip_->RelayMouse(msg, PointOf(lParam));
            }
            return false;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------
// Mouse

void PaintManager::OnMouseMove(WPARAM flags, CPoint p) {
    // Controls call SetCursor while the move is routed, which sets this flag. If no control asked,
    // the default cursor comes back.
    cursorRequested_ = false;
    RouteMouseMove(flags, p);
    // The window cursor comes back where no control asks for one of its own.
    if (!cursorRequested_ && cursor_ != CursorKind::kDefault) {
        SetCursor(CursorKind::kDefault);
    }
}

void PaintManager::SetCursor(CursorKind cursor) {
    cursorRequested_ = true;
    // While busy every request becomes the wait cursor. The window is only called when the cursor
    // actually changes, but cursor_ records the request even without a live window.
    if (busy_) {
        cursor = CursorKind::kWait;
    }
    if (cursor != cursor_ && window_ != nullptr && window_->IsAlive()) {
        window_->SetCursor(cursor);
    }
    cursor_ = cursor;
}

void PaintManager::SetBusy(bool busy) {
    busy_ = busy;
    SetCursor(busy ? CursorKind::kWait : CursorKind::kDefault);
}

void PaintManager::RouteMouseMove(WPARAM flags, CPoint p) {
    tracking_ = 1;
    const auto f = static_cast<unsigned>(flags);
    // The hovered control keeps the mouse while the point is inside it and it still accepts mouse
    // input, and no other control is asked.
    if (hover_ != nullptr && hover_->PtInRect(p) && hover_->OnCheckMouseResponse(f, p)) {
        hover_->OnMouseMove(f, p);
        return;
    }
    // Leaving the hovered control hides an active tooltip.
    if (tooltip_ && tooltip_->IsActive()) {
        tooltip_->SetText(L"");
        tooltipOwner_ = 0;
    }
    if (lPressed_) {
        // The pressed control keeps following the mouse (sliders, drags) until release;
        // so does its cursor.
        if (hover_ != nullptr) {
            cursorRequested_ = true;
            hover_->OnMouseMove(f, p);
        }
        return;
    }
    // Every control sees the move, so a control the mouse has left can drop its hover look. The
    // last visible, responsive control under the point wins, which is the one drawn on top. Areas
    // never become hover_.
    MControl* found = nullptr;
    std::lock_guard lock(treeLock_);
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        MControl* c = controls_[i].get();
        c->OnMouseMove(f, p);
        if (c->IsVisible() && c->PtInRect(p) && c->GetRresponse()) {
            found = c;
        }
    }
    hover_ = found;
}

void PaintManager::OnButtonDown(bool right, WPARAM flags, CPoint p) {
    const auto f = static_cast<unsigned>(flags);
    // A press with no move before it first runs the hit test, with the button bits removed from
    // the flags.
    if (hover_ == nullptr || !hover_->PtInRect(p)) {
        // A press without a move before it (a synthetic click) finds its control too.
        OnMouseMove(flags & ~static_cast<WPARAM>(MK_LBUTTON | MK_RBUTTON), p);
    }
    // A press anywhere other than the focused control takes focus away from it.
    if (focus_ != nullptr && focus_ != hover_) {
        MControl* previous = focus_;
        focus_ = nullptr;
        previous->SetControlFocus(0);
    }
    MControl* target = hover_;
    // The control is marked pressed, focused, given the press and gets the mouse captured, so it
    // keeps receiving moves until release even outside the window.
    if (target != nullptr && target->IsVisible() && target->GetRresponse() && target->PtInRect(p) &&
        target->OnCheckMouseResponse(f, p)) {
        (right ? rPressed_ : lPressed_) = 1;
        SetFocusControl(target);
        if (right) {
            target->OnRButtonDown(f, p);
        } else {
            target->OnLButtonDown(f, p);
        }
        if (!captured_) {
            SetCapture();
        }
        return;
    }
    // Only the left button moves the window by a free spot.
    if (!right && wndDrag_) {
        ReleaseCapture();
        SendMessageW(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    }
}

void PaintManager::OnButtonUp(bool right, WPARAM flags, CPoint p) {
    // Capture is released and the pressed flag cleared before the handler runs, so the handler
    // sees the press as ended.
    ReleaseCapture();
    (right ? rPressed_ : lPressed_) = 0;
    MControl* target = hover_;
    if (target != nullptr && target->IsVisible() && target->GetRresponse()) {
        // The rect is taken before the handler, which may move the control. A release outside that
        // rect clears hover_, so the next move hit-tests again.
        const CRect before = target->GetRect();
        if (right) {
            target->OnRButtonUp(static_cast<unsigned>(flags), p);
        } else {
            target->OnLButtonUp(static_cast<unsigned>(flags), p);
        }
        // The handler may have removed the control (then hover_ is already clear).
        if (hover_ == target && !before.PtInRect(p)) {
            hover_ = nullptr;
        }
    }
}

void PaintManager::OnButtonDblClk(bool right, WPARAM flags, CPoint p) {
    MControl* target = hover_;
    if (target == nullptr) {
        return;
    }
    if (right) {
        target->OnRButtonDblClk(static_cast<unsigned>(flags), p);
    } else {
        target->OnLButtonDblClk(static_cast<unsigned>(flags), p);
    }
    if (hover_ == target && !target->PtInRect(p)) {
        hover_ = nullptr;
    }
}

void PaintManager::OnMouseLeave() {
    if (tooltip_) {
        tooltip_->SetText(L"");
        tooltipOwner_ = 0;
    }
    tracking_ = 0;
    // A control being pressed keeps hover_ when the mouse leaves, so the drag continues on return.
    // Otherwise the hover control gets a move to (-1,-1), which lies outside any control.
    if (!lPressed_ && !rPressed_ && hover_ != nullptr) {
        MControl* target = hover_;
        target->OnMouseMove(0, CPoint(-1, -1));
        hover_ = nullptr;
    }
}

void PaintManager::OnMouseWheel(WPARAM wParam, CPoint p) {
    // WHEEL_DELTA is 120. Example: delta -240 gives 2 notches in direction 1 (down); delta 60
    // gives 0 notches and nothing happens, so partial steps are dropped.
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    const int notches = std::abs(delta) / WHEEL_DELTA;
    const unsigned dir = delta <= 0 ? 1u : 0u;
    for (int n = 0; n < notches; ++n) {
        // Each notch goes to the hover control first, then to the first control in list order that
        // accepts it.
        if (hover_ != nullptr && hover_->OnScroll(1, dir, p)) {
            continue;
        }
        std::lock_guard lock(treeLock_);
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            if (controls_[i]->OnScroll(1, dir, p)) {
                break;
            }
        }
    }
}

void PaintManager::OnNcActivate(bool active) {
    active_ = active ? 1 : 0;
    if (active) {
        return;
    }
    // Losing activation ends any press. A left-pressed hover control gets a release at (-1,-1) so
    // it does not treat it as a click inside; otherwise it gets a move there.
    const bool leftWasPressed = lPressed_ != 0;
    tracking_ = 0;
    lPressed_ = rPressed_ = 0;
    if (captured_) {
        ReleaseCapture();
    }
    if (hover_ != nullptr) {
        MControl* target = hover_;
        if (leftWasPressed) {
            target->OnLButtonUp(0, CPoint(-1, -1));
        } else {
            target->OnMouseMove(0, CPoint(-1, -1));
        }
    }
    hover_ = nullptr;
    Invalidate();
}

bool PaintManager::OnKeyDown(unsigned vk, LPARAM lParam) {
    const unsigned modifier = CurrentModifierCode();
    // The low 16 bits of lParam hold the key's repeat count.
    const unsigned repeat = static_cast<unsigned>(lParam & 0xFFFF);
    if (hover_ != nullptr && hover_->OnKeyDown(vk, repeat, modifier)) {
        return true;
    }
    std::lock_guard lock(treeLock_);
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i]->OnKeyDown(vk, repeat, modifier)) {
            return true;
        }
    }
    return false;
}

unsigned PaintManager::CurrentModifierCode() {
    const Platform& platform = CurrentPlatform();
    unsigned code = 0;
    // The codes are the virtual key numbers for Alt 18, Shift 16 and Ctrl 17. Alt hides Shift, and
    // Ctrl is ORed in: Alt+Ctrl gives 18|17 = 19, while Ctrl+Shift gives 16|17 = 17.
    if (platform.IsKeyDown(VK_MENU)) {
        code = 18;
    } else if (platform.IsKeyDown(VK_SHIFT)) {
        code = 16;
    }
    if (platform.IsKeyDown(VK_CONTROL)) {
        code |= 17;
    }
    return code;
}

// ---------------------------------------------------------------------------------------
// Painting

LRESULT PaintManager::OnPaint() {
    // Nothing is composed while the window is gone or minimized.
    if (window_ == nullptr || !window_->IsAlive() || window_->IsMinimized()) {
        return 0;
    }
    const CRect update = window_->BeginPaint();
    if (update.IsRectEmpty()) {
        return 0;
    }
    const CRect composed = Compose(update);
    // Only the composed rectangle of the back buffer is presented.
    window_->Present(backBuffer_, composed);
    return 1;
}

CRect PaintManager::Compose(CRect update) {
    CRect client;
    GetClientRect(client);
    if (client.IsRectEmpty()) {
        return {};
    }
    // A resized buffer holds nothing valid, so the whole client is redrawn.
    if (backBuffer_.Width() != client.Width() || backBuffer_.Height() != client.Height()) {
        backBuffer_.Resize(client.Width(), client.Height());
        update = client;
    }
    if (layered_) {
        update = client;
    } else {
        // A stale control redraws from a snapshot of what lies beneath it, so all of it
        // must be composed afresh, not only the part inside the update.
        bool grown = true;
        // The loop repeats until no stale, visible control touching the update area would enlarge
        // it. Example: an update of (0,0,10,10) touching stale control (5,5,50,20) grows to
        // (0,0,50,20); a stale control at (40,15,80,30) then touches that and grows it to
        // (0,0,80,30).
        while (grown) {
            grown = false;
            auto grow = [&](ControlList& list, std::recursive_mutex& mutex) {
                std::lock_guard lock(mutex);
                for (auto& c : list) {
                    const CRect r = CRect::Intersect(c->GetRect(), client);
                    if (c->IsVisible() && !c->GetUpdate() && r.Intersects(update) &&
                        CRect::Union(update, r) != update) {
                        update = CRect::Union(update, r);
                        grown = true;
                    }
                }
            };
            grow(areas_, treeLock_);
            grow(controls_, treeLock_);
        }
        update = CRect::Intersect(update, client);
    }
    {
        Canvas dc(backBuffer_);
        dc.PushClip(update);
        // The area is cleared to transparent before the background, because the background is
        // drawn with alpha 254 and would otherwise blend over stale pixels.
        dc.ClearRect(update, 0);
        DrawBackground(dc);
        // Controls draw against the whole client when layered, otherwise only against the update
        // area.
        const CRect clip = layered_ ? client : update;
        {
            std::lock_guard lock(treeLock_);
            for (std::size_t i = 0; i < areas_.size(); ++i) {
                areas_[i]->Draw(dc, clip);
            }
        }
        {
            std::lock_guard lock(treeLock_);
            for (std::size_t i = 0; i < controls_.size(); ++i) {
                controls_[i]->Draw(dc, clip);
            }
        }
        DrawCaret(dc, clip);
        dc.Flush();
        if (owner_ != nullptr && owner_->GetPolygon() && client.Width() == 1200 &&
            client.Height() == 720) {
            // Both top corners cut off: (0,0)-(0,57)-(32,0) and (1168,0)-(1200,0)-(1200,57).
            for (int y = 0; y < 57; ++y) {
                // Example: row 0 cuts 32 pixels on each side, and row 56 cuts (1792+56)/57 = 32
                // from 32, leaving 0. The cut shrinks row by row, and only a 1200x720 client is
                // cut.
                const int cut = 32 - (y * 32 + 56) / 57;
                std::uint32_t* row = backBuffer_.Row(y);
                std::fill(row, row + std::max(cut, 0), 0u);
                std::fill(row + 1200 - std::max(cut, 0), row + 1200, 0u);
            }
        }
        // Layered windows take their shape from alpha, so colour drawn with zero alpha is made
        // opaque.
        if (layered_) {
            RepairAlpha(update);
        }
        if (colorKey_ != 0xFFFFFF) {
            ClearKeyColor(update);
        }
        // The overlay is drawn after keying and alpha repair, so none of its pixels are cleared.
        DrawOverlay(dc);
        dc.PopClip();
    }
    return update;
}

void PaintManager::DrawBackground(Canvas& dc) {
    CRect client(0, 0, backBuffer_.Width(), backBuffer_.Height());
    if (bkImage_) {
        // In frame mode the image is stretched as a nine-grid with corner_ on all four sides;
        // otherwise it is drawn once at the origin, unscaled.
        if (backMode_ == BACKMODE_FRAME) {
            dc.DrawImageNineGrid(*bkImage_, client,
                                 CRect(0, 0, bkImage_->Width(), bkImage_->Height()), corner_,
                                 corner_, corner_, corner_);
        } else {
            dc.DrawImage(*bkImage_, 0, 0);
        }
        return;
    }
    // Without an image a 1-pixel frame-colour border surrounds the back colour. Both use alpha
    // 254, which ClearKeyColor treats as opaque.
    dc.FillRect(client, ColorRefToArgb(frameColor_, 254));
    client.DeflateRect(1, 1);
    dc.ClearRect(client, 0);
    dc.FillRect(client, ColorRefToArgb(backColor_, 254));
}

void PaintManager::RepairAlpha(const CRect& rect) {
    const CRect r = CRect::Intersect(rect, backBuffer_.Bounds());
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* row = backBuffer_.Row(y);
        for (int x = r.left; x < r.right; ++x) {
            // Only pixels with zero alpha and some colour are changed. Fully transparent black
            // stays transparent.
            if ((row[x] & 0xFF000000u) == 0 && (row[x] & 0x00FFFFFFu) != 0) {
                row[x] |= 0xFF000000u;
            }
        }
    }
}

void PaintManager::ClearKeyColor(const CRect& rect) {
    const CRect r = CRect::Intersect(rect, backBuffer_.Bounds());
    // The key is compared as RGB only, against the un-premultiplied pixel.
    const ARGB key = ColorRefToArgb(colorKey_, 0) & 0x00FFFFFFu;
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* row = backBuffer_.Row(y);
        for (int x = r.left; x < r.right; ++x) {
            // Opaque or nearly (the background's 254) pixels of the key colour.
            if ((row[x] >> 24) >= 254 && (UnpremultiplyPixel(row[x]) & 0x00FFFFFFu) == key) {
                row[x] = 0;
            }
        }
    }
}

void PaintManager::DrawOverlay(Canvas& dc) {
    // An overlay at alpha 10 or below, or one without text, is not drawn.
    if (overlayAlpha_ <= 10 || messageText_.empty()) {
        return;
    }
    const auto a = static_cast<ARGB>(overlayAlpha_) << 24;
    const CRect box = overlayRect_;
    dc.FillRect(box, a | 0xE6E6E6);
    CRect inner = box;
    inner.DeflateRect(2, 2);
    dc.FillRect(inner, a | 0xFEFEFE);
    const FontSpec font{overlayFace_, kOverlayFontSize, kFontStyleRegular};
    // Message mode shows left-aligned text in a fixed 190x50 box at the overlay's top left.
    if (!progressMode_) {
        dc.DrawText(messageText_, CRect(box.left + 5, box.top + 5, box.left + 195, box.top + 55),
                    font, a | 0x050505, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        return;
    }
    dc.DrawText(messageText_,
                CRect(box.left + 5, box.top + 5, box.left + 5 + box.Width() - 10, box.top + 35),
                font, a | 0x050505, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    dc.DrawLine(CPoint(box.left + 10, box.bottom - 15), CPoint(box.right - 20, box.bottom - 15),
                0xC8C8C8C8, 1);
    // Example: progress 50 on a 220-wide box gives 50 * 200 / 100 = 100 pixels of bar. Values are
    // clamped to 0..100 first.
    const int length = std::clamp(progress_, 0, 100) * (box.Width() - 20) / 100;
    dc.FillRect(CRect(box.left + 10, box.bottom - 17, box.left + 10 + length, box.bottom - 14),
                0xFEFFE100);
}

// ---------------------------------------------------------------------------------------
// Timers

void PaintManager::OnTimer(unsigned id) {
    switch (id) {
        case kCaretTimerId:
            // Each tick flips the caret and redraws only its rect.
            caretShown_ = !caretShown_;
            InvalidateRect(caretRect_);
            return;
        // The 3-second hold ends here and the fade begins, at a 50 ms step.
        case kMessageHoldTimerId:
            if (window_ != nullptr) {
                window_->KillTimer(kMessageHoldTimerId);
                window_->SetTimer(kOverlayFadeTimerId, 50);
            }
            return;
        case kOverlayFadeTimerId:
            // Starting from 255, 24 steps of 10 reach 15, which is below 20. The overlay then
            // vanishes after about 1.2 s and the progress values reset.
            overlayAlpha_ -= 10;
            if (overlayAlpha_ < 20) {
                overlayAlpha_ = 0;
                progress_ = 0;
                progressTarget_ = 0;
                if (window_ != nullptr) {
                    window_->KillTimer(kOverlayFadeTimerId);
                }
                Invalidate();
            } else {
                InvalidateRect(overlayRect_);
            }
            return;
        case kProgressTimerId:
            // Progress moves up by 2 per 10 ms tick towards the target and never goes backwards.
            // Example: 40 towards 50 takes 5 ticks. Reaching 100 starts the fade.
            progress_ = std::min(progress_ + 2, std::max(progressTarget_, progress_));
            InvalidateRect(overlayRect_);
            if (progress_ >= 100) {
                window_->KillTimer(kProgressTimerId);
                window_->SetTimer(kOverlayFadeTimerId, 50);
            } else if (progress_ >= progressTarget_) {
                window_->KillTimer(kProgressTimerId);
            }
            return;
        case kControlTickTimerId: {
            // The tick list is copied so OnTimer runs without tickLock_ held. Each control is
            // checked again before its call, so one removed by an earlier callback is skipped.
            std::vector<MControl*> ticking;
            {
                std::lock_guard lock(tickLock_);
                ticking = tickControls_;
            }
            for (MControl* c : ticking) {
                {
                    std::lock_guard lock(tickLock_);
                    if (std::find(tickControls_.begin(), tickControls_.end(), c) ==
                        tickControls_.end()) {
                        continue;  // gone meanwhile
                    }
                }
                // Hidden controls, controls with a hidden parent and controls not running a timer
                // are skipped on this tick.
                if (c->IsRunTimer() && c->IsVisible() && c->IsParentVisible()) {
                    c->OnTimer();
                }
            }
            return;
        }
        default:
            break;
    }
    // Other ids belong to per-control timers. Owners are gathered under the lock and called
    // outside it, after checking again that the record is still live.
    std::vector<MControl*> due;
    {
        std::lock_guard lock(timerLock_);
        for (const auto& record : timers_) {
            if (record.eventId == id && !record.killed) {
                due.push_back(record.control);
            }
        }
    }
    for (MControl* c : due) {
        bool stillThere = false;
        {
            std::lock_guard lock(timerLock_);
            stillThere = std::any_of(timers_.begin(), timers_.end(), [&](const auto& r) {
                return r.control == c && r.eventId == id && !r.killed;
            });
        }
        if (stillThere) {
            c->OnTimer();
        }
    }
}

bool PaintManager::NextTimerIdInUse(unsigned id) const {
    // The manager's own fixed ids are never handed to a control.
    if (id == kMessageHoldTimerId || id == kOverlayFadeTimerId || id == kProgressTimerId) {
        return true;
    }
    // Killed records still hold their id, so a re-armed timer gets it back and no other control
    // takes it meanwhile.
    return std::any_of(timers_.begin(), timers_.end(),
                       [id](const auto& r) { return r.eventId == id; });
}

int PaintManager::SetTimer(MControl* control, unsigned key, unsigned elapseMs) {
    if (control == nullptr || window_ == nullptr || !window_->IsAlive()) {
        return 0;
    }
    std::lock_guard lock(timerLock_);
    // The same control and key re-arm their killed record under the old id. An active record
    // returns 0 and is left alone.
    for (auto& record : timers_) {
        if (record.control == control && record.key == key) {
            if (!record.killed) {
                return 0;
            }
            if (!window_->SetTimer(record.eventId, elapseMs)) {
                return 0;
            }
            record.killed = 0;
            return 1;
        }
    }
    // Ids cycle through 0..239; the manager's own ids and ids still held by another
    // record are skipped, so two controls never share one window timer.
    unsigned id = lastEventId_;
    bool found = false;
    for (int tries = 0; tries < 240; ++tries) {
        // Example: with lastEventId_ 239, the first id tried is 0. If all 240 ids are taken, or
        // the window refuses, 0 is returned and nothing is recorded.
        id = (id + 1) % 240;
        if (!NextTimerIdInUse(id)) {
            found = true;
            break;
        }
    }
    if (!found || !window_->SetTimer(id, elapseMs)) {
        return 0;
    }
    lastEventId_ = id;
    timers_.push_back({key, id, 0, control});
    return 1;
}

int PaintManager::KillTimer(MControl* control, unsigned key) {
    std::lock_guard lock(timerLock_);
    for (auto& record : timers_) {
        if (record.control == control && record.key == key) {
            if (!record.killed && window_ != nullptr) {
                window_->KillTimer(record.eventId);
            }
            // The record is kept, marked killed, so SetTimer can re-arm the same id. The call
            // returns 1 even when the timer was already killed.
            record.killed = 1;
            return 1;
        }
    }
    return 0;
}

void PaintManager::KillTimer(MControl* control) {
    std::lock_guard lock(timerLock_);
    // Every record of the control is removed, and window timers still running are stopped.
    std::erase_if(timers_, [&](const ControlTimerRecord& r) {
        if (r.control != control) {
            return false;
        }
        if (!r.killed && window_ != nullptr) {
            window_->KillTimer(r.eventId);
        }
        return true;
    });
}

void PaintManager::ClearTimers() {
    std::lock_guard lock(timerLock_);
    for (const auto& r : timers_) {
        if (!r.killed && window_ != nullptr) {
            window_->KillTimer(r.eventId);
        }
    }
    timers_.clear();
}

unsigned PaintManager::SetMTimer(unsigned periodMs) {
    // The window timer period is at least 1 ms.
    if (window_ == nullptr || !window_->SetTimer(kControlTickTimerId, std::max(periodMs, 1u))) {
        return 0;
    }
    tickPeriod_ = periodMs;
    return kControlTickTimerId;
}

void PaintManager::KillMTimer(unsigned id) {
    if (id == kControlTickTimerId) {
        KillMTimer();
    }
}

void PaintManager::KillMTimer() {
    if (tickPeriod_ != 0 && window_ != nullptr) {
        window_->KillTimer(kControlTickTimerId);
    }
    tickPeriod_ = 0;
}

void PaintManager::AddMTimer(MControl* control) {
    std::lock_guard lock(tickLock_);
    // A control is registered once, however often it is added.
    if (std::find(tickControls_.begin(), tickControls_.end(), control) == tickControls_.end()) {
        tickControls_.push_back(control);
    }
}

void PaintManager::DeleteMTimer(MControl* control) {
    std::lock_guard lock(tickLock_);
    std::erase(tickControls_, control);
}

// ---------------------------------------------------------------------------------------
// Tooltip and overlay

void PaintManager::SetTooltip(const std::wstring& text, CRect) {
    if (window_ == nullptr || !window_->IsAlive()) {
        return;
    }
    // The tooltip window is created on first use. If the platform cannot make one, nothing is
    // shown. The rectangle argument is not used.
    if (!tooltip_) {
        tooltip_ = CurrentPlatform().CreateTooltip(*window_);
        if (!tooltip_) {
            return;
        }
        tooltip_->SetColors(RGB(6, 15, 16), RGB(56, 227, 237));
        tooltip_->SetMaxWidth(256);
    }
    tooltip_->SetText(text);
}

void PaintManager::ClearTooltip() {
    if (tooltip_) {
        tooltip_->SetText(L"");
    }
}

void PaintManager::SetMessage(const std::wstring& text, CRect rect, MsgLevel level) {
    if (window_ == nullptr || !window_->IsAlive()) {
        return;
    }
    // A new message restarts the hold and cancels any fade or progress display in progress.
    window_->KillTimer(kMessageHoldTimerId);
    window_->KillTimer(kOverlayFadeTimerId);
    overlayAlpha_ = 255;
    messageText_ = text;
    overlayRect_ = rect;
    messageLevel_ = level;
    progress_ = 0;
    progressTarget_ = 0;
    progressMode_ = false;
    InvalidateRect(rect);
    window_->SetTimer(kMessageHoldTimerId, 3000);
}

void PaintManager::SetProgress(int percent, const std::wstring& text, CRect rect) {
    // Repeating the current target changes nothing.
    if (window_ == nullptr || !window_->IsAlive() || percent == progressTarget_) {
        return;
    }
    // A value under 5 is taken as a new run, and an old fade in progress is stopped.
    if (percent < 5) {
        window_->KillTimer(kOverlayFadeTimerId);
    }
    overlayAlpha_ = 255;
    messageText_ = text;
    progressTarget_ = percent;
    progressMode_ = true;
    // An empty rect becomes a full-width strip 58 pixels tall at the bottom of the client.
    if (rect.IsRectEmpty()) {
        CRect client;
        GetClientRect(client);
        rect = CRect(client.left, client.bottom - 60, client.right, client.bottom - 2);
    }
    overlayRect_ = rect;
    // Gaps under 6 jump straight to the target. Example: 0 to 3 jumps, while 0 to 40 animates on a
    // 10 ms timer.
    if (progressTarget_ - progress_ < 6) {
        progress_ = progressTarget_;
        window_->KillTimer(kProgressTimerId);
        if (progress_ >= 100) {
            window_->SetTimer(kOverlayFadeTimerId, 50);
        }
    } else {
        window_->SetTimer(kProgressTimerId, 10);
    }
    InvalidateRect(rect);
}

// ---------------------------------------------------------------------------------------
// Caret

void PaintManager::CreateCaret(int cx, int cy) {
    // The caret's position is kept and only its size changes.
    caretRect_ = CRect(caretRect_.left, caretRect_.top, caretRect_.left + cx, caretRect_.top + cy);
}

void PaintManager::ShowCaret(int show) {
    caretVisible_ = show;
    caretShown_ = show;
    if (window_ == nullptr) {
        return;
    }
    if (show) {
        window_->SetTimer(kCaretTimerId, CurrentPlatform().GetCaretBlinkTime());
    } else {
        window_->KillTimer(kCaretTimerId);
    }
    InvalidateRect(caretRect_);
}

void PaintManager::SetCaretPos(MControl* owner, int x, int y) {
    const CRect old = caretRect_;
    caretOwner_ = owner;
    // The caret keeps its size. Both the old and new spots are repainted, so no trace of the old
    // caret remains.
    caretRect_ = CRect(x, y, x + old.Width(), y + old.Height());
    InvalidateRect(CRect::Union(old, caretRect_));
}

void PaintManager::DrawCaret(Canvas& dc, const CRect& clip) {
    if (caretVisible_ && caretShown_ && caretRect_.Intersects(clip)) {
        dc.FillRect(caretRect_, 0xFF38E3ED);
    }
}

// ---------------------------------------------------------------------------------------
// Resources

ImgResInfo* PaintManager::AddImgResInfo(const std::wstring& file, int frames) {
    return images_.AddFile(file, frames);
}

ImgResInfo* PaintManager::AddImgResInfo(unsigned resId, const std::wstring&, int frames,
                                        int application) {
    return images_.AddResource(resId, frames, application != 0);
}

int PaintManager::AddTempFont(const std::wstring& face, const std::wstring& file) {
    if (!AddPrivateFontFile(file)) {
        return 0;
    }
    std::lock_guard lock(fontLock_);
    // The face maps to its resolved family list, replacing any earlier entry for the same face.
    fonts_[face] = ResolveFontFamilies(face);
    return 1;
}

int PaintManager::AddTempFont(const std::wstring& face, unsigned resId) {
    // The framework's two fonts are the installed Latin face and the CJK stand-in.
    const wchar_t* resource = resId == 106   ? kLatinFaceName
                              : resId == 107 ? kFrameworkFaceName
                                             : nullptr;
    // Only ids 106 and 107 are known. Any other id, or a face that is not installed, returns 0 and
    // registers nothing.
    if (resource == nullptr || !IsFontFaceAvailable(resource)) {
        return 0;
    }
    std::lock_guard lock(fontLock_);
    fonts_[face] = ResolveFontFamilies(resource);
    return 1;
}

void PaintManager::AddGDITempFont(unsigned resId) {
    AddTempFont(resId == 106 ? kLatinFaceName : kFrameworkFaceName, resId);
}

std::wstring PaintManager::FindTempFont(const std::wstring&) {
    // The argument is ignored: the lookup always uses the manager's global font name and caches
    // its resolution on first success.
    const std::wstring face = Manager::GetFontName();
    std::lock_guard lock(fontLock_);
    if (auto it = fonts_.find(face); it != fonts_.end()) {
        return it->second;
    }
    if (!IsFontFaceAvailable(face)) {
        return {};
    }
    return fonts_[face] = ResolveFontFamilies(face);
}

std::wstring PaintManager::GetTempFont(const std::wstring& face) {
    std::lock_guard lock(fontLock_);
    auto it = fonts_.find(face);
    // A pure lookup: an unknown face gives an empty string and nothing is cached.
    return it != fonts_.end() ? it->second : std::wstring();
}

void PaintManager::ClearTempFont() {
    std::lock_guard lock(fontLock_);
    fonts_.clear();
}

}  // namespace Tessera
