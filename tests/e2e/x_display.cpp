/*
 * Implements XDisplay on Xlib and XTest, with all state in Impl: the connection, up to four spare
 * keycodes found when the display opens, a round-robin index into them, and the cover windows the
 * harness made. Every input method ends in a Sync, so the server has handled the events before the
 * call returns. Press and Type both go through Tap, which lends a spare key to any keysym the
 * layout lacks. Pixels and SavePng share Grab, which reads the root window and turns each pixel
 * into 0xRRGGBB. The destructor clears the lent keys and destroys the covers before closing the
 * connection.
 */
#include "tests/e2e/x_display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "text/utf_convert.h"

namespace keyloom::e2e {
namespace {

// Windows of another process may vanish between two requests; the default handler would end
// the harness for that.
int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// The shift level the GTK side needs for a keysym on a key: 0 plain, 1 with Shift.
std::optional<int> LevelOf(Display* display, KeyCode code, KeySym keysym) {
    // Only group 0 is searched, at levels 0 and 1. For example, XK_A on a US layout sits at level
    // 1 and so needs Shift; a keysym found only in another group or at a higher level gives
    // nullopt, and Tap then lends it a spare key.
    for (int level = 0; level < 2; ++level) {
        if (XkbKeycodeToKeysym(display, code, 0, level) == keysym) {
            return level;
        }
    }
    return std::nullopt;
}

// Newline and tab map to their keys. Printable ASCII and Latin-1 keysyms equal their code points;
// every other character, control characters included, gets the Unicode keysym 0x01000000 | cp, so
// U+2713 becomes 0x1002713.
KeySym KeysymOf(wchar_t ch) {
    const std::uint32_t cp = static_cast<char32_t>(ch);
    if (ch == L'\n') {
        return XK_Return;
    }
    if (ch == L'\t') {
        return XK_Tab;
    }
    if ((cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF)) {
        return cp;  // Latin-1 keysyms are their code points
    }
    return 0x01000000 | cp;
}

// One colour channel of a true-colour pixel scaled to 0..255 from its mask, so any visual
// comes out right.
std::uint32_t ChannelOf(unsigned long pixel, unsigned long mask) {
    // The guard also keeps __builtin_ctzl from being called with zero, for which its result is
    // undefined.
    if (mask == 0) {
        return 0;
    }
    // Example: a 16-bit visual with red mask 0xF800 gives shift 11 and a 5-bit maximum of 31, so
    // raw value 31 becomes 255 and 16 becomes 16*255/31 = 131.
    const int shift = __builtin_ctzl(mask);
    return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

std::uint32_t RgbOf(const XImage& image, unsigned long pixel) {
    return (ChannelOf(pixel, image.red_mask) << 16) | (ChannelOf(pixel, image.green_mask) << 8) |
           ChannelOf(pixel, image.blue_mask);
}

}  // namespace

// The display is owned here and closed by the destructor; next_spare only grows and is reduced
// modulo the number of spare keys at each use.
struct XDisplay::Impl {
    Display* display = nullptr;
    std::vector<KeyCode> spare_keys;  // keycodes without symbols, lent to missing characters
    std::size_t next_spare = 0;
    std::vector<Window> own_windows;
};

XDisplay::XDisplay(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<XDisplay> XDisplay::Open(std::string& why) {
    // A loaded server now and then turns a connection away; only a display that stays
    // unreachable makes the tests skip.
    const char* name = std::getenv("DISPLAY");  // NOLINT(concurrency-mt-unsafe): no threads yet
    if (name == nullptr || *name == '\0') {
        why = "no X display (DISPLAY is not set)";
        return nullptr;
    }
    Display* display = nullptr;
    // Up to 20 attempts 100 ms apart, about two seconds in all; XOpenDisplay reads DISPLAY itself,
    // so name serves only the messages.
    for (int attempt = 0; attempt < 20 && display == nullptr; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        display = XOpenDisplay(nullptr);
    }
    if (display == nullptr) {
        why = std::string("the X display ") + name + " cannot be opened";
        return nullptr;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(display);
        why = "the X display has no XTest extension";
        return nullptr;
    }
    // The handler is process-wide and is installed only once XTest is known to be there.
    XSetErrorHandler(IgnoreXErrors);
    auto impl = std::make_unique<Impl>();
    impl->display = display;

    int min_code = 0, max_code = 0, per_code = 0;
    XDisplayKeycodes(display, &min_code, &max_code);
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(min_code),
                                      max_code - min_code + 1, &per_code);
    // The scan runs from the highest keycode down and keeps at most four keycodes whose every
    // column is NoSymbol; with none found, Tap cannot type missing characters.
    for (int code = max_code; code >= min_code && impl->spare_keys.size() < 4; --code) {
        const KeySym* syms = map + static_cast<std::ptrdiff_t>(code - min_code) *
                                       static_cast<std::ptrdiff_t>(per_code);
        if (std::all_of(syms, syms + per_code, [](KeySym s) { return s == NoSymbol; })) {
            impl->spare_keys.push_back(static_cast<KeyCode>(code));
        }
    }
    XFree(map);
    return std::unique_ptr<XDisplay>(new XDisplay(std::move(impl)));
}

// Lent keys go back to NoSymbol, so the server's layout ends as it was found; the final XSync
// makes sure those requests are sent before the connection closes.
XDisplay::~XDisplay() {
    Display* display = impl_->display;
    for (KeyCode code : impl_->spare_keys) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display, code, 2, none, 1);
    }
    for (Window window : impl_->own_windows) {
        XDestroyWindow(display, window);
    }
    XSync(display, False);
    XCloseDisplay(display);
}

