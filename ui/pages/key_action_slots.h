#pragma once
// Key action ids. The keyboard stores and reports an application, website or text key's
// action as one byte, so an id above 255 would reach it as its low byte and name another
// row. These helpers keep every id an assignment uses within 1..255: identical actions share
// a row, and a row no assignment refers to any more is written over.

#include <string>

#include "store/records.h"

namespace keyloom {

class ConfigDatabase;

inline constexpr int kMaxKeyActionId = 255;

// The key whose assignment is about to be replaced: the id it uses now does not count as
// in use, since the save drops it.
struct ReplacedKey {
    int profile = 0;
    int fn_layer = 0;
    int key_code = 0;
};

// AcquireKeyAction's answer when the store refused to write the action's row.
inline constexpr int kKeyActionRefused = -1;

// An id within 1..255 for the action (`type` 8, 9 or 10): the id of a row holding exactly this
// action; else the lowest id that holds no row, or a row no assignment of an existing profile
// refers to, written with the action. 0 when all 255 are in use: nothing is written.
int AcquireKeyAction(ConfigDatabase& database, const std::wstring& desc, const std::wstring& param,
                     int type, const ReplacedKey* replaced = nullptr);

// Makes one key row read from a profile file safe to store here. The file carries bare macro and
// key action ids, which may name other rows in this database. An id is kept when the row it
// names here has the same kind and description (so exporting and importing into the same
// database changes nothing). Otherwise a website or text action is recreated from the
// description the file carries, and an application or macro is looked up by its name; false
// when none is found (or no id is free): the key is to be left as Default.
bool AdoptImportedAssignment(ConfigDatabase& database, KeyAssignment& row);

}  // namespace keyloom
