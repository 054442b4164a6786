/*
 * Keeps the custom mode's per-key colours as a vector of (key code, colour) pairs in the order
 * Reset was given, so every lookup is a linear scan. Reset fixes the key set and must come first:
 * before it the map is empty, and Apply and Paint change only keys it already holds. Rows turns
 * the pairs into store rows, and SaveKeyColours passes them to the database in one call.
 */
#include "lighting/key_colours.h"

#include <algorithm>

#include "store/config_database.h"

namespace keyloom {

void KeyColourMap::Reset(std::span<const int> key_codes) {
    entries_.clear();
    entries_.reserve(key_codes.size());
    for (int code : key_codes) {
        entries_.emplace_back(code, 0);
    }
}

// If Reset was given the same code twice, only the first pair is ever found, updated or read.
std::pair<int, int>* KeyColourMap::Find(int key_code) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [key_code](const auto& entry) { return entry.first == key_code; });
    return it == entries_.end() ? nullptr : &*it;
}

void KeyColourMap::Apply(std::span<const KeyColour> rows) {
    for (const KeyColour& row : rows) {
        if (auto* entry = Find(row.key_code)) {
            entry->second = row.key_rgb;
        }
    }
}

void KeyColourMap::Paint(std::span<const int> key_codes, int colour) {
    for (int code : key_codes) {
        if (auto* entry = Find(code)) {
            entry->second = colour;
        }
    }
}

// Repeats the search instead of calling Find, because Find is not const.
int KeyColourMap::ColourOf(int key_code) const {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [key_code](const auto& entry) { return entry.first == key_code; });
    return it == entries_.end() ? 0 : it->second;
}

std::vector<KeyColour> KeyColourMap::Rows(int light_id) const {
    std::vector<KeyColour> rows;
    rows.reserve(entries_.size());
    for (const auto& [code, colour] : entries_) {
        KeyColour row;
        // The profile is fixed at 1 whatever profile is active.
        row.profile = 1;
        row.light_id = light_id;
        row.key_code = code;
        row.key_rgb = colour;
        rows.push_back(row);
    }
    return rows;
}

bool SaveKeyColours(ConfigDatabase& database, int light_id, const KeyColourMap& colours) {
    return database.ReplaceKeyColours(light_id, colours.Rows(light_id));
}

}  // namespace keyloom
