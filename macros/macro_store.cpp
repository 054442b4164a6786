/*
 * Converts between record-list steps and stored macro events and counts how many keys play each
 * macro. It also deletes a macro and rewrites every key assignment that played it. SaveMacroSteps
 * numbers steps by position, and LoadMacroSteps restores that order by sorting on the number.
 * DeleteMacroAndFreeKeys works through the store's profiles plus the current one, which may not be
 * stored yet.
 */
#include "macros/macro_store.h"

#include <algorithm>
#include <set>

#include "store/config_database.h"

namespace keyloom {

bool SaveMacroSteps(ConfigDatabase& database, int macro_id, const std::vector<MacroStep>& steps) {
    std::vector<MacroEvent> events;
    events.reserve(steps.size());
    int index = 0;
    for (const MacroStep& step : steps) {
        MacroEvent event;
        event.macro_id = macro_id;
        event.type = step.kind;
        // Indexes run 0, 1, 2, … in list order; LoadMacroSteps sorts on them.
        event.record_index = index++;
        event.desc = step.text;
        event.value = step.value;
        event.delay_time = step.delay;
        events.push_back(std::move(event));
    }
    return database.ReplaceMacroEvents(macro_id, events);
}

std::vector<MacroStep> LoadMacroSteps(ConfigDatabase& database, int macro_id) {
    std::vector<MacroEvent> events;
    database.ListMacroEvents(macro_id, events);
    // A stable sort keeps the store's order among events with equal indexes.
    std::stable_sort(events.begin(), events.end(), [](const MacroEvent& a, const MacroEvent& b) {
        return a.record_index < b.record_index;
    });
    std::vector<MacroStep> steps;
    steps.reserve(events.size());
    for (const MacroEvent& event : events) {
        steps.push_back({event.desc, event.type, event.value, event.delay_time});
    }
    return steps;
}

std::map<int, int> CountMacroLinks(const std::vector<KeyAssignment>& assignments) {
    std::map<int, int> links;
    for (const KeyAssignment& assignment : assignments) {
        if (assignment.macro_type == kMacroFunction) {
            // The first link of a macro id creates its entry at 0 before the increment.
            ++links[assignment.macro_value];
        }
    }
    return links;
}

MacroDeletion DeleteMacroAndFreeKeys(ConfigDatabase& database, int macro_id, int current_profile) {
    MacroDeletion result;
    result.deleted = database.DeleteMacro(macro_id);
    // If the delete fails, no assignment is touched and keys_freed stays 0.
    if (!result.deleted) {
        return result;
    }
    std::vector<ProfileInfo> stored;
    database.ListProfiles(stored);
    // A std::set removes a repeated profile and visits profiles in ascending order.
    std::set<int> profiles = {current_profile};
    for (const ProfileInfo& profile : stored) {
        profiles.insert(profile.profile);
    }
    for (const int profile : profiles) {
        std::vector<KeyAssignment> assignments;
        database.ListProfileKeyAssignments(profile, assignments);
        for (const KeyAssignment& assignment : assignments) {
            if (assignment.macro_type != kMacroFunction || assignment.macro_value != macro_id) {
                continue;
            }
            // Fields other than profile, layer and key code keep KeyAssignment's defaults, which
            // turns the key back to Default.
            KeyAssignment freed;
            freed.profile = profile;
            freed.fn_layer = assignment.fn_layer;
            freed.key_code = assignment.key_code;
            database.SaveKeyAssignment(freed);
            // keys_freed counts each assignment rewritten, across all profiles.
            ++result.keys_freed;
        }
    }
    return result;
}

}  // namespace keyloom
