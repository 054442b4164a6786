/*
 * Holds the fixed tables behind the key page's function list and option lists; each entry pairs an
 * item's data value with the LoadText id of its text. KeyFunctions gives the function table in
 * display order, which differs from the enum's numeric order. FunctionOptions picks a table by
 * function and returns an empty span for every other function, so callers can test for emptiness.
 * The spans point into static constexpr arrays and stay valid for the whole run.
 */
#include "ui/pages/key_catalogue.h"

#include <array>

namespace keyloom {
namespace {

constexpr std::array<CatalogueEntry, 10> kFunctions = {{
    {kFunctionDefault, 112},
    {kFunctionKeyboard, 116},
    {kFunctionMacro, 117},
    {kFunctionMouse, 118},
    {kFunctionMultimedia, 119},
    {kFunctionShortcut, 120},
    {kFunctionApplication, 121},
    {kFunctionWebsite, 122},
    {kFunctionSendText, 123},
    {kFunctionDisable, 124},
}};

// The option values are what a key row stores as macro_value; they need not be contiguous.
constexpr std::array<CatalogueEntry, 7> kMouseOptions = {{
    {1, 151},
    {2, 152},
    {3, 153},
    {5, 154},
    {6, 155},
    {7, 156},
    {8, 157},
}};

constexpr std::array<CatalogueEntry, 7> kMultimediaOptions = {{
    {1, 160},
    {2, 161},
    {3, 162},
    {4, 163},
    {5, 164},
    {6, 165},
    {7, 166},
}};

constexpr std::array<CatalogueEntry, 8> kShortcutOptions = {{
    {1, 170},
    {2, 171},
    {3, 172},
    {4, 173},
    {5, 174},
    {6, 175},
    {7, 176},
    {8, 177},
}};

}  // namespace

std::span<const CatalogueEntry> KeyFunctions() {
    return kFunctions;
}

std::span<const CatalogueEntry> FunctionOptions(int function) {
    switch (function) {
        case kFunctionMouse:
            return kMouseOptions;
        case kFunctionMultimedia:
            return kMultimediaOptions;
        case kFunctionShortcut:
            return kShortcutOptions;
        default:
            return {};
    }
}

}  // namespace keyloom
