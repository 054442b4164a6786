/*
 * Chooses the resource folder from the program folder by checking candidates in turn. A check that
 * hits a filesystem error counts as "not found", so the search moves on to the next candidate.
 * Example: a program folder of /usr/bin/ yields /usr/share/keyloom/ when that folder exists.
 */
#include "platform/resource_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/folders.h"
#include "platform/fs_path.h"

namespace keyloom {

std::wstring ResourceFolderFor(const std::wstring& program_folder) {
    std::error_code error;
    const std::filesystem::path beside = ToFsPath(program_folder);
    if (std::filesystem::is_regular_file(beside / "config.ini", error) ||
        std::filesystem::is_directory(beside / "images", error)) {
        return program_folder;
    }
    const std::filesystem::path shared = (beside / ".." / "share" / "keyloom").lexically_normal();
    if (std::filesystem::is_directory(shared, error)) {
        std::wstring folder = FromFsPath(shared);
        if (folder.empty() || folder.back() != kPathSeparator) {
            folder += kPathSeparator;
        }
        return folder;
    }
    return program_folder;
}

std::wstring GetResourceFolder() {
    return ResourceFolderFor(GetModuleFolder());
}

}  // namespace keyloom
