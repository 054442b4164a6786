/*
 * Makes a folder read-only by removing the write bits from each regular file directly in it and
 * from the folder itself. When the effective uid is 0 it sets the immutable attribute through the
 * file-system flags ioctl instead. Each target changed is appended to locked_, with the folder
 * last, and Unlock undoes them in reverse. A failure part-way through Lock undoes what was already
 * changed. The destructor also unlocks, so an early end leaves the folder writable.
 */
#include "tests/soak/read_only_folder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace keyloom::soak {
namespace {

// Sets or clears the immutable attribute; false when the file system or the caller's
// capabilities do not allow it.
bool SetImmutable(const std::filesystem::path& path, bool immutable) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes and the others are
    // written back as they were.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

ReadOnlyFolder::~ReadOnlyFolder() {
    Unlock();
}

bool ReadOnlyFolder::Lock(std::string& why) {
    // Calling Lock again while already locked changes nothing and reports success.
    if (Locked()) {
        return true;
    }
    std::vector<std::filesystem::path> targets;
    std::error_code error;
    // An error opening the folder leaves the loop empty, so only the folder itself becomes a
    // target.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        if (entry.is_regular_file()) {
            targets.push_back(entry.path());
        }
    }
    targets.push_back(folder_);
    // Chosen on each Lock and kept, so Unlock undoes the change with the same method that made it.
    immutable_ = ::geteuid() == 0;
    for (const auto& target : targets) {
        bool done = false;
        if (immutable_) {
            done = SetImmutable(target, true);
        } else {
            std::filesystem::permissions(target,
                                         std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove, error);
            done = !error;
        }
        if (!done) {
            why = "cannot make " + target.string() + " read-only here" +
                  (immutable_ ? " (no immutable attribute for root on this file system)" : "");
            // Rolls back the targets already changed, so a refused lock leaves nothing half
            // locked.
            Unlock();
            return false;
        }
        locked_.push_back(target);
    }
    return true;
}

void ReadOnlyFolder::Unlock() {
    // The folder first: the files in it can only be changed back once it is.
    for (auto it = locked_.rbegin(); it != locked_.rend(); ++it) {
        if (immutable_) {
            SetImmutable(*it, false);
        } else {
            std::error_code error;
            std::filesystem::permissions(*it, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, error);
        }
    }
    locked_.clear();
}

}  // namespace keyloom::soak
