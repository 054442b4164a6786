/*
 * Replaces a file's content in one step. The bytes go to a hidden temporary file in the target's
 * folder and are flushed to disk. The temporary file is then renamed over the target, so the
 * target holds either its old content or its whole new content.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/atomic_file.h"

namespace keyloom {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A short or interrupted write is resumed with the bytes still left.
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool ReplaceFileContent(const std::filesystem::path& file, std::string_view bytes) {
    const std::optional<std::filesystem::path> found = ReplacementTarget(file);
    if (!found) {
        return false;
    }
    const std::filesystem::path& target = *found;
    // Appended, not `"." + name`: GCC 12 at -O3 mistakes that for an overlapping copy.
    std::string leaf = ".";
    leaf += target.filename().string();
    leaf += ".XXXXXX";
    std::string temp = (target.parent_path() / leaf).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    // A new file keeps mkstemp's owner-only permissions.
    struct stat old_stat {};
    bool ok = true;
    if (::stat(target.c_str(), &old_stat) == 0) {
        // An existing target's permission bits are copied, so the replacement keeps them.
        ok = ::fchmod(fd, old_stat.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Close runs even after an earlier failure, so the descriptor is not left open; a failing
    // close also fails the call.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    // On any failure the temporary file is removed and the target is left as it was.
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

}  // namespace keyloom
