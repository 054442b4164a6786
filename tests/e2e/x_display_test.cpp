// The harness's own typing, checked on a plain X window of its own: what arrives must be the
// characters asked for, those the keyboard layout lacks included.

#include "tests/e2e/x_display.h"

// Before Xlib, whose None macro would break a GoogleTest type of that name.
#include <gtest/gtest.h>

#include "tests/e2e/keyloom_app.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace keyloom::e2e {
namespace {

TEST(XDisplayTyping, EveryCharacterArrivesAsItsKeysymWithShiftWhereNeeded) {
    UseTestDisplay();
    std::string why;
    std::unique_ptr<XDisplay> input = XDisplay::Open(why);
    if (!input) {
        GTEST_SKIP() << why;
    }
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0xFFFFFF);
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
    XMapRaised(display, window);
    for (XEvent event; XNextEvent(display, &event), event.type != MapNotify;) {
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);

    // A, ~ and ! need Shift on a US layout; é, ✓ and ß have no key of their own there.
    ASSERT_TRUE(input->Type("aA~!é✓ß\n"));
    ASSERT_TRUE(input->Press(XK_Tab, kControl));
    const std::vector<std::pair<KeySym, bool>> expected = {
        {XK_a, false},      {XK_A, false},      {XK_asciitilde, false},
        {XK_exclam, false}, {XK_eacute, false}, {0x1002713, false},
        {XK_ssharp, false}, {XK_Return, false}, {XK_Tab, true}};

    std::vector<std::pair<KeySym, bool>> received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (received.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        if (XPending(display) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
        } else if (event.type == KeyPress) {
            KeySym keysym = NoSymbol;
            char text[8];
            XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
            const bool modifier_key = keysym == XK_Shift_L || keysym == XK_Control_L;
            if (!modifier_key) {
                received.emplace_back(keysym, (event.xkey.state & ControlMask) != 0);
            }
        }
    }
    EXPECT_EQ(received, expected);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

}  // namespace
}  // namespace keyloom::e2e
