// The recorder's keyboard grab on GDK. On X11 a seat grab of the main window's GdkWindow with
// the keyboard capability only: the X server then reports every key of the keyboard to that
// window and to no other client, while pointer events go where they always go. The server
// ends the grab by itself when the window stops being viewable (GDK then sends grab-broken)
// and when our connection closes, so a process that ends in any way gives the keyboard back.

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <string>

#include "platform/keyboard_grab.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

bool IsX11(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
    return GDK_IS_X11_DISPLAY(display);
#else
    (void)display;
    return false;
#endif
}

// The program's visible top-level window with this caption; the focused one when several.
GtkWidget* FindTopLevel(const std::string& caption) {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* node = windows; node != nullptr; node = node->next) {
        GtkWindow* window = GTK_WINDOW(node->data);
        const char* title = gtk_window_get_title(window);
        if (title == nullptr || caption != title ||
            gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL ||
            !gtk_widget_get_mapped(GTK_WIDGET(window))) {
            continue;
        }
        if (found == nullptr || gtk_window_is_active(window)) {
            found = GTK_WIDGET(window);
        }
    }
    g_list_free(windows);
    return found;
}

class GdkKeyboardGrab final : public KeyboardGrab {
public:
    ~GdkKeyboardGrab() override { Stop(); }

    KeyboardGrabScope Start(const std::wstring& caption, std::function<void()> lost) override {
        Stop();
        GdkDisplay* display = gdk_display_get_default();
        if (display == nullptr) {
            return KeyboardGrabScope::kNone;
        }
        GtkWidget* widget = FindTopLevel(WideToUtf8(caption));
        GdkWindow* target = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
        if (target == nullptr || !gdk_window_is_viewable(target)) {
            return KeyboardGrabScope::kNone;
        }
        KeyboardGrabScope scope = KeyboardGrabScope::kWindowOnly;
        if (IsX11(display)) {
            seat_ = gdk_display_get_default_seat(display);
            const GdkGrabStatus status = gdk_seat_grab(seat_, target, GDK_SEAT_CAPABILITY_KEYBOARD,
                                                       FALSE, nullptr, nullptr, nullptr, nullptr);
            if (status != GDK_GRAB_SUCCESS) {
                seat_ = nullptr;
                return KeyboardGrabScope::kNone;
            }
            // Under a Wayland session the X server is a guest: its grab reaches only while
            // one of its windows has the focus.
            const char* wayland = g_getenv("WAYLAND_DISPLAY");
            scope = (wayland != nullptr && *wayland != '\0') ? KeyboardGrabScope::kWindowOnly
                                                             : KeyboardGrabScope::kWholeSeat;
        }
        widget_ = widget;
        g_object_add_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
        broken_handler_ =
            g_signal_connect(widget_, "grab-broken-event", G_CALLBACK(&OnGrabBroken), this);
        unmap_handler_ = g_signal_connect(widget_, "unmap-event", G_CALLBACK(&OnUnmap), this);
        lost_ = std::move(lost);
        return scope;
    }

    void Stop() override {
        if (widget_ != nullptr) {
            g_signal_handler_disconnect(widget_, broken_handler_);
            g_signal_handler_disconnect(widget_, unmap_handler_);
            g_object_remove_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
        }
        widget_ = nullptr;
        broken_handler_ = unmap_handler_ = 0;
        if (seat_ != nullptr) {
            gdk_seat_ungrab(seat_);
            // The ungrab is a request; send it now, as the process may be about to end.
            gdk_display_flush(gdk_seat_get_display(seat_));
            seat_ = nullptr;
        }
        lost_ = nullptr;
    }

    bool IsActive() const override { return widget_ != nullptr; }

private:
    void Lose() {
        std::function<void()> lost = std::move(lost_);
        Stop();
        if (lost) {
            lost();
        }
    }
    static gboolean OnGrabBroken(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<GdkKeyboardGrab*>(self)->Lose();
        return FALSE;
    }
    static gboolean OnUnmap(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<GdkKeyboardGrab*>(self)->Lose();
        return FALSE;
    }

    GtkWidget* widget_ = nullptr;
    GdkSeat* seat_ = nullptr;
    gulong broken_handler_ = 0;
    gulong unmap_handler_ = 0;
    std::function<void()> lost_;
};

// Linux input codes (the X server's hardware key code minus 8) that differ from the
// keyboard's set-1 scan codes; codes 1..88 not listed here are the same in both.
struct ScanRow {
    unsigned linux_code;
    unsigned set1_code;
    bool extended;
};
constexpr ScanRow kScanRows[] = {
    {96, 0x1C, true},    // keypad Enter
    {97, 0x1D, true},    // right Ctrl
    {98, 0x35, true},    // keypad /
    {99, 0x37, true},    // Print Screen
    {100, 0x38, true},   // right Alt (AltGr)
    {102, 0x47, true},   // Home
    {103, 0x48, true},   // Up
    {104, 0x49, true},   // Page Up
    {105, 0x4B, true},   // Left
    {106, 0x4D, true},   // Right
    {107, 0x4F, true},   // End
    {108, 0x50, true},   // Down
    {109, 0x51, true},   // Page Down
    {110, 0x52, true},   // Insert
    {111, 0x53, true},   // Delete
    {119, 0x45, false},  // Pause
    {125, 0x5B, true},   // left Windows
    {126, 0x5C, true},   // right Windows
    {127, 0x5D, true},   // Menu
};

constexpr unsigned kLinuxRightShift = 54;
constexpr unsigned kLinuxRightCtrl = 97;
constexpr unsigned kLinuxRightAlt = 100;

// Generic Shift, Ctrl and Alt told left from right, as the keyboard hook reports them.
unsigned SidedModifier(unsigned vk, unsigned linux_code) {
    switch (vk) {
        case 0x10:
            return linux_code == kLinuxRightShift ? 0xA1 : 0xA0;
        case 0x11:
            return linux_code == kLinuxRightCtrl ? 0xA3 : 0xA2;
        case 0x12:
            return linux_code == kLinuxRightAlt ? 0xA5 : 0xA4;
        default:
            return vk;
    }
}

}  // namespace

std::unique_ptr<KeyboardGrab> CreateKeyboardGrab() {
    return std::make_unique<GdkKeyboardGrab>();
}

HookKeyCodes HookKeyFromWindowKey(unsigned vk, unsigned native_scan, bool key_up, bool alt_held) {
    HookKeyCodes codes;
    codes.virtual_key = SidedModifier(vk, native_scan);
    codes.scan_code = native_scan;
    for (const ScanRow& row : kScanRows) {
        if (row.linux_code == native_scan) {
            codes.scan_code = row.set1_code;
            codes.flags |= row.extended ? 0x01u : 0u;
            break;
        }
    }
    if (alt_held) {
        codes.flags |= 0x20u;
    }
    if (key_up) {
        codes.flags |= 0x80u;
    }
    return codes;
}

}  // namespace keyloom
