#pragma once

// The macro page's writes to the store, kept apart from the controls: a macro's steps as one
// replaced block, the link counts of the current profile, and a delete that leaves no key
// naming a macro that is gone.

#include <map>
#include <string>
#include <vector>

#include "store/records.h"

namespace keyloom {

class ConfigDatabase;

// Step kinds (`MacroEvent::type`).
inline constexpr int kStepKeyDown = 2;
inline constexpr int kStepKeyUp = 3;
inline constexpr int kStepMouseDown = 4;
inline constexpr int kStepMouseUp = 5;
// The function of a key assignment that plays a macro (`KeyAssignment::macro_type`).
inline constexpr int kMacroFunction = 3;

// One line of the record list.
struct MacroStep {
    std::wstring text;
    int kind = kStepKeyDown;
    int value = 0;  // virtual-key code, or mouse button bits
    int delay = 0;  // milliseconds to wait after this step

    bool operator==(const MacroStep&) const = default;
};

// Replaces the stored steps of `macro_id` with `steps`, numbered from 0 in order, all or
// nothing: false, with the old steps kept, when the store refused.
bool SaveMacroSteps(ConfigDatabase& database, int macro_id, const std::vector<MacroStep>& steps);
std::vector<MacroStep> LoadMacroSteps(ConfigDatabase& database, int macro_id);

// How many of `assignments` play each macro, by macro id (ids of any size).
std::map<int, int> CountMacroLinks(const std::vector<KeyAssignment>& assignments);

struct MacroDeletion {
    bool deleted = false;
    // Keys (of any profile) that played the macro and are Default now.
    int keys_freed = 0;
};

// Deletes the macro with its steps; every key assignment of every profile (the stored ones
// and `current_profile`) that played it becomes Default, so no key is left pointing at the
// macro that moves into its place.
MacroDeletion DeleteMacroAndFreeKeys(ConfigDatabase& database, int macro_id, int current_profile);

}  // namespace keyloom
