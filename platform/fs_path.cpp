#include "platform/fs_path.h"

#include "text/utf_convert.h"

namespace keyloom {
#ifndef _WIN32
namespace {

constexpr wchar_t kCarriedByteBase = 0xDC00;

bool IsCarriedByte(char32_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

// The length of the valid UTF-8 sequence at the start of `bytes`, 0 when there is none
// (stray continuation byte, truncated, overlong, surrogate or beyond U+10FFFF).
std::size_t ValidSequenceLength(std::string_view bytes, char32_t& cp) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (at(i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace
#endif

std::wstring WideFromNativePath(std::string_view bytes) {
#ifdef _WIN32
    // Windows names are UTF-16: the byte form is plain UTF-8 (what SQLite takes), and the
    // carried bytes below would mistake the low half of a surrogate pair for one.
    return Utf8ToWide(bytes);
#else
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t run = 0;  // length of the valid UTF-8 run not yet converted
    while (run < bytes.size()) {
        char32_t cp = 0;
        const std::size_t length = ValidSequenceLength(bytes.substr(run), cp);
        if (length > 0) {
            run += length;
            continue;
        }
        out += Utf8ToWide(bytes.substr(0, run));
        out.push_back(
            static_cast<wchar_t>(kCarriedByteBase + static_cast<unsigned char>(bytes[run])));
        bytes.remove_prefix(run + 1);
        run = 0;
    }
    out += Utf8ToWide(bytes);
    return out;
#endif
}

std::string NativePathFromWide(std::wstring_view path) {
#ifdef _WIN32
    return WideToUtf8(path);
#else
    std::string out;
    out.reserve(path.size());
    std::size_t start = 0;
    // Runs without carried bytes go through the ordinary converter; it stops at a NUL, which
    // no path holds anyway.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !IsCarriedByte(static_cast<char32_t>(path[i]))) {
            continue;
        }
        out += WideToUtf8(path.substr(start, i - start));
        if (i < path.size()) {
            out.push_back(static_cast<char>(static_cast<char32_t>(path[i]) - kCarriedByteBase));
        }
        start = i + 1;
    }
    return out;
#endif
}

std::string PathForDisplay(std::wstring_view path) {
    // The ordinary converter turns every lone surrogate, carried bytes included, into U+FFFD.
    return WideToUtf8(path);
}

std::string FsPathForDisplay(const std::filesystem::path& path) {
    return PathForDisplay(FromFsPath(path));
}

std::filesystem::path ToFsPath(std::wstring_view path) {
#ifdef _WIN32
    return std::filesystem::path(std::wstring(path));
#else
    return std::filesystem::path(NativePathFromWide(path));
#endif
}

std::wstring FromFsPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return path.native();
#else
    return WideFromNativePath(path.native());
#endif
}

}  // namespace keyloom
