#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <string>

#include "platform/instance_lock.h"

namespace keyloom {
namespace {

std::wstring SafeName(std::wstring name) {
    for (wchar_t& c : name) {
        if (c == L'\\' || c == L'/' || c == L':') {
            c = L'_';
        }
    }
    return name;
}

HANDLE AsHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

InstanceLock::InstanceLock(const std::wstring& name) {
    // Local\: one instance per logon session, as a lock in the user's runtime folder gives.
    const std::wstring mutex_name = L"Local\\" + SafeName(name);
    file_ = mutex_name;
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutex_name.c_str());
    if (mutex == nullptr) {
        // A mutex of another user under the name (access denied) means someone holds it.
        state_ =
            ::GetLastError() == ERROR_ACCESS_DENIED ? State::kAlreadyExists : State::kUnavailable;
        return;
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        state_ = State::kAlreadyExists;
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
    state_ = State::kHeld;
}

InstanceLock::InstanceLock(const std::wstring& name, const std::filesystem::path& folder)
    : InstanceLock(folder / (SafeName(name) + L".lock")) {}

InstanceLock::InstanceLock(const std::filesystem::path& lock_file) : file_(lock_file) {
    // No sharing at all: a second open fails with a sharing violation while this handle
    // lives, and the system closes it when the process ends, however it ends.
    const HANDLE file = ::CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        state_ = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                     ? State::kAlreadyExists
                     : State::kUnavailable;
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    state_ = State::kHeld;
}

InstanceLock::~InstanceLock() {
    if (handle_ != -1) {
        ::CloseHandle(AsHandle(handle_));
    }
}

}  // namespace keyloom
