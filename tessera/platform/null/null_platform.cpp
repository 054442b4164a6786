/*
 * Simulates the windowing system in memory so the framework can run and be driven without a
 * display. NullPlatform keeps raw pointers to the NullWindow, NullEdit and NullTooltip objects it
 * created. Each one unregisters itself on destruction, and the platform's destructor calls Detach
 * on any that survive it. Posted messages and UI tasks share one mutex-guarded queue that
 * DispatchOne drains; ProcessPending drains it, then paints every visible window with an invalid
 * region. Input helpers such as MouseDown, KeyDown and Char deliver messages synchronously through
 * SendInput and then call ProcessPending, while AdvanceTime moves a fake clock and fires due
 * timers in order.
 */
#include "tessera/platform/null/null_platform.h"

#include <algorithm>
#include <limits>

#include "tessera/platform/image.h"

namespace Tessera {

// ---------------------------------------------------------------------------------------
// Window

class NullWindow : public NativeWindow {
public:
    // The window starts hidden, restored, enabled and alive; CreateNativeWindow, not this
    // constructor, adds it to the platform's window list.
    NullWindow(NullPlatform& platform, const WindowParams& params, WindowEventSink& sink)
        : platform_(&platform),
          sink_(sink),
          params_(params),
          rect_(params.rect),
          caption_(params.caption),
          layered_(params.layered) {}
    // Ending the object without Destroy() (its owner is being torn down) sends nothing.
    ~NullWindow() override {
        // Only a window that is still alive and attached unregisters here; Destroy and Detach both
        // clear alive_ first, so Forget runs at most once per window.
        if (alive_ && platform_ != nullptr) {
            alive_ = false;
            platform_->Forget(this);
        }
    }
    // The platform is being destroyed before this window: the window ends silently.
    void Detach() {
        alive_ = false;
        // With platform_ null, Show, Activate, SetTimer, PostMessage and Destroy all return early
        // instead of touching the destroyed platform.
        platform_ = nullptr;
    }

    void Destroy() override {
        // destroying_ stops a reentrant Destroy, such as one called again from the sink's
        // WM_DESTROY handler, from sending the messages twice.
        if (!alive_ || destroying_ || platform_ == nullptr) {
            return;
        }
        destroying_ = true;
        visible_ = false;
        // Capture is dropped before WM_DESTROY, so HasCapture already reads false inside the
        // sink's handler.
        if (platform_->capture_ == this) {
            platform_->capture_ = nullptr;
        }
        // The sink sees WM_DESTROY while alive_ is still true. The window is then marked dead, its
        // timers are dropped and Forget clears the platform's active, capture and focused-edit
        // references and its queued posts, all before the final WM_NCDESTROY.
        sink_.OnNativeMessage(WM_DESTROY, 0, 0);
        alive_ = false;
        timers_.clear();
        platform_->Forget(this);
        sink_.OnNativeMessage(WM_NCDESTROY, 0, 0);
    }
    bool IsAlive() const override { return alive_; }

    void Show(int command) override {
        if (!alive_ || platform_ == nullptr) {
            return;
        }
        // SW_HIDE and the minimize commands return early, so they never invalidate or activate;
        // SW_SHOWMAXIMIZED and SW_RESTORE fall through to the shared show-and-activate tail below.
        switch (command) {
            case SW_HIDE:
                visible_ = false;
                if (platform_->active_ == this) {
                    platform_->SetActive(nullptr);
                }
                return;
            case SW_MINIMIZE:
            case SW_SHOWMINIMIZED:
                visible_ = true;
                // SIZE_MINIMIZED is sent only on the transition into the minimized state;
                // repeating the command sends nothing.
                if (!minimized_) {
                    minimized_ = true;
                    sink_.OnNativeMessage(WM_SIZE, SIZE_MINIMIZED, 0);
                }
                return;
            case SW_SHOWMAXIMIZED:
                maximized_ = true;
                [[fallthrough]];
            case SW_RESTORE:
                // SW_SHOWMAXIMIZED arrives here with maximized_ already set, and only SW_RESTORE
                // itself clears it.
                if (command == SW_RESTORE) {
                    maximized_ = false;
                }
                // WM_SIZE is re-sent only when leaving the minimized state, and it reports
                // SIZE_MAXIMIZED or SIZE_RESTORED from maximized_.
                if (minimized_) {
                    minimized_ = false;
                    SendSize();
                }
                break;
            default:
                break;
        }
        // Becoming visible invalidates the whole client area so the next PaintAll paints it; an
        // already visible window keeps its current invalid region.
        const bool wasVisible = visible_;
        visible_ = true;
        if (!wasVisible) {
            Invalidate(GetClientRect());
        }
        // The no-activate show commands and windows created with noActivate stay inactive; any
        // other command that reaches here activates the window through SetActive.
        if (command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && !params_.noActivate) {
            Activate();
        }
    }
    bool IsVisible() const override { return alive_ && visible_; }
    bool IsMinimized() const override { return minimized_; }
    bool IsMaximized() const override { return maximized_; }
    void Activate() override {
        if (alive_ && platform_ != nullptr) {
            platform_->SetActive(this);
        }
    }
    // Activity is read from the platform's single active_ slot, so a detached window always
    // reports inactive.
    bool IsActive() const override { return platform_ != nullptr && platform_->active_ == this; }
    void Enable(bool enable) override { enabled_ = enable; }
    bool IsEnabled() const override { return enabled_; }

