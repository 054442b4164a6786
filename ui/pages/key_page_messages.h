#pragma once
// Messages of the key page and the profile files that the language tables do not hold: what
// failed, in the interface language.

#include <string>

namespace keyloom {

enum class KeyPageMessage {
    kNothingCaptured,    // Keyboard saved with no key captured
    kModifierAlone,      // a combination of a modifier and no key (%s = the modifier)
    kNoProgram,          // Application saved with no program chosen for this key
    kProgramMissing,     // %s = the program's path
    kNotAProgram,        // %s = the chosen file
    kEmptyText,          // Website or Send Text with an empty field
    kNotAnAddress,       // %s = the text
    kActionsFull,        // all 255 action ids are in use
    kNoOption,           // Macro with no macro to choose
    kExportFailed,       // %s = the file
    kImportMissing,      // %s = the file
    kImportUnreadable,   // %s = the file
    kImportTooLarge,     // %s = the file
    kImportNotXml,       // %s = the file
    kImportNotProfile,   // %s = the file
    kImportTooManyKeys,  // %s = the file
    kImportKeysDropped,  // %s = the number of keys
};

// The message in the current interface language with `argument` put in place of its %s.
std::wstring KeyPageText(KeyPageMessage message, const std::wstring& argument = L"");

}  // namespace keyloom
