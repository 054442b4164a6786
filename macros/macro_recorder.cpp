/*
 * Turns a recording's key events into steps while counting lines against the room set by Start.
 * held_ tracks keys pressed during the recording, and each press reserves a line for its release.
 * That reservation is what Stop's owed key-ups draw on, so they fit. Each OnKey result carries the
 * new step plus the delay the previous line gets, measured as the gap between the two events. Call
 * Start, then OnKey for each event, then Stop.
 */
#include "macros/macro_recorder.h"

#include <algorithm>

#include "macros/macro_memory.h"
#include "platform/key_names.h"

namespace keyloom {

// The default constructor names keys with the system's key names.
MacroRecorder::MacroRecorder() : MacroRecorder(&SystemKeyName) {}

MacroRecorder::MacroRecorder(SystemKeyNamer namer) : namer_(std::move(namer)) {}

void MacroRecorder::Start(int room) {
    recording_ = true;
    room_ = std::max(room, 0);
    lines_ = 0;
    last_step_ms_.reset();
    held_.clear();
}

KeyDisplay MacroRecorder::Name(const CapturedKeyEvent& event) const {
    // The event is named as if it came from the hook, whatever its real source.
    CapturedKeyEvent hook = event;
    hook.source = KeyEventSource::kHook;
    return KeyDisplayName(hook, namer_);
}

MacroRecorder::Outcome MacroRecorder::OnKey(const CapturedKeyEvent& event, bool key_down,
                                            std::uint64_t now_ms) {
    Outcome outcome;
    if (!recording_) {
        return outcome;
    }
    KeyDisplay key = Name(event);
    // Events with no virtual-key code add no line and reserve nothing.
    if (key.virtual_key == 0) {
        return outcome;
    }
    const int value = static_cast<int>(key.virtual_key);
    const auto held = std::find_if(held_.begin(), held_.end(),
                                   [value](const HeldKey& h) { return h.value == value; });
    const int reserved = lines_ + static_cast<int>(held_.size());
    if (key_down) {
        if (held != held_.end()) {
            return outcome;  // auto-repeat
        }
        // The press and the release the stop may owe must both fit.
        if (reserved + 2 > room_) {
            outcome.full = true;
            return outcome;
        }
        held_.push_back({value, key.text});
    } else if (held != held_.end()) {
        held_.erase(held);  // its line was reserved with the press
    } else if (reserved + 1 > room_) {
        outcome.full = true;
        return outcome;
    }

    if (last_step_ms_) {
        // If the clock reads earlier than the last step, the elapsed time is taken as 0.
        const std::uint64_t elapsed = now_ms >= *last_step_ms_ ? now_ms - *last_step_ms_ : 0;
        // The delay is at least 1 ms and at most kMaxStepDelayMs, so a 0 ms gap becomes 1.
        outcome.previous_delay = std::max(
            1, ClampStepDelay(
                   static_cast<std::int64_t>(std::min<std::uint64_t>(elapsed, kMaxStepDelayMs))));
    }
    last_step_ms_ = now_ms;
    outcome.step = MacroStep{std::move(key.text), key_down ? kStepKeyDown : kStepKeyUp, value, 0};
    ++lines_;
    // Reports full as soon as the reserved lines reach room, before another event arrives.
    outcome.full = lines_ + static_cast<int>(held_.size()) >= room_;
    return outcome;
}

std::vector<MacroStep> MacroRecorder::Stop() {
    std::vector<MacroStep> owed;
    if (recording_) {
        // Released in the reverse order of pressing, as fingers leave a chord.
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
            owed.push_back({it->text, kStepKeyUp, it->value, 0});
        }
    }
    // Owed key-ups count as lines, so Lines() after Stop covers them; when not recording, nothing
    // is added.
    lines_ += static_cast<int>(owed.size());
    recording_ = false;
    last_step_ms_.reset();
    held_.clear();
    return owed;
}

}  // namespace keyloom