    CRect GetWindowRect() const override { return rect_; }
    void Move(const CRect& screenRect) override {
        // Only a size change sends WM_SIZE and invalidates. For example, moving 0,0,100,50 to
        // 20,20,120,70 keeps the 100x50 size and just updates rect_.
        const bool resized = screenRect.Size() != rect_.Size();
        rect_ = screenRect;
        if (alive_ && resized) {
            SendSize();
            Invalidate(GetClientRect());
        }
    }

    void SetCaption(const std::wstring& caption) override { caption_ = caption; }
    std::wstring GetCaption() const override { return caption_; }
    void SetIcon(const Image& icon) override { iconSize_ = {icon.Width(), icon.Height()}; }
    void SetProperty(const std::wstring& name, std::intptr_t value) override {
        properties_[name] = value;
    }
    std::intptr_t GetProperty(const std::wstring& name) const override {
        auto it = properties_.find(name);
        // A name that was never set reads as 0.
        return it == properties_.end() ? 0 : it->second;
    }
    void SetLayered(bool layered) override { layered_ = layered; }
    // Alpha is clamped to 0..255; for example, 300 is stored as 255 and -5 as 0.
    void SetOpacity(int alpha) override { opacity_ = std::clamp(alpha, 0, 255); }

    void SetCapture() override {
        if (alive_ && platform_ != nullptr) {
            // Capture is one platform-wide slot, so this takes it from any other window, and
            // MouseTarget then routes all mouse input here.
            platform_->capture_ = this;
        }
    }
    void ReleaseCapture() override {
        // A window that does not hold capture leaves another window's capture alone.
        if (platform_ != nullptr && platform_->capture_ == this) {
            platform_->capture_ = nullptr;
        }
    }
    bool HasCapture() const override { return platform_ != nullptr && platform_->capture_ == this; }
    void SetCursor(CursorKind cursor) override { cursor_ = cursor; }
    // Only counts the calls; MoveDragCount reads the count.
    void BeginMoveDrag(CPoint) override { ++moveDrags_; }

    void Invalidate(const CRect& clientRect) override {
        // The invalid region is kept as one rectangle: each request is clipped to the client area
        // and then unioned in. For example, invalidating 0,0,10,10 and then 50,50,60,60 leaves
        // 0,0,60,60.
        invalid_ = CRect::Union(invalid_, CRect::Intersect(clientRect, GetClientRect()));
    }
    CRect BeginPaint() override {
        // Hands the sink the accumulated region and empties it; PaintAll also empties it after
        // WM_PAINT when the sink never calls this.
        CRect r = invalid_;
        invalid_.SetRectEmpty();
        return r;
    }
    void Present(const Surface& client, const CRect& rect) override {
        screen_.Resize(client.Width(), client.Height());
        // Copies only `rect` of the client surface into screen_ at the same position, and counts
        // one paint for PaintCount.
        screen_.CopyFrom(client, rect, rect.left, rect.top);
        ++paints_;
    }

