/*
 * Links the single stored music layer row (id kMusicLayerId) to the music page's controls and to
 * the visualiser. The two item tables pair each list entry's text id with the mode value stored in
 * the row. EnsureMusicLayer has to create the row first: LoadMusicSettings and ChangeMusicSetting
 * both return false without it. Loading copies the row into the page values and hands all four
 * settings to the visualiser as one change. It then sets device 0 and asks for a reopen. A change
 * reads the row, overwrites one field through a member pointer and writes the row back. Only after
 * the write succeeds does the value go to the visualiser. The amplitude slider's maximum comes
 * from config.ini, capped at kAmplitudeMaximumLimit, with a fallback when it is not set.
 */
#include "music/music_settings.h"

#include <algorithm>

namespace keyloom {

const std::array<MusicModeItem, 8> kVisualizerModeItems = {{
    {305, 13},  // Rainbow
    {306, 17},  // Color Wheel
    {307, 19},  // Spectrum Cycle
    {308, 2},   // Red
    {309, 4},   // Yellow
    {310, 7},   // Blue
    {311, 5},   // Green
    {340, 21},  // Monochrome Mode
}};

const std::array<MusicModeItem, 10> kBackgroundModeItems = {{
    {322, 0},   // None
    {324, 13},  // Rainbow
    {325, 17},  // Color Wheel
    {326, 19},  // Spectrum Cycle
    {327, 1},   // White
    {328, 2},   // Red
    {329, 3},   // Orange
    {330, 4},   // Yellow
    {331, 7},   // Blue
    {332, 5},   // Green
}};

std::optional<int> ConfiguredAmplitudeMaximum(const IniFile& config) {
    // A missing key reads as 0 and gives no maximum, as do negative values; 50000 is cut to 10000.
    const int maximum = config.GetInt(L"TEXT", L"MUSIC_AMPLITUDE", 0);
    if (maximum <= 0) {
        return std::nullopt;
    }
    return std::min(maximum, kAmplitudeMaximumLimit);
}

int MusicAmplitudeMaximum(const IniFile& config) {
    return ConfiguredAmplitudeMaximum(config).value_or(kFallbackAmplitudeMaximum);
}

bool EnsureMusicLayer(ConfigDatabase& database) {
    if (database.CountMusicLayers() > 0) {
        return true;
    }
    // Only a result above 0 counts as a created row.
    return database.AddMusicLayer(kDefaultMusicLayerName) > 0;
}

bool LoadMusicSettings(ConfigDatabase& database, Visualizer* visualizer, MusicPageValues& page) {
    // The page is reset first, so a missing row leaves it at the defaults.
    page = MusicPageValues{};
    MusicLayer layer;
    if (!database.GetMusicLayer(kMusicLayerId, layer)) {
        return false;
    }
    page.foreground_mode = layer.foremode;
    page.background_mode = layer.backmode;
    // Stored gain is divided back into a slider position with integer division: 1000 and 1010 both
    // give 50.
    page.amplitude_position = layer.fore_amplitude / kAmplitudeStep;
    page.brightness_position = layer.backb_right;
    if (visualizer == nullptr) {
        return true;
    }
    // All four fields go over in a single change, so the visualiser never holds a mix of old and
    // new values.
    visualizer->ChangeSettings([&layer](Visualizer::Settings& settings) {
        settings.foreground_mode = layer.foremode;
        settings.background_mode = layer.backmode;
        settings.gain = layer.fore_amplitude;
        settings.background_brightness = layer.backb_right;
    });
    // The stored device index is kept in the row but never used: always the default device.
    visualizer->SetDeviceIndex(0);
    // The device index is set before the reopen request so that the reopen uses device 0.
    visualizer->RequestReopen();
    return true;
}

namespace {

// kBackgroundBrightness, and any value outside the enum, falls through to the brightness field.
int MusicLayer::*StoredField(MusicSetting setting) {
    switch (setting) {
        case MusicSetting::kForegroundMode:
            return &MusicLayer::foremode;
        case MusicSetting::kAmplitude:
            return &MusicLayer::fore_amplitude;
        case MusicSetting::kBackgroundMode:
            return &MusicLayer::backmode;
        case MusicSetting::kBackgroundBrightness:
            break;
    }
    return &MusicLayer::backb_right;
}

int Visualizer::Settings::*AppliedField(MusicSetting setting) {
    switch (setting) {
        case MusicSetting::kForegroundMode:
            return &Visualizer::Settings::foreground_mode;
        case MusicSetting::kAmplitude:
            return &Visualizer::Settings::gain;
        case MusicSetting::kBackgroundMode:
            return &Visualizer::Settings::background_mode;
        case MusicSetting::kBackgroundBrightness:
            break;
    }
    return &Visualizer::Settings::background_brightness;
}

}  // namespace

bool ChangeMusicSetting(ConfigDatabase& database, Visualizer* visualizer, MusicSetting setting,
                        int control_value) {
    // Only amplitude is scaled: position 50 becomes gain 1000; the other controls are stored as
    // given.
    const int value =
        setting == MusicSetting::kAmplitude ? control_value * kAmplitudeStep : control_value;
    MusicLayer layer;
    if (!database.GetMusicLayer(kMusicLayerId, layer)) {
        // Without the row there is nothing to update; the other fields are not invented.
        return false;
    }
    // A read-modify-write, so the row's other fields keep their stored values.
    layer.*StoredField(setting) = value;
    if (!database.UpdateMusicLayer(kMusicLayerId, layer)) {
        return false;
    }
    if (visualizer != nullptr) {
        visualizer->ChangeSettings(
            [field = AppliedField(setting), value](Visualizer::Settings& s) { s.*field = value; });
    }
    return true;
}

}  // namespace keyloom
