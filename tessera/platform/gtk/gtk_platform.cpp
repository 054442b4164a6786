/*
 * Implements the platform layer on GTK over X11. CreateGtkPlatform initialises GTK and builds a
 * GtkPlatform, whose constructor stores itself in a file-level pointer that ThePlatform
 * dereferences, so ThePlatform is only valid while that object lives. RunLoop iterates the default
 * GLib main context until PostQuit raises a flag. PostToUi feeds a mutex-guarded deque that one
 * idle source drains on the loop's thread. Keys and buttons reported through the setters are kept
 * in sets that IsKeyDown reads, windows are looked up by id, and clipboard text is converted
 * between wide strings and UTF-8.
 */
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>

#include <cstdlib>

#include "tessera/platform/gtk/gtk_backend.h"
#include "tessera/platform/gtk/gtk_native_window.h"
#include "text/utf_convert.h"

namespace Tessera {

namespace gtk_backend {

namespace {
// Cleared by the destructor only while it still points at the instance being destroyed.
GtkPlatform* g_platform = nullptr;

// Reads an integer GTK setting and falls back when there are no default settings or the value is
// not positive, e.g. a double-click time of 0 yields 500.
unsigned SettingInt(const char* name, int fallback) {
    gint value = fallback;
    if (GtkSettings* settings = gtk_settings_get_default()) {
        g_object_get(settings, name, &value, nullptr);
    }
    return static_cast<unsigned>(value > 0 ? value : fallback);
}
}  // namespace

// Dereferences null if no GtkPlatform exists.
GtkPlatform& ThePlatform() {
    return *g_platform;
}

GtkPlatform::GtkPlatform()
    : clicks_(SettingInt("gtk-double-click-time", 500),
              static_cast<int>(SettingInt("gtk-double-click-distance", 5))) {
    g_platform = this;
}

// Removing the idle source under the lock keeps RunPostedTasks from running later with a dangling
// pointer; queued tasks are dropped unrun.
GtkPlatform::~GtkPlatform() {
    {
        std::lock_guard lock(queueMutex_);
        if (taskSource_ != 0) {
            g_source_remove(taskSource_);
            taskSource_ = 0;
        }
        tasks_.clear();
    }
    if (g_platform == this) {
        g_platform = nullptr;
    }
}

std::unique_ptr<NativeWindow> GtkPlatform::CreateNativeWindow(const WindowParams& params,
                                                              WindowEventSink& sink) {
    auto window = std::make_unique<GtkNativeWindow>(params, sink);
    if (!window->Create()) {
        return nullptr;
    }
    return window;
}

// Each iteration may block until a source is ready; PostQuit's wakeup ends that wait so the flag
// is rechecked. Returns true when stopped by PostQuit and false when keepRunning ended it. The
// flag is not cleared, so later calls return true at once.
bool GtkPlatform::RunLoop(const std::function<bool()>& keepRunning) {
    while (!quitPending_ && keepRunning()) {
        g_main_context_iteration(nullptr, TRUE);
    }
    return quitPending_;
}

void GtkPlatform::PostQuit(int exitCode) {
    quitPending_ = true;
    quitCode_ = exitCode;
    g_main_context_wakeup(nullptr);
}

void GtkPlatform::PostToUi(std::function<void()> task) {
    // One queue drained by one idle source keeps posting order across threads.
    std::lock_guard lock(queueMutex_);
    tasks_.push_back(std::move(task));
    if (taskSource_ == 0) {
        // A nonzero taskSource_ means a drain is already scheduled, so further posts only append.
        taskSource_ = g_idle_add_full(G_PRIORITY_DEFAULT, RunPostedTasks, this, nullptr);
    }
}

// The queue is swapped out and taskSource_ cleared under the lock, then tasks run unlocked. A task
// can therefore call PostToUi without deadlock, and its task goes to a fresh queue with a new idle
// source instead of this batch.
gboolean GtkPlatform::RunPostedTasks(gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(self->queueMutex_);
        batch.swap(self->tasks_);
        self->taskSource_ = 0;
    }
    while (!batch.empty()) {
        auto task = std::move(batch.front());
        batch.pop_front();
        task();
    }
    return G_SOURCE_REMOVE;
}

std::uint64_t GtkPlatform::NowMs() const {
    // Microseconds to milliseconds, e.g. 2,500,000 becomes 2500.
    return static_cast<std::uint64_t>(g_get_monotonic_time() / 1000);
}

bool GtkPlatform::IsKeyDown(unsigned vk) const {
    if (buttonsDown_.count(vk) != 0 || keysDown_.count(vk) != 0) {
        return true;
    }
    // Modifiers are asked of the keyboard itself: they may have been pressed while
    // another program had the focus.
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
        GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
        const guint state = gdk_keymap_get_modifier_state(keymap);
        // VK_MENU is checked against GDK_MOD1_MASK.
        return vk == VK_SHIFT     ? (state & GDK_SHIFT_MASK) != 0
               : vk == VK_CONTROL ? (state & GDK_CONTROL_MASK) != 0
                                  : (state & GDK_MOD1_MASK) != 0;
    }
    return false;
}

