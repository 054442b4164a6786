#pragma once

// The recorder's model: turns the key events of a recording into record-list lines. It
// collapses auto-repeat (a key-down of a key already held), times each step against the next
// one, stops where the macro area would be full, and at the stop hands back the key-ups of
// keys still held so no macro ends with a key pressed. No store and no window: the page
// mirrors the lines into its list and stores them when the recording ends.

#include <cstdint>
#include <optional>
#include <vector>

#include "keys/key_display_name.h"
#include "macros/macro_store.h"

namespace keyloom {

class MacroRecorder {
public:
    MacroRecorder();
    // `namer` replaces the system's key names (tests).
    explicit MacroRecorder(SystemKeyNamer namer);

    // Starts an empty recording that may hold `room` lines, key-ups owed at the stop
    // included: it never hands out more. The held-key set starts empty: a key held when the last
    // recording ended must not turn its next press into a false auto-repeat.
    void Start(int room);
    bool IsRecording() const { return recording_; }
    int Room() const { return room_; }
    int Lines() const { return lines_; }

    struct Outcome {
        // The delay to give the list's last line before `step` is appended (none for the
        // first step).
        std::optional<int> previous_delay;
        // The line to append; none for an auto-repeat or a key without a code.
        std::optional<MacroStep> step;
        // The area is full: stop the recording. A key-down that would not fit together with
        // its release is not recorded.
        bool full = false;
    };
    // One key event from the recorder's keyboard source at `now_ms` (a monotonic clock).
    // Does nothing when not recording.
    Outcome OnKey(const CapturedKeyEvent& event, bool key_down, std::uint64_t now_ms);

    // Ends the recording; returns the key-ups owed for keys pressed during it and still held.
    std::vector<MacroStep> Stop();

private:
    KeyDisplay Name(const CapturedKeyEvent& event) const;

    SystemKeyNamer namer_;
    bool recording_ = false;
    int room_ = 0;
    int lines_ = 0;
    std::optional<std::uint64_t> last_step_ms_;
    // Keys whose key-down this recording took and whose key-up it has not seen, in press
    // order (a handful at most, so a vector beats a hash set), with the name they got.
    struct HeldKey {
        int value;
        std::wstring text;
    };
    std::vector<HeldKey> held_;
};

}  // namespace keyloom
