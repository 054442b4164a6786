#pragma once
// The key functions the key page offers (KeyFunctionType, the function list's item data) and
// the options of the functions that have a fixed option list, with their text ids.

#include <span>

namespace keyloom {

// Values of `macro_type` in a key assignment.
enum KeyFunction : int {
    kFunctionDefault = 0,
    kFunctionDisable = 1,
    kFunctionKeyboard = 2,
    kFunctionMacro = 3,
    kFunctionMouse = 5,
    kFunctionMultimedia = 6,
    kFunctionShortcut = 7,
    kFunctionApplication = 8,
    kFunctionWebsite = 9,
    kFunctionSendText = 10,
};

struct CatalogueEntry {
    int value;    // item data
    int text_id;  // LoadText id of the item's text
};

// The function list in its order on the page.
std::span<const CatalogueEntry> KeyFunctions();
// The fixed options of Mouse, Multimedia and Windows Shortcut; empty for other functions
// (the Macro options are the stored macros).
std::span<const CatalogueEntry> FunctionOptions(int function);

// Functions whose parameter is a key action row (the keyboard reports its id back).
constexpr bool UsesKeyAction(int function) {
    return function == kFunctionApplication || function == kFunctionWebsite ||
           function == kFunctionSendText;
}

}  // namespace keyloom
