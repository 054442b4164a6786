/*
 * Turns a Windows error code into UTF-8 system text with trailing line ends, spaces and dots
 * stripped, followed by the code in hex. When the system has no text, only the code is returned.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <array>
#include <cstdio>

#include "platform/windows/windows_error.h"
#include "text/utf_convert.h"

namespace keyloom {

std::string WindowsErrorText(unsigned long code) {
    std::array<wchar_t, 512> buffer{};
    // Returns 0 on failure, leaving text empty.
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                         0, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
    std::wstring text(buffer.data(), length);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.')) {
        text.pop_back();
    }
    std::array<char, 24> number{};
    // Pads to eight hex digits: code 5 becomes 0x00000005.
    std::snprintf(number.data(), number.size(), "0x%08lX", code);
    if (text.empty()) {
        return std::string("error ") + number.data();
    }
    return WideToUtf8(text) + " (" + number.data() + ")";
}

std::string LastWindowsErrorText() {
    return WindowsErrorText(::GetLastError());
}

}  // namespace keyloom
