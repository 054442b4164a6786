#pragma once

// The program's wide path strings and std::filesystem paths. On Linux a path is a string of
// bytes that is usually, but not always, UTF-8: a home folder made under a Latin-1 locale holds
// bytes no UTF-8 reader accepts. A path must reach the system call byte for byte, so the
// conversions here are lossless: a byte that is not part of a valid UTF-8 sequence travels in
// the wide string as U+DC80..U+DCFF (0xDC00 plus the byte) and turns back into that byte. Those
// code points never come from valid UTF-8, so no real name is mistaken for one. Text meant for
// the user goes through PathForDisplay, never the wide path itself.

#include <filesystem>
#include <string>
#include <string_view>

namespace keyloom {

std::filesystem::path ToFsPath(std::wstring_view path);
std::wstring FromFsPath(const std::filesystem::path& path);

// The same conversions on the system's own byte strings (environment values, link targets).
std::wstring WideFromNativePath(std::string_view bytes);
std::string NativePathFromWide(std::wstring_view path);

// The path as UTF-8 text for a message or the console: carried bytes become U+FFFD.
std::string PathForDisplay(std::wstring_view path);
std::string FsPathForDisplay(const std::filesystem::path& path);

}  // namespace keyloom
