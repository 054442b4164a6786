#pragma once

// The colour fields of the lighting page as text: one decimal box per channel and a
// hexadecimal "#rrggbb" field. Colours are 0x00BBGGRR values (red in the low byte).

#include <optional>
#include <string>
#include <string_view>

namespace keyloom {

// A channel box read as the keyboard gets it: the leading decimal number (0 when the text
// does not start with one), cut to 0..255. `rewrite` says the box must show `value`
// instead of what was typed, which is only so when the number was cut.
struct ChannelInput {
    int value = 0;
    bool rewrite = false;
};
ChannelInput ReadChannelText(std::wstring_view text);

// "#rrggbb" or "rrggbb", exactly six hexadecimal digits (either case); anything else is
// refused rather than guessed at.
std::optional<int> ReadHexColour(std::wstring_view text);
// "#rrggbb" in lower case.
std::wstring HexColourText(int colour);

constexpr int RedOf(int colour) {
    return colour & 0xFF;
}
constexpr int GreenOf(int colour) {
    return (colour >> 8) & 0xFF;
}
constexpr int BlueOf(int colour) {
    return (colour >> 16) & 0xFF;
}
constexpr int ComposeColour(int red, int green, int blue) {
    return red + green * 256 + blue * 65536;
}

// The colour as the keyboard shows it at `brightness` percent (each channel scaled and
// rounded down, so 0 % is off and 100 % is the colour itself).
int DimmedColour(int colour, int brightness);

}  // namespace keyloom
