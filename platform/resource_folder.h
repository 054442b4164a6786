#pragma once
// Where config.ini, images/ and udev/ lie. In a build tree and in a copy of the program folder
// they lie beside the program (bin/); an installed program (<prefix>/bin/keyloom) finds them in
// <prefix>/share/keyloom/.

#include <string>

namespace keyloom {

// The folder beside the program when it holds config.ini or images/, else
// <program folder>/../share/keyloom/ when that exists, else the folder beside the program
// (so a message about a missing config.ini names the place it was looked for). Ends with a
// separator.
std::wstring ResourceFolderFor(const std::wstring& program_folder);
// The same for the running program (GetModuleFolder).
std::wstring GetResourceFolder();

}  // namespace keyloom
