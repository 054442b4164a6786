// Feeds arbitrary bytes as a file-system path: turning them into the program's wide path and
// back must give the same bytes, and the text shown for it must be valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/fs_path.h"
#include "text/utf_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A path never holds a NUL byte: the system call would end the name there.
    bytes = bytes.substr(0, bytes.find('\0'));
    const std::wstring wide = keyloom::WideFromNativePath(bytes);
    if (keyloom::NativePathFromWide(wide) != bytes) {
        std::abort();
    }
    if (keyloom::FromFsPath(keyloom::ToFsPath(wide)) != wide) {
        std::abort();
    }
    // Shown text: valid UTF-8 means the strict reader takes it back without a carried byte.
    const std::string shown = keyloom::PathForDisplay(wide);
    if (keyloom::NativePathFromWide(keyloom::WideFromNativePath(shown)) != shown ||
        keyloom::WideFromNativePath(shown) != keyloom::Utf8ToWide(shown)) {
        std::abort();
    }
    return 0;
}