void GtkPlatform::SetKeyState(unsigned vk, bool down) {
    if (down) {
        keysDown_.insert(vk);
    } else {
        keysDown_.erase(vk);
    }
}

void GtkPlatform::SetButtonState(unsigned vk, bool down) {
    if (down) {
        buttonsDown_.insert(vk);
    } else {
        buttonsDown_.erase(vk);
    }
}

// Returns (0,0) when there is no display, seat or pointer.
CPoint GtkPlatform::GetCursorPos() const {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) {
        return {};
    }
    gint x = 0;
    gint y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return {x, y};
}

// Picks the monitor under nearRect's centre, else the primary one. The work area's x, y, width and
// height become left, top, right and bottom, e.g. {0,27,1920,1053} becomes {0,27,1920,1080}.
CRect GtkPlatform::GetWorkArea(const CRect& nearRect) const {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        return {};
    }
    const CPoint centre = nearRect.CenterPoint();
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, centre.x, centre.y);
    if (monitor == nullptr) {
        monitor = gdk_display_get_primary_monitor(display);
    }
    if (monitor == nullptr) {
        return {};
    }
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.x, area.y, area.x + area.width, area.y + area.height};
}

unsigned GtkPlatform::GetCaretBlinkTime() const {
    // GTK's setting is a whole on-off cycle; Windows counts one phase.
    return SettingInt("gtk-cursor-blink-time", 1200) / 2;
}

bool GtkPlatform::SetClipboardText(const std::wstring& text) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (clipboard == nullptr) {
        return false;
    }
    const std::string utf8 = keyloom::WideToUtf8(text);
    // The length is passed explicitly; gtk_clipboard_store then hands the text to a clipboard
    // manager so it can outlive this process.
    gtk_clipboard_set_text(clipboard, utf8.c_str(), static_cast<gint>(utf8.size()));
    gtk_clipboard_store(clipboard);
    return true;
}

std::wstring GtkPlatform::GetClipboardText() const {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (clipboard == nullptr) {
        return {};
    }
    // Runs a nested main loop until the clipboard owner answers; the returned copy must be
    // released with g_free.
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    if (text == nullptr) {
        return {};
    }
    std::wstring result = keyloom::Utf8ToWide(text);
    g_free(text);
    return result;
}

void GtkPlatform::RegisterWindow(std::uint64_t id, GtkNativeWindow* window) {
    // Stores a non-owning pointer; a repeated id replaces the earlier window.
    windows_[id] = window;
}

void GtkPlatform::UnregisterWindow(std::uint64_t id) {
    windows_.erase(id);
}

GtkNativeWindow* GtkPlatform::FindWindow(std::uint64_t id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second;
}

bool GtkPlatform::IsComposited() const {
    GdkScreen* screen = gdk_screen_get_default();
    return screen != nullptr && gdk_screen_is_composited(screen);
}

// Yields null for any NativeWindow that is not a GtkNativeWindow.
GtkWidget* WidgetOf(NativeWindow& window) {
    auto* gtkWindow = dynamic_cast<GtkNativeWindow*>(&window);
    return gtkWindow != nullptr ? gtkWindow->Widget() : nullptr;
}

GtkWidget* ChildLayerOf(NativeWindow& window) {
    auto* gtkWindow = dynamic_cast<GtkNativeWindow*>(&window);
    return gtkWindow != nullptr ? gtkWindow->ChildLayer() : nullptr;
}

// Alpha is the top byte, then red, green and blue, e.g. 0x80FF0000 gives "rgba(255,0,0,0.502)".
std::string CssColor(std::uint32_t argb) {
    char text[48];
    std::snprintf(text, sizeof text, "rgba(%u,%u,%u,%.3f)", (argb >> 16) & 0xFFu,
                  (argb >> 8) & 0xFFu, argb & 0xFFu, ((argb >> 24) & 0xFFu) / 255.0);
    return text;
}

}  // namespace gtk_backend

std::unique_ptr<Platform> CreateGtkPlatform() {
    // XTest and absolute window positions are X11 only.
    gdk_set_allowed_backends("x11");
    // Everything is drawn with Cairo into image surfaces; without this GDK asks GLX for its
    // visuals at start-up, which loads the software GL driver (about 50 MB and tens of ms)
    // for nothing. A value the user set stays.
    setenv("GDK_GL", "disable", 0);
    // Returns null when GTK cannot open a display.
    if (!gtk_init_check(nullptr, nullptr)) {
        return nullptr;
    }
    return std::make_unique<gtk_backend::GtkPlatform>();
}

}  // namespace Tessera