void XDisplay::Sync() {
    XSync(impl_->display, False);
}

void XDisplay::MoveTo(int x, int y) {
    // Screen -1 moves the pointer on its current screen.
    XTestFakeMotionEvent(impl_->display, -1, x, y, CurrentTime);
    Sync();
}

void XDisplay::Click(int x, int y, int button) {
    MoveTo(x, y);
    // A press that follows the move at once can reach the window before its enter and hover
    // handling: give the program a moment, as a hand would.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), True, CurrentTime);
    // The last argument is an XTest delay in milliseconds, so the release follows the press by 20
    // ms.
    XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), False, 20);
    Sync();
}

void XDisplay::Drag(int from_x, int from_y, int to_x, int to_y, int steps, int button) {
    MoveTo(from_x, from_y);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), True, CurrentTime);
    Sync();
    // Clamping to one step avoids a division by zero. The last step always lands exactly on the
    // target, and the steps before it round down, e.g. 0 to 10 in 3 steps gives 3, 6, 10.
    steps = std::max(steps, 1);
    for (int step = 1; step <= steps; ++step) {
        XTestFakeMotionEvent(impl_->display, -1, from_x + (to_x - from_x) * step / steps,
                             from_y + (to_y - from_y) * step / steps, CurrentTime);
        Sync();
        // Each move is its own event for the program, as a hand's would be.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), False, CurrentTime);
    Sync();
}

bool XDisplay::Press(unsigned long keysym, unsigned modifiers) {
    return Tap(keysym, modifiers);
}

bool XDisplay::Type(const std::string& utf8) {
    bool all_typed = true;
    for (const wchar_t ch : Utf8ToWide(utf8)) {
        // Tap comes first, so every character is still tried after a failure; the result is false
        // if any of them failed.
        all_typed = Tap(KeysymOf(ch), kNoModifier) && all_typed;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return all_typed;
}

bool XDisplay::Tap(unsigned long keysym, unsigned modifiers) {
    Display* display = impl_->display;
    // XKeysymToKeycode gives 0 when no key carries the keysym, and that case goes straight to the
    // spare keys.
    KeyCode code = XKeysymToKeycode(display, keysym);
    std::optional<int> level = code != 0 ? LevelOf(display, code, keysym) : std::nullopt;
    if (!level) {
        if (impl_->spare_keys.empty()) {
            return false;
        }
        // The spare keys are lent round-robin and only given back when the harness ends, so
        // a mapping is never changed under a press the program has not read yet.
        code = impl_->spare_keys[impl_->next_spare++ % impl_->spare_keys.size()];
        // Both levels carry the keysym, so the press reads the same whether or not Shift is down.
        KeySym both[2] = {keysym, keysym};
        XChangeKeyboardMapping(display, code, 2, both, 1);
        Sync();
        // Leaves clients a moment to see the new mapping before the press that uses it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        level = 0;
    }
    // Shift is added for a level-1 symbol even when the caller did not ask for it; Control or
    // another modifier the caller asked for stays.
    if (*level == 1) {
        modifiers |= kShift;
    }
    const struct {
        unsigned flag;
        KeySym keysym;
    } kModifierKeys[] = {
        {kShift, XK_Shift_L}, {kControl, XK_Control_L}, {kAlt, XK_Alt_L}, {kSuper, XK_Super_L}};
    // Modifiers go down in table order before the key and come up in reverse order after it.
    std::vector<KeyCode> held;
    for (const auto& modifier : kModifierKeys) {
        if ((modifiers & modifier.flag) != 0) {
            held.push_back(XKeysymToKeycode(display, modifier.keysym));
        }
    }
    for (KeyCode m : held) {
        XTestFakeKeyEvent(display, m, True, CurrentTime);
    }
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    }
    Sync();
    return true;
}

