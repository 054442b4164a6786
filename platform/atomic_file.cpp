/*
 * Chooses which file a content replacement writes to, following a symbolic link to its target.
 */
#include "platform/atomic_file.h"

#include <system_error>

namespace keyloom {

std::optional<std::filesystem::path> ReplacementTarget(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path target = file;
    if (std::filesystem::is_symlink(file, error)) {
        target = std::filesystem::weakly_canonical(file, error);
        if (error) {
            return std::nullopt;
        }
    }
    // A missing target is accepted, while a folder or other non-regular entry is refused.
    if (std::filesystem::exists(target, error) && !std::filesystem::is_regular_file(target)) {
        return std::nullopt;
    }
    return target;
}

}  // namespace keyloom
