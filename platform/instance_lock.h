#pragma once

// The single-instance lock: a lock held for the life of the process. The first process to
// take it holds it; later ones learn that it already exists. The system releases it when the
// process ends, however it ends. On Linux it is an flock on a lock file; on Windows a lock file
// opened without sharing, and for a bare name a named mutex in the session.
//
// What must be single is the use of one database, so the program locks a file beside its
// database (the path constructor): any two starts on one data folder exclude each other,
// whatever their user, environment or runtime folder. The named lock in the runtime folder
// stays for a start that has no data folder to lock.

#include <cstdint>
#include <filesystem>
#include <string>

namespace keyloom {

class InstanceLock {
public:
    enum class State {
        kHeld,           // this object holds the lock: the first instance
        kAlreadyExists,  // another holder has it: a second instance
        kUnavailable,    // the lock could not be made; carry on without protection
    };

    // "<runtime folder>/<name>-<user id>.lock" ($XDG_RUNTIME_DIR, else /tmp); on Windows the
    // mutex "Local\\<name>".
    explicit InstanceLock(const std::wstring& name);
    // The same name in `folder` in place of the runtime folder.
    InstanceLock(const std::wstring& name, const std::filesystem::path& folder);
    // Exactly this lock file (created when missing; its folder must exist).
    explicit InstanceLock(const std::filesystem::path& lock_file);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State GetState() const { return state_; }
    bool AlreadyExists() const { return state_ == State::kAlreadyExists; }
    // The lock file, whatever the state; things that belong to the running instance (its
    // activation socket) are placed beside it.
    const std::filesystem::path& LockFile() const { return file_; }

private:
    State state_ = State::kUnavailable;
    std::intptr_t handle_ = -1;  // the file descriptor, or the Windows handle
    std::filesystem::path file_;
};

}  // namespace keyloom
