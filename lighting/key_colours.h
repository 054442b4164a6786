#pragma once

// The custom mode's per-key colours as the user painted them. The keyboard picture shows
// them dimmed to the mode's brightness, so the picture's own key colours cannot be saved
// back; this map keeps the true colours, in the picture's key order.

#include <span>
#include <utility>
#include <vector>

#include "store/records.h"

namespace keyloom {

class ConfigDatabase;

class KeyColourMap {
public:
    // One entry per key code, in this order, every key off.
    void Reset(std::span<const int> key_codes);
    // Takes the stored colours of the keys the map holds; rows of other keys are ignored.
    void Apply(std::span<const KeyColour> rows);
    // Gives `colour` to each listed key the map holds.
    void Paint(std::span<const int> key_codes, int colour);
    // 0 for a key the map does not hold.
    int ColourOf(int key_code) const;
    const std::vector<std::pair<int, int>>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

    // One row per key, in order, for the mode `light_id` (profile 1).
    std::vector<KeyColour> Rows(int light_id) const;

private:
    std::pair<int, int>* Find(int key_code);

    std::vector<std::pair<int, int>> entries_;  // key code, colour
};

// Replaces the mode's stored colours with the map's in one transaction; on failure the old
// rows stay and the result is false.
bool SaveKeyColours(ConfigDatabase& database, int light_id, const KeyColourMap& colours);

}  // namespace keyloom
