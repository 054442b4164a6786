/*
 * Builds the default lighting rows from the kDefaults table and turns a stored row into the state
 * of the page's controls. DefaultLightSettings maps each table entry through DefaultLightSetting
 * in table order, and EnsureDefaultLightModes writes those rows only into an empty table.
 * ViewOfLightSetting reads just the capability mask, the colorful flag, brightness and speed.
 */
#include "lighting/light_modes.h"

#include "localization/load_text.h"
#include "store/config_database.h"

namespace keyloom {
namespace {

// Each entry is mode, capability mask and text id, inserted in this order; the last entry is the
// custom mode.
constexpr std::array<LightModeDefault, 13> kDefaults = {{
    {1, 0x33, 71},
    {4, 0x33, 73},
    {3, 0x31, 74},
    {6, 0x37, 76},
    {7, 0x3B, 77},
    {10, 0x37, 78},
    {9, 0x33, 79},
    {13, 0x33, 81},
    {15, 0x33, 83},
    {16, 0x31, 84},
    {20, 0x33, 88},
    {22, 0x33, 90},
    {kCustomLightMode, 0x111, 91},
}};

}  // namespace

std::span<const LightModeDefault> DefaultLightModes() {
    return kDefaults;
}

LightSetting DefaultLightSetting(const LightModeDefault& mode) {
    LightSetting row;
    row.profile = 1;
    // The name is resolved in the language current when the row is built; `reserved` keeps the
    // text id beside it.
    row.name = LoadText(mode.text_id);
    row.mode = mode.mode;
    row.brightness = kDefaultBrightness;
    row.speed = kDefaultSpeed;
    row.direction = 0;
    row.colorful = 1;
    row.colorindex = 0;
    row.color_value = kDefaultLightColour;
    row.config_func = mode.config_func;
    row.reserved = mode.text_id;
    row.status = 0;
    return row;
}

std::vector<LightSetting> DefaultLightSettings() {
    std::vector<LightSetting> rows;
    for (const LightModeDefault& mode : kDefaults) {
        rows.push_back(DefaultLightSetting(mode));
    }
    return rows;
}

bool EnsureDefaultLightModes(ConfigDatabase& database) {
    // A single existing row is enough to skip seeding, so a table with some rows is not completed.
    if (database.CountLightSettings() >= 1) {
        return false;
    }
    for (const LightSetting& row : DefaultLightSettings()) {
        database.AddLightSetting(row);
    }
    // The active mode is set only after all default rows are added.
    database.SetActiveLightMode(kFirstActiveLightMode);
    return true;
}

LightControlsView ViewOfLightSetting(const LightSetting& row) {
    const int mask = row.config_func;
    LightControlsView view;
    // For a mask of 0x33 the view has brightness enabled, speed visible, colour and colorful
    // visible, and no direction pair.
    view.brightness_enabled = (mask & kLightBrightness) != 0;
    view.brightness = view.brightness_enabled ? row.brightness : 0;
    view.speed_visible = (mask & kLightSpeed) != 0;
    view.speed = view.speed_visible ? row.speed : 0;
    // When both direction bits are set, left-right wins; with neither set, directions stays kNone.
    if ((mask & kLightLeftRight) != 0) {
        view.directions = DirectionPair::kLeftRight;
    } else if ((mask & kLightTopBottom) != 0) {
        view.directions = DirectionPair::kTopBottom;
    }
    view.colorful_visible = (mask & kLightColorful) != 0;
    // Only a stored value of exactly 1 counts as checked, and only when the mode offers the
    // option.
    view.colorful_checked = view.colorful_visible && row.colorful == 1;
    view.colour_visible = (mask & kLightColour) != 0;
    // A multicolour cycle has no single colour to choose.
    view.colour_enabled = view.colour_visible && !view.colorful_checked;
    view.key_colours = (mask & kLightKeyColours) != 0;
    return view;
}

}  // namespace keyloom
