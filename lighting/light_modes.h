#pragma once

// The keyboard's lighting effects as the program stores them: the thirteen default rows, the
// capability mask that says which controls a mode offers, and the sixteen preset colours.
// Colours are 0x00BBGGRR values throughout, as the store and the keyboard picture hold them.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "store/records.h"

namespace keyloom {

class ConfigDatabase;

// The custom mode paints every key separately; its colours go out with job 7, not job 6.
inline constexpr int kCustomLightMode = 0;
// The mode made active when the defaults are first written.
inline constexpr int kFirstActiveLightMode = 6;

// Capability mask bits (config_func).
inline constexpr int kLightBrightness = 0x01;
inline constexpr int kLightSpeed = 0x02;
inline constexpr int kLightLeftRight = 0x04;
inline constexpr int kLightTopBottom = 0x08;  // only when kLightLeftRight is clear
inline constexpr int kLightColour = 0x10;
inline constexpr int kLightColorful = 0x20;
inline constexpr int kLightKeyColours = 0x100;

inline constexpr int kDefaultBrightness = 100;
inline constexpr int kDefaultSpeed = 3;
inline constexpr int kMaxBrightness = 100;
inline constexpr int kMaxSpeed = 4;
inline constexpr int kDefaultLightColour = 0xEDE338;

struct LightModeDefault {
    int mode;
    int config_func;
    int text_id;  // the name's text; also kept in the row's `reserved` column
};

// In the order the rows are inserted (and listed).
std::span<const LightModeDefault> DefaultLightModes();

// The default row of one mode, its name the text of its text id in the current language.
LightSetting DefaultLightSetting(const LightModeDefault& mode);

// The default rows of every mode, in insertion order, none of them active.
std::vector<LightSetting> DefaultLightSettings();

// When the table has no row: inserts the defaults in order and makes mode 6 active. True
// when it wrote them.
bool EnsureDefaultLightModes(ConfigDatabase& database);

// The preset colour buttons, in button order.
inline constexpr std::array<int, 16> kPresetColours = {
    0x0000FF, 0xFC00FF, 0xFF007E, 0xFF0018, 0xFD8900, 0xFFFC00, 0x90FF00, 0x00FF00,
    0x00FFB4, 0x00F6FF, 0x00A8FF, 0x1354EA, 0xFFFFFF, 0x000000, 0x0098FF, 0xC3B700};

// Which direction pair a mode offers.
enum class DirectionPair { kNone, kLeftRight, kTopBottom };

// What the page's controls show for one stored row.
struct LightControlsView {
    bool brightness_enabled = false;
    int brightness = 0;  // the slider value (0 while disabled)
    bool speed_visible = false;
    int speed = 0;  // the slider value (0 while hidden)
    DirectionPair directions = DirectionPair::kNone;
    bool colour_visible = false;
    bool colour_enabled = false;
    bool colorful_visible = false;
    bool colorful_checked = false;
    bool key_colours = false;  // custom mode: frame selection and stored per-key colours
};

LightControlsView ViewOfLightSetting(const LightSetting& row);

// Whether a mode's changes travel with job 7 (the colour map) rather than job 6.
constexpr bool SendsKeyColours(int mode) {
    return mode == kCustomLightMode;
}

}  // namespace keyloom