    bool SetTimer(unsigned id, unsigned elapseMs) override {
        // While refuseTimers_ is set on the platform, every SetTimer fails and stores nothing.
        if (!alive_ || platform_ == nullptr || platform_->refuseTimers_) {
            return false;
        }
        // Windows raises shorter periods to 10 ms.
        const std::uint64_t period = std::max(elapseMs, 10u);
        // Setting an existing id replaces that timer. The first due time is one period after the
        // fake clock, for example SetTimer(1, 5) at nowMs_ 1000 is due at 1010. The platform-wide
        // sequence number breaks ties between timers due at the same millisecond, in the order
        // they were set.
        timers_[id] = Timer{period, platform_->nowMs_ + period, ++platform_->timerSequence_};
        return true;
    }
    // Killing an unknown id does nothing.
    void KillTimer(unsigned id) override { timers_.erase(id); }

    bool PostMessage(unsigned msg, WPARAM wParam, LPARAM lParam) override {
        if (!alive_ || platform_ == nullptr) {
            return false;
        }
        // The queue is shared with PostToUi, which other threads may call.
        std::lock_guard lock(platform_->queueMutex_);
        // DispatchOne delivers the message later, in posting order with tasks; Forget drops it if
        // the window dies first.
        platform_->posted_.push_back({this, msg, wParam, lParam, {}});
        return true;
    }

    void SendSize() {
        // The lParam packs the width in the low word and the height in the high word, so a 640x480
        // window sends MAKELPARAM(640, 480).
        sink_.OnNativeMessage(WM_SIZE, maximized_ ? SIZE_MAXIMIZED : SIZE_RESTORED,
                              MAKELPARAM(rect_.Width(), rect_.Height()));
    }

    // period is in ms and at least 10; due is the absolute fake-clock time of the next firing;
    // sequence is the creation order used to break ties.
    struct Timer {
        std::uint64_t period;
        std::uint64_t due;
        std::uint64_t sequence;
    };

    NullPlatform* platform_;  // null once the platform is gone
    WindowEventSink& sink_;
    WindowParams params_;
    CRect rect_;
    std::wstring caption_;
    bool layered_;
    // False after Destroy or Detach; the platform's delivery paths check it before calling the
    // sink.
    bool alive_ = true;
    bool destroying_ = false;
    bool visible_ = false;
    bool minimized_ = false;
    bool maximized_ = false;
    bool enabled_ = true;
    int opacity_ = 255;
    CursorKind cursor_ = CursorKind::kDefault;
    CSize iconSize_;
    std::map<std::wstring, std::intptr_t> properties_;
    // A single rectangle; when it is empty, PaintAll skips the window.
    CRect invalid_;
    Surface screen_;
    int paints_ = 0;
    int moveDrags_ = 0;
    std::map<unsigned, Timer> timers_;
};

// ---------------------------------------------------------------------------------------
// Edit field and tooltip

class NullEdit : public NativeEdit {
public:
    // Registers in the platform's edit list so mouse presses can hit-test the field and the
    // platform destructor can detach it.
    NullEdit(NullPlatform& platform, NullWindow& parent, NativeEditSink& sink)
        : platform_(&platform), parent_(&parent), sink_(sink) {
        platform_->edits_.push_back(this);
    }
    // A detached field skips unregistering, because the platform and its lists are already gone.
    ~NullEdit() override {
        if (platform_ != nullptr) {
            platform_->ForgetEdit(this);
        }
    }
    void Detach() { platform_ = nullptr; }
    NullPlatform* Owner() const { return platform_; }

    void SetRect(const CRect& clientRect) override { rect_ = clientRect; }
    void SetText(const std::wstring& text) override {
        // A positive max length truncates text set here (max 3 turns "abcdef" into "abc"); 0 means
        // no limit. No change notification is sent.
        text_ = maxLength_ > 0 ? text.substr(0, static_cast<std::size_t>(maxLength_)) : text;
    }
    std::wstring GetText() const override { return text_; }
    void SetFont(const FontSpec& font) override { font_ = font; }
    void SetColors(ARGB text, ARGB background) override {
        textColor_ = text;
        background_ = background;
    }
    // A negative limit becomes 0, which means unlimited.
    void SetMaxLength(int characters) override { maxLength_ = std::max(characters, 0); }
    void SetPassword(bool password) override { password_ = password; }
    void SetReadOnly(bool readOnly) override { readOnly_ = readOnly; }
    void Show(bool show) override {
        visible_ = show;
        // Hiding the focused field drops focus silently, without OnEditKillFocus.
        if (!show && HasFocus() && platform_ != nullptr) {
            platform_->focusedEdit_ = nullptr;
        }
    }
    bool IsVisible() const override { return visible_; }
    void Focus() override {
        // Refocusing the focused field does nothing. Otherwise the previous field is notified with
        // OnEditKillFocus after focusedEdit_ is cleared, so its handler sees no focused field.
        if (platform_ == nullptr || platform_->focusedEdit_ == this) {
            return;
        }
        if (NullEdit* previous = platform_->focusedEdit_) {
            platform_->focusedEdit_ = nullptr;
            previous->sink_.OnEditKillFocus();
        }
        platform_->focusedEdit_ = this;
    }
    bool HasFocus() const override {
        return platform_ != nullptr && platform_->focusedEdit_ == this;
    }
    void SelectAll() override { selectedAll_ = true; }
    void SetInputMethodEnabled(bool enabled) override { inputMethod_ = enabled; }
    bool IsInputMethodEnabled() const override { return inputMethod_; }

