#pragma once

// The macro recorder's keyboard source. While a recording runs, every key press and release
// of the user's keyboard must reach the program and no other: on X11 a keyboard grab of the
// program's main window (GDK's seat grab) does exactly that without privileges, and leaves
// the mouse alone. Where no global grab exists (a Wayland session), only the keys typed into
// the program's window can be recorded, and the grab says so.
//
// The keys themselves still arrive as the main window's key messages; HookKeyFromWindowKey
// turns one into the form the recorder names keys from (the Windows keyboard hook's codes).
// UI thread only.

#include <functional>
#include <memory>
#include <string>

namespace keyloom {

// How far a started grab reaches.
enum class KeyboardGrabScope {
    kNone,        // not started: no display, or the window system refused
    kWholeSeat,   // every key of the keyboard, whatever window has the focus
    kWindowOnly,  // only keys typed while the program's window has the focus
};

class KeyboardGrab {
public:
    virtual ~KeyboardGrab() = default;

    // Takes the keyboard into the program's visible top-level window captioned `caption`.
    // `lost` runs (on the UI thread) when the grab ends without Stop: the window lost its
    // map, or the window system broke the grab. Starting again first stops.
    virtual KeyboardGrabScope Start(const std::wstring& caption, std::function<void()> lost) = 0;
    // Gives the keyboard back; safe to call when not grabbing. The destructor stops too, and
    // the window system ends a grab of a process that ends in any other way.
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// The desktop's grab (GDK on X11); its Start answers kNone where no display is open.
std::unique_ptr<KeyboardGrab> CreateKeyboardGrab();

// The recorder's view of one key message of the program's window: `vk` is the message's
// virtual-key code (Shift, Ctrl and Alt not yet told left from right), `native_scan` the
// window system's hardware code the window put in bits 16..23 of lParam, `key_up` for the
// release messages and `alt_held` for the WM_SYS* ones. Gives the left/right codes, the
// keyboard's set-1 scan code with its extended flag, and the hook's key-up and Alt flags.
struct HookKeyCodes {
    unsigned virtual_key = 0;
    unsigned scan_code = 0;
    unsigned flags = 0;  // 0x01 extended, 0x20 Alt held, 0x80 key up
};
HookKeyCodes HookKeyFromWindowKey(unsigned vk, unsigned native_scan, bool key_up, bool alt_held);

}  // namespace keyloom
