#pragma once

#include <string>

namespace keyloom {

// The running program's own file (GetModuleFileNameW, however long); empty when it cannot be
// read.
std::wstring GetModuleFile();

}  // namespace keyloom
