#pragma once
// What the test control channel may ask of the running program (the end-to-end harness and
// the soak run drive the real window with synthetic input and check results through it).
// The channel is opened only when KEYLOOM_CONTROL_SOCKET names a socket path. Every member is
// called on the UI thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessera/platform/geometry.h"

namespace keyloom {

class ControlTarget {
public:
    virtual ~ControlTarget() = default;

    // "key=value" pairs separated by blanks: page, subpage, connected, reload_done, visible,
    // profile, layer, light_mode, selected_key, jobs_posted, jobs_done, pending_resends.
    virtual std::string State() = 0;
    // The screen rectangle of control `control_id` on page `page_id` (40..46; 0 = the frame),
    // nothing when there is none or it is hidden.
    virtual std::optional<Tessera::CRect> ControlRect(unsigned page_id, unsigned control_id) = 0;
    // Every control shown on page `page_id` (as ControlRect), with what a user does with it:
    // "button", "check", "edit", "combo", "slider", "list", "keyboard", "area" (a picture
    // or palette clicked anywhere), "tabs". Text and bare containers are left out.
    struct ShownControl {
        unsigned id = 0;
        std::string kind;
        Tessera::CRect rect;
    };
    virtual std::vector<ShownControl> ShownControls(unsigned page_id) {
        (void)page_id;
        return {};
    }
    // The main window's screen rectangle.
    virtual Tessera::CRect WindowRect() = 0;
    // Virtual keyboard only: false when the program runs on a real keyboard.
    virtual bool Unplug() = 0;
    virtual bool Replug() = 0;
    // Virtual keyboard only: the keyboard reports an action key (kind 0x50 application,
    // 0x60 website or text) with `action_id`, as when such a key is pressed.
    virtual bool PressActionKey(unsigned kind, unsigned action_id) {
        (void)kind, (void)action_id;
        return false;
    }
    // Virtual keyboard only: turns a fault knob. "latency" (answer delay in ms), "drop" (the
    // next answers lost), "fail-writes" (the next writes refused), "stale" (old answers
    // queued), "short" (the next answers cut 8 bytes short), "misplace" (the next answers
    // name another piece), "echo" (1: answers repeat the request's length and offset, 0: they
    // do not). False for another knob or without a virtual keyboard.
    virtual bool SetFault(const std::string& knob, unsigned value) {
        (void)knob, (void)value;
        return false;
    }
    // A table of the virtual keyboard: "keymap" (the key map, both layers), "macros" (the
    // macro area), "colours" (the colour map), "settings" (the settings frame), "shown" (the
    // last streamed music frame), "factory-keymap" and "factory-settings" (what a factory
    // reset restores). Empty for another name or without a virtual keyboard.
    virtual std::vector<std::uint8_t> KeyboardTable(const std::string& name) = 0;
    // The database file in use.
    virtual std::string DatabasePath() = 0;
    // The next file chooser answers `path` (empty = the user cancels).
    virtual void QueueFileAnswer(const std::wstring& path) = 0;
    // The next message boxes answer `result` (1 OK/Yes, 2 No) without being shown.
    virtual void QueueMessageAnswer(int result) = 0;
    // Every message box text shown so far, oldest first.
    virtual std::vector<std::wstring> MessagesShown() = 0;
    // True once the worker is idle with an empty queue.
    virtual bool Idle() = 0;
    // The framework's account of program text it could not show whole: ellipsized, or
    // running past its rectangle or its control. Watching starts afresh, and every control of
    // the main window draws again (their cached looks would keep what they drew before).
    struct CutText {
        std::wstring text;
        bool ellipsized = false;
        bool overflows = false;
        Tessera::CRect rect;
    };
    virtual void WatchTextFit(bool on) { (void)on; }
    virtual std::vector<CutText> CutTexts() { return {}; }
};

}  // namespace keyloom
