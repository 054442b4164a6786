#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/instance_lock.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");  // NOLINT(concurrency-mt-unsafe)
    struct stat info {};
    if (runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &info) == 0 &&
        S_ISDIR(info.st_mode)) {
        return runtime;
    }
    return "/tmp";
}

std::filesystem::path NamedLockFile(const std::wstring& name, const std::filesystem::path& folder) {
    std::string file_name = WideToUtf8(name);
    for (char& c : file_name) {
        if (c == '/') {
            c = '_';
        }
    }
    return folder / (file_name + "-" + std::to_string(::getuid()) + ".lock");
}

}  // namespace

InstanceLock::InstanceLock(const std::wstring& name) : InstanceLock(name, LockFolder()) {}

InstanceLock::InstanceLock(const std::wstring& name, const std::filesystem::path& folder)
    : InstanceLock(NamedLockFile(name, folder)) {}

InstanceLock::InstanceLock(const std::filesystem::path& lock_file) : file_(lock_file) {
    // O_NOFOLLOW: in a shared folder the name must not be a link planted by someone else.
    // Read-only and readable by all: flock needs no write access, so another account that
    // uses the same data folder (sudo -u, a second login) can take the same lock.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        state_ = State::kHeld;
        handle_ = fd;
    } else {
        state_ = errno == EWOULDBLOCK ? State::kAlreadyExists : State::kUnavailable;
        ::close(fd);
    }
}

InstanceLock::~InstanceLock() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
    }
}

}  // namespace keyloom
