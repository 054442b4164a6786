/*
 * Builds and reads interface identities, the lowercase text form of a device interface.
 * MakeInterfaceIdentity writes "vid_xxxx&pid_xxxx", adding "&mi_xx" when an interface number is
 * known. InterfaceNumberFromPath lowercases any path first and then reads the two hex digits that
 * follow "&mi_".
 */
#include <cstdio>
#include <string_view>

#include "platform/hotplug_monitor.h"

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
    // Two characters must follow "&mi_"; a path that ends right after it gives -1.
    if (at == std::wstring::npos || at + 6 > lower.size()) {
        return -1;
    }
    const int high = HexValue(lower[at + 4]);
    const int low = HexValue(lower[at + 5]);
    if (high < 0 || low < 0) {
        return -1;
    }
    // For "vid_3412&pid_7a21&mi_0A", the lowercased "0a" gives 0 * 16 + 10 = 10.
    return high * 16 + low;
}

std::wstring InterfaceIdentityFromPath(std::wstring_view path) {
    std::wstring identity(path);
    for (wchar_t& c : identity) {
        c = LowerAscii(c);
    }
    return identity;
}

std::wstring MakeInterfaceIdentity(std::uint16_t vendor_id, std::uint16_t product_id,
                                   int interface_number) {
    wchar_t text[32] = {};
    // A negative number leaves out the "&mi_" part altogether.
    if (interface_number >= 0) {
        std::swprintf(text, 32, L"vid_%04x&pid_%04x&mi_%02x", static_cast<unsigned>(vendor_id),
                      static_cast<unsigned>(product_id), static_cast<unsigned>(interface_number));
    } else {
        std::swprintf(text, 32, L"vid_%04x&pid_%04x", static_cast<unsigned>(vendor_id),
                      static_cast<unsigned>(product_id));
    }
    return text;
}

}  // namespace keyloom
