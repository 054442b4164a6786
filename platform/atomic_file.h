#pragma once

// Replacing a small file's content so that a reader or a crash sees the old content or the
// new one, never a truncated mix.

#include <filesystem>
#include <optional>
#include <string_view>

namespace keyloom {

// Writes `bytes` to a temporary file beside `file`, flushes it to disk and renames it over
// `file` (through a symbolic link to its target). An existing file keeps its permissions.
// False when any step fails; `file` is then left as it was and no temporary file remains.
bool ReplaceFileContent(const std::filesystem::path& file, std::string_view bytes);

// The file a replacement of `file` writes: `file` itself, or the target of the symbolic link
// it is. Nothing when that exists as something other than a regular file, or the link cannot
// be followed.
std::optional<std::filesystem::path> ReplacementTarget(const std::filesystem::path& file);

}  // namespace keyloom
