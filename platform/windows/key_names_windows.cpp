#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <array>

#include "platform/key_names.h"

namespace keyloom {

std::wstring SystemKeyName(unsigned virtual_key, bool extended) {
    const UINT scan_code = ::MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
    if (scan_code == 0) {
        return {};
    }
    // The key message's lParam: scan code in bits 16..23, the extended-key flag in bit 24,
    // which tells Page Up from keypad 9 and right Ctrl from left Ctrl.
    LONG param = static_cast<LONG>((scan_code & 0xFF) << 16);
    if (extended) {
        param |= 1L << 24;
    }
    std::array<wchar_t, 64> buffer{};
    const int length = ::GetKeyNameTextW(param, buffer.data(), static_cast<int>(buffer.size()));
    return length > 0 ? std::wstring(buffer.data(), static_cast<std::size_t>(length))
                      : std::wstring();
}

}  // namespace keyloom
