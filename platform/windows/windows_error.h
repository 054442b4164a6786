#pragma once

// Windows error codes in words, for the messages the Windows backends pass on.

#include <string>

namespace keyloom {

// The system's text for the error code (GetLastError, or an HRESULT), in UTF-8 and without
// the trailing line end, followed by the code itself; the code alone when the system has no
// text for it.
std::string WindowsErrorText(unsigned long code);

// WindowsErrorText(GetLastError()), read before anything else can change it.
std::string LastWindowsErrorText();

}  // namespace keyloom