    // Simulates keystrokes one character at a time, sending one OnEditTextChanged for each
    // character that is not dropped.
    void Type(const std::wstring& text) {
        for (wchar_t ch : text) {
            // Checked per character, so a sink that sets read-only from a change callback stops
            // the rest of the input.
            if (readOnly_) {
                return;
            }
            // The first keystroke after SelectAll replaces the whole text, so a backspace there
            // just leaves the field empty.
            if (selectedAll_) {
                text_.clear();
                selectedAll_ = false;
            }
            if (ch == L'\b') {
                if (!text_.empty()) {
                    text_.pop_back();
                }
            } else if (maxLength_ > 0 && static_cast<int>(text_.size()) >= maxLength_) {
                continue;
            } else {
                text_.push_back(ch);
            }
            sink_.OnEditTextChanged();
        }
    }
    // Only the focused field loses focus here, and it is then notified.
    void KillFocus() {
        if (platform_ != nullptr && platform_->focusedEdit_ == this) {
            platform_->focusedEdit_ = nullptr;
            sink_.OnEditKillFocus();
        }
    }

    NullPlatform* platform_;
    NullWindow* parent_;
    NativeEditSink& sink_;
    CRect rect_;
    std::wstring text_;
    FontSpec font_;
    ARGB textColor_ = 0xFF000000;
    ARGB background_ = 0xFFFFFFFF;
    int maxLength_ = 0;
    bool password_ = false;
    bool readOnly_ = false;
    bool inputMethod_ = true;
    bool visible_ = false;
    bool selectedAll_ = false;
};

class NullTooltip : public NativeTooltip {
public:
    // Registers so the platform destructor can detach it and ~NullTooltip can remove it.
    explicit NullTooltip(NullPlatform& platform) : platform_(&platform) {
        platform_->tooltips_.push_back(this);
    }
    ~NullTooltip() override {
        if (platform_ == nullptr) {
            return;
        }
        // The platform's list entry and its lastTooltip_ reference are cleared so neither dangles.
        std::erase(platform_->tooltips_, this);
        if (platform_->lastTooltip_ == this) {
            platform_->lastTooltip_ = nullptr;
        }
    }
    void Detach() { platform_ = nullptr; }
    void SetText(const std::wstring& text) override {
        text_ = text;
        // Non-empty text activates the tip; empty text deactivates it.
        active_ = !text.empty();
    }
    std::wstring GetText() const override { return text_; }
    bool IsActive() const override { return active_; }
    // Colors, width and relayed mouse input are accepted and ignored.
    void SetColors(COLORREF, COLORREF) override {}
    void SetMaxWidth(int) override {}
    void RelayMouse(unsigned, CPoint) override {}

private:
    NullPlatform* platform_;
    std::wstring text_;
    bool active_ = false;
};

// ---------------------------------------------------------------------------------------
// Platform

NullPlatform::NullPlatform() = default;

NullPlatform::~NullPlatform() {
    // Windows that outlive the platform (their owners are torn down later) end silently.
    for (NullWindow* w : windows_) {
        w->Detach();
    }
    // Detached edits and tooltips then skip the platform's lists in their own destructors.
    for (NullEdit* edit : edits_) {
        edit->Detach();
    }
    for (NullTooltip* tip : tooltips_) {
        tip->Detach();
    }
}

std::unique_ptr<NativeWindow> NullPlatform::CreateNativeWindow(const WindowParams& params,
                                                               WindowEventSink& sink) {
    auto window = std::make_unique<NullWindow>(*this, params, sink);
    // Registered before any message, so Windows() and Forget already see the window while its sink
    // handles creation.
    windows_.push_back(window.get());
    // The NativeWindow pointer travels in lParam so the sink can bind to the window before
    // WM_CREATE; the result is ignored.
    sink.OnNativeMessage(WM_NCCREATE, 0,
                         reinterpret_cast<LPARAM>(static_cast<NativeWindow*>(window.get())));
    // A sink that returns -1 from WM_CREATE fails creation. Destroy sends WM_DESTROY and
    // WM_NCDESTROY and unregisters the window, then the unique_ptr deletes it and the caller gets
    // null.
    if (sink.OnNativeMessage(WM_CREATE, 0, 0) == -1) {
        window->Destroy();
        return nullptr;
    }
    // The initial WM_SIZE reports the starting rect; the window stays hidden until Show.
    window->SendSize();
    return window;
}

std::unique_ptr<NativeEdit> NullPlatform::CreateEdit(NativeWindow& parent, NativeEditSink& sink) {
    // The parent must be a NullWindow from this platform, because it is cast without a check.
    auto edit = std::make_unique<NullEdit>(*this, static_cast<NullWindow&>(parent), sink);
    lastEdit_ = edit.get();
    return edit;
}

std::unique_ptr<NativeTooltip> NullPlatform::CreateTooltip(NativeWindow&) {
    auto tip = std::make_unique<NullTooltip>(*this);
    lastTooltip_ = tip.get();
    return tip;
}

// Removes every platform-wide reference to the window and drops its queued messages; UI tasks,
// which carry a null window, stay queued.
void NullPlatform::Forget(NullWindow* window) {
    std::erase(windows_, window);
    if (capture_ == window) {
        capture_ = nullptr;
    }
    if (active_ == window) {
        active_ = nullptr;
    }
    if (focusedEdit_ != nullptr && focusedEdit_->parent_ == window) {
        focusedEdit_ = nullptr;
    }
    std::lock_guard lock(queueMutex_);
    std::erase_if(posted_, [window](const Posted& p) { return p.window == window; });
}

void NullPlatform::ForgetEdit(NullEdit* edit) {
    std::erase(edits_, edit);
    if (focusedEdit_ == edit) {
        focusedEdit_ = nullptr;
    }
    if (lastEdit_ == edit) {
        lastEdit_ = nullptr;
    }
}

// A repeated call does nothing. active_ changes before either message, so both sinks see the new
// state. The old window gets WM_NCACTIVATE 0 only while it is still alive, and the new one gets
// WM_NCACTIVATE 1.
void NullPlatform::SetActive(NullWindow* window) {
    if (active_ == window) {
        return;
    }
    NullWindow* previous = active_;
    active_ = window;
    if (previous != nullptr && previous->alive_) {
        previous->sink_.OnNativeMessage(WM_NCACTIVATE, 0, 0);
    }
    if (window != nullptr) {
        window->sink_.OnNativeMessage(WM_NCACTIVATE, 1, 0);
    }
}

bool NullPlatform::DispatchOne() {
    Posted item;
    {
        std::lock_guard lock(queueMutex_);
        if (posted_.empty()) {
            return false;
        }
        // The item is taken out under the lock and handled after the lock is released, so handlers
        // can post again without blocking on the mutex.
        item = std::move(posted_.front());
        posted_.pop_front();
    }
    // A null window marks a task queued by PostToUi.
    if (item.window == nullptr) {
        if (item.task) {
            item.task();
        }
        return true;
    }
    // Posts for dead windows are dropped, and a PreTranslateMessage that returns true consumes the
    // message.
    if (item.window->alive_ &&
        !item.window->sink_.PreTranslateMessage(item.msg, item.wParam, item.lParam)) {
        item.window->sink_.OnNativeMessage(item.msg, item.wParam, item.lParam);
    }
    // Returns true whenever an item was taken, even a dropped one, so the drain loops keep going.
    return true;
}

void NullPlatform::PaintAll() {
    // Copy: painting may create or destroy windows.
    const std::vector<NullWindow*> windows = windows_;
    for (NullWindow* w : windows) {
        // Skips windows that an earlier paint in this pass destroyed.
        if (std::find(windows_.begin(), windows_.end(), w) == windows_.end()) {
            continue;
        }
        if (!w->alive_ || !w->visible_ || w->minimized_ || w->invalid_.IsRectEmpty()) {
            continue;
        }
        w->sink_.OnNativeMessage(WM_PAINT, 0, 0);
        // A window that does not validate is validated by the default procedure.
        if (w->alive_) {
            w->invalid_.SetRectEmpty();
        }
    }
}

void NullPlatform::ProcessPending() {
    // Drains the queue, including items posted by the handlers themselves, then paints once; posts
    // made while painting wait for the next call.
    while (DispatchOne()) {
    }
    PaintAll();
}

// Each pass checks quit, then keepRunning, then handles one queued item, then painting, then the
// idle hook. With no real events to wait for, the loop returns false once nothing is left and
// idle_ is missing or returns false.
bool NullPlatform::RunLoop(const std::function<bool()>& keepRunning) {
    for (;;) {
        // The quit request is never cleared here, so nested and enclosing loops all return true on
        // their next pass.
        if (quitPending_) {
            return true;
        }
        if (!keepRunning()) {
            return false;
        }
        if (DispatchOne()) {
            continue;
        }
        bool painted = false;
        for (NullWindow* w : windows_) {
            // Uses the same test as PaintAll, so the loop paints only when some window would
            // actually be painted.
            painted = painted ||
                      (w->alive_ && w->visible_ && !w->minimized_ && !w->invalid_.IsRectEmpty());
        }
        if (painted) {
            PaintAll();
            continue;
        }
        if (!idle_ || !idle_()) {
            return false;
        }
    }
}

void NullPlatform::PostQuit(int exitCode) {
    // Only sets flags; the running loops see them on their next pass.
    quitPending_ = true;
    quitCode_ = exitCode;
}

void NullPlatform::PostToUi(std::function<void()> task) {
    std::lock_guard lock(queueMutex_);
    // A null window marks the item as a task for DispatchOne.
    posted_.push_back({nullptr, 0, 0, 0, std::move(task)});
}

bool NullPlatform::IsKeyDown(unsigned vk) const {
    auto it = keys_.find(vk);
    // Keys that were never pressed read as up.
    return it != keys_.end() && it->second;
}

CRect NullPlatform::GetWorkArea(const CRect&) const {
    // Returns the same configured work area for any rect.
    return workArea_;
}

bool NullPlatform::SetClipboardText(const std::wstring& text) {
    clipboard_ = text;
    return true;
}

void NullPlatform::AdvanceTime(std::uint64_t ms) {
    // Fires every timer due at or before the target, earliest first, with ties going to the lower
    // sequence. For example, a 10 ms timer set at time 0 fires at 10, 20 and 30 during
    // AdvanceTime(35) and is next due at 40.
    const std::uint64_t target = nowMs_ + ms;
    for (;;) {
        NullWindow* next = nullptr;
        unsigned nextId = 0;
        const NullWindow::Timer* best = nullptr;
        // All windows are rescanned after each firing, so timers that a handler sets or kills take
        // effect on the next pick.
        for (NullWindow* w : windows_) {
            for (const auto& [id, timer] : w->timers_) {
                if (timer.due > target) {
                    continue;
                }
                if (best == nullptr || timer.due < best->due ||
                    (timer.due == best->due && timer.sequence < best->sequence)) {
                    best = &timer;
                    next = w;
                    nextId = id;
                }
            }
        }
        if (best == nullptr) {
            break;
        }
        // The clock steps to each firing time and never moves backwards.
        nowMs_ = std::max(nowMs_, best->due);
        auto& timer = next->timers_[nextId];
        // The timer is rescheduled before its handler runs, so a KillTimer or SetTimer inside the
        // handler overrides the new due time.
        timer.due += timer.period;
        next->sink_.OnNativeMessage(WM_TIMER, nextId, 0);
        // Posts made by a timer handler are handled before the next timer fires; painting waits
        // until the final ProcessPending.
        while (DispatchOne()) {
        }
    }
    // The clock ends exactly at the target even when no timer fired.
    nowMs_ = target;
    ProcessPending();
}

NullWindow* NullPlatform::MouseTarget(NativeWindow& window) {
    // While any window holds capture, it receives the mouse input meant for other windows.
    return capture_ != nullptr ? capture_ : static_cast<NullWindow*>(&window);
}

WPARAM NullPlatform::MouseKeyState() const {
    // Builds the MK_ flags from the simulated key state kept in keys_.
    WPARAM state = 0;
    if (IsKeyDown(VK_LBUTTON)) {
        state |= MK_LBUTTON;
    }
    if (IsKeyDown(VK_RBUTTON)) {
        state |= MK_RBUTTON;
    }
    if (IsKeyDown(VK_SHIFT)) {
        state |= MK_SHIFT;
    }
    if (IsKeyDown(VK_CONTROL)) {
        state |= MK_CONTROL;
    }
    return state;
}

void NullPlatform::SendInput(NullWindow& target, unsigned msg, WPARAM wParam, LPARAM lParam) {
    if (!target.alive_) {
        return;
    }
    // alive_ is checked again because PreTranslateMessage may destroy the window.
    if (!target.sink_.PreTranslateMessage(msg, wParam, lParam) && target.alive_) {
        target.sink_.OnNativeMessage(msg, wParam, lParam);
    }
}

namespace {
// When capture redirects input, converts the point from the source window's client coordinates to
// the target's through screen coordinates, then packs it into an lParam.
LPARAM PointParam(const NativeWindow& from, const NativeWindow& to, CPoint p) {
    if (&from != &to) {
        p = to.ScreenToClient(from.ClientToScreen(p));
    }
    return MAKELPARAM(p.x, p.y);
}
}  // namespace

bool NullPlatform::EditTakesPress(NullWindow& window, CPoint p) {
    // A press inside a shown edit field goes to the field; anywhere else it takes the
    // focus away from the field first, as a real click does.
    for (NullEdit* edit : edits_) {
        // Hit-tests only the target's visible fields, in its client coordinates.
        if (edit->parent_ == &window && edit->visible_ && edit->rect_.PtInRect(p)) {
            edit->Focus();
            return true;
        }
    }
    if (focusedEdit_ != nullptr) {
        focusedEdit_->KillFocus();
    }
    return false;
}

void NullPlatform::MouseMove(NativeWindow& window, CPoint p) {
    // cursor_ keeps the last pointer position in screen coordinates.
    cursor_ = window.ClientToScreen(p);
    NullWindow* target = MouseTarget(window);
    SendInput(*target, WM_MOUSEMOVE, MouseKeyState(), PointParam(window, *target, p));
    ProcessPending();
}

void NullPlatform::MouseDown(NativeWindow& window, CPoint p, bool right) {
    cursor_ = window.ClientToScreen(p);
    NullWindow* target = MouseTarget(window);
    // The press listener hears every press before the enabled check, including presses on disabled
    // windows, and is told the window actually pressed rather than the capture target.
    NotifyPress(window, cursor_);
    // A disabled or dead target gets nothing, and the button state stays unchanged.
    if (!target->enabled_ || !target->alive_) {
        return;
    }
    // While capture is held, presses skip the edit hit-test and go to the capturing window.
    if (capture_ == nullptr && EditTakesPress(*target, p)) {
        ProcessPending();
        return;
    }
    if (!target->params_.noActivate && active_ != target) {
        SetActive(target);
    }
    // The button is marked down before sending, so MouseKeyState includes it in wParam.
    keys_[right ? VK_RBUTTON : VK_LBUTTON] = true;
    SendInput(*target, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, MouseKeyState(),
              PointParam(window, *target, p));
    ProcessPending();
}

void NullPlatform::MouseUp(NativeWindow& window, CPoint p, bool right) {
    cursor_ = window.ClientToScreen(p);
    // The button is released even when the target is disabled, so no button stays stuck down.
    keys_[right ? VK_RBUTTON : VK_LBUTTON] = false;
    NullWindow* target = MouseTarget(window);
    if (!target->enabled_) {
        return;
    }
    SendInput(*target, right ? WM_RBUTTONUP : WM_LBUTTONUP, MouseKeyState(),
              PointParam(window, *target, p));
    ProcessPending();
}

void NullPlatform::Click(NativeWindow& window, CPoint p, bool right) {
    MouseDown(window, p, right);
    MouseUp(window, p, right);
}

void NullPlatform::DoubleClick(NativeWindow& window, CPoint p, bool right) {
    // Produces down, up, double-click, up, with the button held during the double-click message.
    Click(window, p, right);
    NullWindow* target = MouseTarget(window);
    if (!target->enabled_) {
        return;
    }
    keys_[right ? VK_RBUTTON : VK_LBUTTON] = true;
    SendInput(*target, right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK, MouseKeyState(),
              PointParam(window, *target, p));
    ProcessPending();
    MouseUp(window, p, right);
}

void NullPlatform::Wheel(NativeWindow& window, CPoint p, int delta) {
    NullWindow* target = MouseTarget(window);
    // Key state goes in the low word and the wheel delta in the high word, for example
    // MAKEWPARAM(MK_SHIFT, 120).
    SendInput(*target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyState()), delta),
              PointParam(window, *target, p));
    ProcessPending();
}

