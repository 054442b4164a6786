/*
 * Reads, creates, writes and deletes keys and text values under HKEY_CURRENT_USER. Each function
 * opens or creates its own key for one call, so nothing is shared between calls. Key closes its
 * handle on destruction, and only when the open succeeded. The delete functions treat a missing
 * key or value as success through IsRegistryNotFound.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cwchar>
#include <vector>

#include "platform/windows/user_registry.h"

namespace keyloom {
namespace {

class Key {
public:
    // status_ keeps RegOpenKeyExW's result; key_ holds a usable handle only when that result is
    // ERROR_SUCCESS.
    Key(const std::wstring& path, REGSAM access)
        : status_(::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &key_)) {}
    ~Key() {
        if (status_ == ERROR_SUCCESS) {
            ::RegCloseKey(key_);
        }
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    LONG Status() const { return status_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
    LONG status_;
};

}  // namespace

RegistryRead ReadUserRegistryText(const std::wstring& key, const std::wstring& name,
                                  std::size_t max_bytes) {
    RegistryRead read;
    const Key opened(key, KEY_QUERY_VALUE);
    read.key_status = opened.Status();
    if (read.key_status != ERROR_SUCCESS) {
        return read;
    }
    // Zeroed, one character longer than offered, so the text always ends.
    std::vector<wchar_t> buffer(max_bytes / sizeof(wchar_t) + 2, L'\0');
    // Offering max_bytes while the buffer has at least two spare bytes keeps a zero after the
    // data: 255 gives 129 characters (258 bytes). A longer value fails with ERROR_MORE_DATA and
    // leaves text empty.
    DWORD size = static_cast<DWORD>(max_bytes);
    read.value_status = ::RegQueryValueExW(opened.Get(), name.c_str(), nullptr, nullptr,
                                           reinterpret_cast<BYTE*>(buffer.data()), &size);
    if (read.value_status == ERROR_SUCCESS) {
        // wcslen stops at the first zero, so text ends at an embedded zero or at the zeroed spare
        // room.
        read.text.assign(buffer.data(), std::wcslen(buffer.data()));
    }
    return read;
}

long CreateUserRegistryKey(const std::wstring& key) {
    HKEY created = nullptr;
    // The handle is closed at once; only whether the key now exists is reported.
    const LONG status =
        ::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &created, nullptr);
    if (status == ERROR_SUCCESS) {
        ::RegCloseKey(created);
    }
    return status;
}

long WriteUserRegistryText(const std::wstring& key, const std::wstring& name,
                           const std::wstring& text) {
    const Key opened(key, KEY_SET_VALUE);
    if (opened.Status() != ERROR_SUCCESS) {
        return opened.Status();
    }
    // The size counts the terminating zero.
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    // For the text "12" this is 6 bytes: two characters and the zero.
    return ::RegSetValueExW(opened.Get(), name.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(text.c_str()), bytes);
}

long DeleteUserRegistryValue(const std::wstring& key, const std::wstring& name) {
    const Key opened(key, KEY_SET_VALUE);
    // With no key there is no value to remove, so the deletion already holds.
    if (IsRegistryNotFound(opened.Status())) {
        return ERROR_SUCCESS;
    }
    if (opened.Status() != ERROR_SUCCESS) {
        return opened.Status();
    }
    const LONG status = ::RegDeleteValueW(opened.Get(), name.c_str());
    return IsRegistryNotFound(status) ? ERROR_SUCCESS : status;
}

long DeleteUserRegistryKey(const std::wstring& key) {
    // A missing key fails here and counts as success; any other failure is returned before the key
    // itself is touched.
    const LONG status = ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    if (status != ERROR_SUCCESS) {
        return IsRegistryNotFound(status) ? ERROR_SUCCESS : status;
    }
    // RegDeleteTreeW empties the key; the key itself goes separately.
    const LONG removed = ::RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    return IsRegistryNotFound(removed) ? ERROR_SUCCESS : removed;
}

bool IsRegistryNotFound(long status) {
    return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND;
}

}  // namespace keyloom
