/*
 * Converts between colour values and the text the lighting controls show: decimal channel fields,
 * #rrggbb text and brightness-scaled colours.
 */
#include "lighting/colour_text.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "text/leading_number.h"

namespace keyloom {

ChannelInput ReadChannelText(std::wstring_view text) {
    const int parsed = ParseLeadingInt(text);
    ChannelInput input;
    // "300" reads as 255 with rewrite set, so the field can be redrawn with the clamped value.
    input.value = std::clamp(parsed, 0, 255);
    input.rewrite = input.value != parsed;
    return input;
}

std::optional<int> ReadHexColour(std::wstring_view text) {
    if (!text.empty() && text.front() == L'#') {
        text.remove_prefix(1);
    }
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](wchar_t ch) {
            return std::iswxdigit(static_cast<std::wint_t>(ch)) != 0;
        })) {
        return std::nullopt;
    }
    // Written as the user reads it: red first.
    const long value = std::wcstol(std::wstring(text).c_str(), nullptr, 16);
    return ComposeColour(static_cast<int>((value >> 16) & 0xFF),
                         static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF));
}

std::wstring HexColourText(int colour) {
    wchar_t text[8] = {};
    // Eight wide characters hold '#', six digits and the terminator.
    std::swprintf(text, 8, L"#%02x%02x%02x", RedOf(colour), GreenOf(colour), BlueOf(colour));
    return text;
}

int DimmedColour(int colour, int brightness) {
    const int percent = std::clamp(brightness, 0, 100);
    // Integer division truncates: channel 255 at 50 percent gives 127.
    auto dim = [percent](int channel) { return channel * percent / 100; };
    return ComposeColour(dim(RedOf(colour)), dim(GreenOf(colour)), dim(BlueOf(colour)));
}

}  // namespace keyloom
