/*
 * Hands out key action ids for application, website and text assignments, and repairs the ids in
 * key rows read from a profile file. Each entry point first reads all 255 action rows into an
 * array indexed by id, with slot 0 unused. It looks for a row identical to the action, and only
 * then scans every profile's assignments for the lowest id that no assignment uses, where it
 * writes the action. An imported macro row is matched by name against the stored macros instead.
 */
#include "ui/pages/key_action_slots.h"

#include <array>
#include <vector>

#include "store/config_database.h"
#include "ui/pages/key_catalogue.h"

namespace keyloom {
namespace {

// One action row as GetKeyAction reports it. Type 0 marks an id with no row, which no search for
// type 8, 9 or 10 can match.
struct ActionRow {
    std::wstring desc;
    std::wstring param;
    int type = 0;  // 0: no row
};

using ActionRows = std::array<ActionRow, kMaxKeyActionId + 1>;

void ReadActionRows(ConfigDatabase& database, ActionRows& rows) {
    for (int id = 1; id <= kMaxKeyActionId; ++id) {
        // Slot 0 is never read, so an index can be used directly as the id.
        ActionRow& row = rows[static_cast<size_t>(id)];
        // The store leaves the type as it was when there is no row.
        row.type = 0;
        database.GetKeyAction(id, row.desc, row.param, row.type);
    }
}

// The replaced key matches only when profile, layer and key code all agree; a null pointer
// excludes no row.
bool IsReplacedKey(const KeyAssignment& row, const ReplacedKey* replaced) {
    return replaced != nullptr && row.profile == replaced->profile &&
           row.fn_layer == replaced->fn_layer && row.key_code == replaced->key_code;
}

std::array<bool, kMaxKeyActionId + 1> IdsInUse(ConfigDatabase& database,
                                               const ReplacedKey* replaced) {
    std::array<bool, kMaxKeyActionId + 1> used{};
    std::vector<ProfileInfo> profiles;
    database.ListProfiles(profiles);
    std::vector<KeyAssignment> rows;
    for (const ProfileInfo& profile : profiles) {
        database.ListProfileKeyAssignments(profile.profile, rows);
        for (const KeyAssignment& row : rows) {
            // Only key-action functions hold a row id in macro_value; values outside 1..255 are
            // ignored.
            if (UsesKeyAction(row.macro_type) && row.macro_value >= 1 &&
                row.macro_value <= kMaxKeyActionId && !IsReplacedKey(row, replaced)) {
                used[static_cast<size_t>(row.macro_value)] = true;
            }
        }
    }
    return used;
}

int FindAction(const ActionRows& rows, int type, const std::wstring& desc,
               const std::wstring* param) {
    for (int id = 1; id <= kMaxKeyActionId; ++id) {
        const ActionRow& row = rows[static_cast<size_t>(id)];
        if (row.type == type && row.desc == desc && (param == nullptr || row.param == *param)) {
            return id;
        }
    }
    return 0;
}

int AcquireWithRows(ConfigDatabase& database, const ActionRows& rows, const std::wstring& desc,
                    const std::wstring& param, int type, const ReplacedKey* replaced) {
    // For example, if keys use ids 1 and 2, and id 3 is used only by the key being replaced, a new
    // website action with no identical row lands on id 3 and its row is written over. A refused
    // write gives -1, which is kept apart from 0, meaning all 255 ids are in use.
    if (const int same = FindAction(rows, type, desc, &param); same != 0) {
        return same;
    }
    const auto used = IdsInUse(database, replaced);
    for (int id = 1; id <= kMaxKeyActionId; ++id) {
        if (!used[static_cast<size_t>(id)]) {
            return database.PutKeyAction(id, desc, param, type) ? id : kKeyActionRefused;
        }
    }
    return 0;
}

}  // namespace

int AcquireKeyAction(ConfigDatabase& database, const std::wstring& desc, const std::wstring& param,
                     int type, const ReplacedKey* replaced) {
    ActionRows rows;
    ReadActionRows(database, rows);
    return AcquireWithRows(database, rows, desc, param, type, replaced);
}

bool AdoptImportedAssignment(ConfigDatabase& database, KeyAssignment& row) {
    if (row.macro_type == kFunctionMacro) {
        MacroInfo same;
        // The id is kept when the macro with that id here has the same name. Otherwise the first
        // macro with that name in ListMacros order is taken.
        if (database.GetMacro(row.macro_value, same) && same.name == row.macro_desc) {
            return true;
        }
        std::vector<MacroInfo> macros;
        database.ListMacros(macros);
        for (const MacroInfo& macro : macros) {
            if (macro.name == row.macro_desc) {
                row.macro_value = macro.macro_id;
                return true;
            }
        }
        return false;
    }
    if (!UsesKeyAction(row.macro_type)) {
        // Every other function carries no row id, so the row is kept as it is.
        return true;
    }
    ActionRows rows;
    ReadActionRows(database, rows);
    if (row.macro_value >= 1 && row.macro_value <= kMaxKeyActionId) {
        const ActionRow& named = rows[static_cast<size_t>(row.macro_value)];
        // The parameter is not compared, so an application's path stored here is kept.
        if (named.type == row.macro_type && named.desc == row.macro_desc) {
            return true;
        }
    }
    int id = 0;
    if (row.macro_type == kFunctionApplication) {
        // The file carries the program's name only, not where it lives.
        id = FindAction(rows, kFunctionApplication, row.macro_desc, nullptr);
    } else if (!row.macro_desc.empty()) {
        // The page stores website and text actions with an empty parameter, so an identical row
        // found here matches one written the same way. An empty description leaves id 0.
        id = AcquireWithRows(database, rows, row.macro_desc, L"", row.macro_type, nullptr);
    }
    // Both -1 (refused) and 0 (nothing found or all in use) leave macro_value 0 and return false.
    row.macro_value = id > 0 ? id : 0;
    return id > 0;
}

}  // namespace keyloom
