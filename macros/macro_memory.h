#pragma once

// How much of the keyboard's macro area is used and what still fits. The area, not the
// database, is the limit: every macro the program keeps must reach the keyboard whole.

#include <cstdint>

#include "protocol/macro_area.h"

namespace keyloom {

class ConfigDatabase;

// Steps the area holds after its offset table, and macros it has offsets for.
inline constexpr int kMacroAreaStepCapacity =
    static_cast<int>((kMacroAreaSize - kMacroOffsetTableSize) / kMacroStepSize);
inline constexpr int kMacroAreaMacroCapacity = static_cast<int>(kMaxMacrosInArea);
// A recording is refused with less room than this.
inline constexpr int kMinimumRecordingRoom = 10;
// The longest pause a step keeps; the recorder caps at it and the step editor clamps to it
// (it also stays well inside the area's 16-bit delay field).
inline constexpr int kMaxStepDelayMs = 31000;

struct MacroMemory {
    int macros = 0;
    int steps = 0;

    // Steps a macro may hold when its own `current_steps` are replaced.
    int RoomForMacro(int current_steps) const {
        return kMacroAreaStepCapacity - (steps - current_steps);
    }
    int StepsLeft() const { return kMacroAreaStepCapacity - steps; }
    bool CanAddMacro() const { return macros < kMacroAreaMacroCapacity; }
};

// What the store holds now (every macro and every step counts).
MacroMemory ReadMacroMemory(ConfigDatabase& database);

// A delay as a step keeps it: 0 .. kMaxStepDelayMs.
int ClampStepDelay(std::int64_t delay_ms);

// The delay typed into a field: its leading decimal digits (none: 0), clamped. Letters end
// the number, as a field without digits gives 0.
int ParseStepDelay(const std::wstring& text);

}  // namespace keyloom