// XQueryTree lists the root's children from the bottom of the stack to the top; the result is
// empty when the query fails.
std::vector<unsigned long> XDisplay::StackingOrder() {
    Display* display = impl_->display;
    Window root_return = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<unsigned long> order;
    if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count) !=
        0) {
        order.assign(children, children + count);
        XFree(children);
    }
    return order;
}

// Each top-level window that carries _NET_WM_PID is kept only if its value is one 32-bit CARDINAL
// equal to pid. Positions come from the window attributes; for direct children of the root these
// are screen coordinates.
std::vector<TopLevelWindow> XDisplay::WindowsOf(long pid) {
    Display* display = impl_->display;
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    std::vector<TopLevelWindow> windows;
    for (const unsigned long window : StackingOrder()) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) != Success) {
            continue;
        }
        // Xlib hands format-32 property items back as longs, which is why the data is read as a
        // long.
        const bool ours =
            data != nullptr && items == 1 && format == 32 && *reinterpret_cast<long*>(data) == pid;
        if (data != nullptr) {
            XFree(data);
        }
        XWindowAttributes attributes{};
        if (!ours || XGetWindowAttributes(display, window, &attributes) == 0) {
            continue;
        }
        windows.push_back({window,
                           {attributes.x, attributes.y, attributes.x + attributes.width,
                            attributes.y + attributes.height},
                           attributes.map_state == IsViewable});
    }
    return windows;
}

// Override-redirect keeps any window manager from placing or decorating the cover, and XMapRaised
// puts it on top of the stack. A zero width or height is raised to 1 because X rejects zero-sized
// windows. The window is tracked in own_windows so the destructor removes it.
unsigned long XDisplay::CoverWith(const ScreenRect& rect) {
    Display* display = impl_->display;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x4080C0;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), rect.left, rect.top,
                      static_cast<unsigned>(std::max(1, rect.Width())),
                      static_cast<unsigned>(std::max(1, rect.Height())), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window);
    Sync();
    impl_->own_windows.push_back(window);
    return window;
}

// Only windows this XDisplay created are destroyed; any other id is ignored.
void XDisplay::DestroyWindow(unsigned long window) {
    auto& own = impl_->own_windows;
    const auto it = std::find(own.begin(), own.end(), window);
    if (it != own.end()) {
        XDestroyWindow(impl_->display, window);
        own.erase(it);
        Sync();
    }
}

std::vector<std::uint32_t> XDisplay::Pixels(const ScreenRect& wanted) {
    ScreenRect rect;
    return Grab(wanted, rect);
}

// The pixels of `wanted` clipped to the screen; `rect` gets the part that was read.
std::vector<std::uint32_t> XDisplay::Grab(const ScreenRect& wanted, ScreenRect& rect) {
    Display* display = impl_->display;
    const int screen = DefaultScreen(display);
    rect = wanted;
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, DisplayWidth(display, screen));
    rect.bottom = std::min(rect.bottom, DisplayHeight(display, screen));
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        return {};
    }
    XImage* image = XGetImage(display, DefaultRootWindow(display), rect.left, rect.top,
                              static_cast<unsigned>(rect.Width()),
                              static_cast<unsigned>(rect.Height()), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    std::vector<std::uint32_t> pixels;
    // The pixels are stored row by row, top to bottom, matching the order Pixels documents.
    pixels.reserve(static_cast<std::size_t>(rect.Width()) *
                   static_cast<std::size_t>(rect.Height()));
    for (int y = 0; y < rect.Height(); ++y) {
        for (int x = 0; x < rect.Width(); ++x) {
            pixels.push_back(RgbOf(*image, XGetPixel(image, x, y)));
        }
    }
    XDestroyImage(image);
    return pixels;
}

bool XDisplay::SavePng(const ScreenRect& wanted, const std::filesystem::path& file) {
    ScreenRect rect;
    const std::vector<std::uint32_t> pixels = Grab(wanted, rect);
    if (pixels.empty()) {
        return false;
    }
    // In RGB24 each pixel takes 32 bits with the top byte unused, so the 0xRRGGBB values copy
    // straight in; rows are copied one at a time because the stride may be wider than the width
    // times four.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, rect.Width(), rect.Height());
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < rect.Height(); ++y) {
        std::copy_n(
            pixels.begin() + static_cast<std::ptrdiff_t>(y) * rect.Width(), rect.Width(),
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride));
    }
    // Cairo must be told the data was written behind its back, just as it was flushed before the
    // data was touched.
    cairo_surface_mark_dirty(surface);
    std::error_code ignored;
    // Directory errors are ignored; a failed write then shows up in the returned result instead.
    std::filesystem::create_directories(file.parent_path(), ignored);
    const bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace keyloom::e2e
