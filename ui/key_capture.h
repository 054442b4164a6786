#pragma once
// Capture fields: an edit field that shows the key the user presses instead of typed text
// (the key page's single-key and combination fields, the macro page's key field and step
// editor). While such a field is open the main window's own key messages are offered to the
// page (no global hook); these helpers turn one message into the key's code and name.
//
// Usage, on the UI thread:
//   NOTIFY_EDITBEGIN of the field   -> field->EnableCharMessage(0) was set when it was built;
//                                      start listening (clear what the field shows).
//   Page::OnWindowMessage(msg, ...) -> if (auto key = CaptureKey(msg, wParam, lParam)) {...}
//                                      and return true to keep the key from the window.
//   NOTIFY_EDITEND                  -> stop listening.

#include <optional>
#include <string>

#include "keys/key_display_name.h"
#include "tessera/platform/window_messages.h"

namespace keyloom {

struct CapturedKey {
    // Windows virtual-key code. Shift, Ctrl and Alt come as their left or right codes
    // (160..165), never as the generic 16..18.
    unsigned virtual_key = 0;
    std::wstring text;  // the key's name for the field; never empty
    bool down = true;   // key down (else key up)
};

// WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP.
bool IsKeyMessage(unsigned msg);

// The key a key message names: nothing for other messages and for keys that have no name.
// The left and right modifier keys are told apart by the message's scan code and extended
// flag (both the Windows set-1 codes and the Linux input codes the GTK backend passes).
std::optional<CapturedKey> CaptureKey(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam);
// The same with the system's key names replaced (tests).
std::optional<CapturedKey> CaptureKey(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam,
                                      const SystemKeyNamer& system_name);

// Left or right Shift, Ctrl or Alt (virtual keys 160..165): the keys a combination field keeps
// as its modifier. The Windows keys are ordinary keys there.
bool IsCombinationModifier(unsigned virtual_key);

}  // namespace keyloom