void NullPlatform::MouseLeave(NativeWindow& window) {
    // Goes to the given window even while another window holds capture.
    SendInput(static_cast<NullWindow&>(window), WM_MOUSELEAVE, 0, 0);
    ProcessPending();
}

void NullPlatform::KeyDown(NativeWindow& window, unsigned vk) {
    // Holding Alt, or pressing Alt itself, turns the message into WM_SYSKEYDOWN.
    const bool alt = IsKeyDown(VK_MENU) || vk == VK_MENU;
    keys_[vk] = true;
    SendInput(static_cast<NullWindow&>(window), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
    ProcessPending();
}

void NullPlatform::KeyUp(NativeWindow& window, unsigned vk) {
    // Alt is read before the key is cleared, so releasing Alt itself still sends WM_SYSKEYUP.
    const bool alt = IsKeyDown(VK_MENU);
    keys_[vk] = false;
    SendInput(static_cast<NullWindow&>(window), alt ? WM_SYSKEYUP : WM_KEYUP, vk,
              static_cast<LPARAM>(0xC0000001u));
    ProcessPending();
}

void NullPlatform::Char(NativeWindow& window, wchar_t ch) {
    SendInput(static_cast<NullWindow&>(window), WM_CHAR, static_cast<WPARAM>(ch), 1);
    ProcessPending();
}

void NullPlatform::Deactivate(NativeWindow& window) {
    // An active window goes through SetActive(nullptr); an inactive one is still sent
    // WM_NCACTIVATE 0 directly.
    if (active_ == &window) {
        SetActive(nullptr);
    } else {
        static_cast<NullWindow&>(window).sink_.OnNativeMessage(WM_NCACTIVATE, 0, 0);
    }
    ProcessPending();
}

LRESULT NullPlatform::Send(NativeWindow& window, unsigned msg, WPARAM wParam, LPARAM lParam) {
    auto& w = static_cast<NullWindow&>(window);
    // Calls the sink directly, without PreTranslateMessage or the queue; a dead window yields 0.
    return w.alive_ ? w.sink_.OnNativeMessage(msg, wParam, lParam) : 0;
}

// These inspectors cast without checking, so the window must come from a NullPlatform.
const Surface& NullPlatform::Screen(const NativeWindow& window) {
    return static_cast<const NullWindow&>(window).screen_;
}
int NullPlatform::PaintCount(const NativeWindow& window) {
    return static_cast<const NullWindow&>(window).paints_;
}
CRect NullPlatform::InvalidRect(const NativeWindow& window) {
    return static_cast<const NullWindow&>(window).invalid_;
}
bool NullPlatform::HasTimer(const NativeWindow& window, unsigned id) {
    return static_cast<const NullWindow&>(window).timers_.contains(id);
}
CursorKind NullPlatform::Cursor(const NativeWindow& window) {
    return static_cast<const NullWindow&>(window).cursor_;
}
bool NullPlatform::IsLayeredWindow(const NativeWindow& window) {
    return static_cast<const NullWindow&>(window).layered_;
}
int NullPlatform::MoveDragCount(const NativeWindow& window) {
    return static_cast<const NullWindow&>(window).moveDrags_;
}

std::vector<NativeWindow*> NullPlatform::Windows() const {
    // A snapshot of the registered windows in creation order.
    return {windows_.begin(), windows_.end()};
}

void NullPlatform::TypeInto(NativeEdit& edit, const std::wstring& text) {
    auto& e = static_cast<NullEdit&>(edit);
    e.Type(text);
    if (e.Owner() != nullptr) {
        // Pending work runs only while the field is still attached to a platform.
        e.Owner()->ProcessPending();
    }
}

void NullPlatform::PressEditKey(NativeEdit& edit, unsigned vk) {
    auto& e = static_cast<NullEdit&>(edit);
    // Delivers the key straight to the field's sink without changing its text.
    e.sink_.OnEditKey(vk);
    if (e.Owner() != nullptr) {
        e.Owner()->ProcessPending();
    }
}

}  // namespace Tessera
