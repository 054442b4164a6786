#pragma once
// The end-to-end harness's hands and eyes on the X server: synthetic input through XTest (it
// travels the way a user's input does), the top-level windows of a process, their stacking,
// and screenshots of screen rectangles. All coordinates are screen coordinates.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace keyloom::e2e {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    int CenterX() const { return (left + right) / 2; }
    int CenterY() const { return (top + bottom) / 2; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Modifier keys held around a key press; combine with |.
enum Modifier : unsigned {
    kNoModifier = 0,
    kShift = 1,
    kControl = 2,
    kAlt = 4,
    kSuper = 8,
};

// One top-level window as the X server has it.
struct TopLevelWindow {
    unsigned long id = 0;
    ScreenRect rect;
    bool viewable = false;
};

class XDisplay {
public:
    // Null, with the reason in `why`, when no display can be opened or it lacks XTest.
    static std::unique_ptr<XDisplay> Open(std::string& why);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    void MoveTo(int x, int y);
    // Button 1 left, 2 middle, 3 right: press and release where the pointer is.
    void Click(int x, int y, int button = 1);
    // Presses `button` at the first point, moves to the second in `steps` even steps with
    // the button held, and releases there: a rubber band or a slider drag.
    void Drag(int from_x, int from_y, int to_x, int to_y, int steps = 10, int button = 1);
    // False when the keysym has no key and no spare key could be lent to it.
    bool Press(unsigned long keysym, unsigned modifiers = kNoModifier);
    // Types UTF-8 text key by key; a character the keyboard layout lacks is put on a spare key
    // for its press. False when a character could not be typed at all.
    bool Type(const std::string& utf8);
    // Sends what is queued and waits until the server has handled it.
    void Sync();

    // The top-level windows that carry `pid` in _NET_WM_PID, bottom of the stack first.
    std::vector<TopLevelWindow> WindowsOf(long pid);
    // Top-level windows from the bottom of the stack to the top.
    std::vector<unsigned long> StackingOrder();

    // A plain window of the harness's own, mapped over `rect` and raised (no window manager
    // is needed for it), to see whether another window is raised above it. Destroyed with
    // the display or by DestroyWindow.
    unsigned long CoverWith(const ScreenRect& rect);
    void DestroyWindow(unsigned long window);

    // Writes what the screen shows inside `rect` (clipped to the screen) as a PNG.
    bool SavePng(const ScreenRect& rect, const std::filesystem::path& file);
    // What the screen shows inside `rect` (clipped to the screen), row by row, 0xRRGGBB each;
    // empty when nothing of it is on the screen.
    std::vector<std::uint32_t> Pixels(const ScreenRect& rect);

private:
    struct Impl;
    explicit XDisplay(std::unique_ptr<Impl> impl);
    std::vector<std::uint32_t> Grab(const ScreenRect& wanted, ScreenRect& rect);
    // Presses and releases the key of `keysym` with `modifiers` held (Shift added where the
    // symbol needs it), lending it a spare key when the layout has none.
    bool Tap(unsigned long keysym, unsigned modifiers);
    std::unique_ptr<Impl> impl_;
};

}  // namespace keyloom::e2e
