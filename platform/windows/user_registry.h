#pragma once

// String values under HKEY_CURRENT_USER, for the settings store and the autorun value. Status
// codes are the registry functions' own (0 is success; windows_error.h words them).

#include <cstddef>
#include <string>

namespace keyloom {

constexpr long kRegistrySuccess = 0;

struct RegistryRead {
    long key_status = kRegistrySuccess;    // opening the key
    long value_status = kRegistrySuccess;  // reading the value, once the key opened
    std::wstring text;                     // the value's text when both succeeded
};

// Reads `name` of `key` as text, at most `max_bytes` of it (the type is not checked; a value
// without a terminating zero is taken up to its length).
RegistryRead ReadUserRegistryText(const std::wstring& key, const std::wstring& name,
                                  std::size_t max_bytes);
// Creates `key` (and the keys above it) when missing.
long CreateUserRegistryKey(const std::wstring& key);
// Sets `name` of the existing `key` to `text` as REG_SZ.
long WriteUserRegistryText(const std::wstring& key, const std::wstring& name,
                           const std::wstring& text);
// Removes `name` of `key`; a missing key or value is success.
long DeleteUserRegistryValue(const std::wstring& key, const std::wstring& name);

// Removes `key` with everything below it; a missing key is success.
long DeleteUserRegistryKey(const std::wstring& key);

// True for the status a missing key or value gives.
bool IsRegistryNotFound(long status);

}  // namespace keyloom
