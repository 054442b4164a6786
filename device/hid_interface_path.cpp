/*
 * Lower-cases the ASCII letters of a HID device path to build an identity for matching, and reads
 * the interface number from the two hex digits after its "&mi_" marker, or gives -1.
 */
#include "device/hid_interface_path.h"

namespace keyloom {
namespace {

wchar_t LowerAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

int HexValue(wchar_t c) {
    c = LowerAscii(c);
    if (c >= L'0' && c <= L'9') {
        return c - L'0';
    }
    if (c >= L'a' && c <= L'f') {
        return c - L'a' + 10;
    }
    return -1;
}

}  // namespace

int InterfaceNumberFromPath(std::wstring_view path) {
    const std::wstring lower = InterfaceIdentityFromPath(path);
    const std::size_t at = lower.find(L"&mi_");
    // Two digits must follow the four-character marker: "...&MI_1a..." is lowered, gives 1 and 10,
    // and yields 1*16+10 = 26, while a path ending at "&mi_0" gives -1.
    if (at == std::wstring::npos || at + 6 > lower.size()) {
        return -1;
    }
    const int high = HexValue(lower[at + 4]);
    const int low = HexValue(lower[at + 5]);
    if (high < 0 || low < 0) {
        return -1;
    }
    return high * 16 + low;
}

std::wstring InterfaceIdentityFromPath(std::wstring_view path) {
    std::wstring identity(path);
    // Only A to Z are lowered; every other character is kept as it is.
    for (wchar_t& c : identity) {
        c = LowerAscii(c);
    }
    return identity;
}

}  // namespace keyloom
