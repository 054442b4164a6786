#pragma once

// Reading a Windows HID interface path ("\\?\hid#vid_3412&pid_7a21&mi_02&col01#...#{guid}").
// Plain text work, so it is built and tested on every system.

#include <string>
#include <string_view>

namespace keyloom {

// The USB interface number the path's "&mi_NN" names (two hex digits, either case); -1 when
// the path has none (a device with one interface) or the digits are not hex.
int InterfaceNumberFromPath(std::wstring_view path);

// The identity the configured interface pattern is matched against: the path itself, with
// ASCII letters lower-cased (Windows compares these paths without regard to case; the
// pattern is lower-case).
std::wstring InterfaceIdentityFromPath(std::wstring_view path);

}  // namespace keyloom
