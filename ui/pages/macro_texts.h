#pragma once
// The macro page's own messages: the memory gauge, the recording note and the refusals that
// keep every macro inside the keyboard's macro area, in the current language.

#include <string>

namespace keyloom {

enum class MacroText {
    kMemoryGauge,         // "%1 / %2 steps · %3 / %4 macros"
    kRecordingWholeSeat,  // while a recording takes every key
    kRecordingWindowOnly,
    kWindowOnlyNotice,  // said once: keys typed in other windows are not recorded
    kSelectMacroFirst,
    kTooManyMacros,   // %1 = the macro limit
    kNoRoomToInsert,  // %1 = steps left
    kImportTooLong,   // %1 = steps in the file, %2 = steps left
    kImportUnreadable,
    kImportNotMacroFile,
    kExportFailed,  // %1 = the file
    kAreaOverflow,  // %1 = the names of the macros the keyboard cannot hold whole
    kLinkWord,      // after the number of keys a macro line says play it
};

// The text with %1, %2 ... replaced by `args` in order.
std::wstring MacroMessage(MacroText text, std::initializer_list<int> args = {});
std::wstring MacroMessage(MacroText text, const std::wstring& arg);

}  // namespace keyloom
