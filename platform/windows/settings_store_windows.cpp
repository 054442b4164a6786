#include <string>

#include "platform/settings_store.h"
#include "platform/windows/user_registry.h"
#include "text/leading_number.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

constexpr const wchar_t* kLanguageValue = L"LCID";
// The longest value text read, as the program always has.
constexpr std::size_t kLanguageValueBytes = 255;

}  // namespace

int SettingsRegistryKey::ReadLanguage() const {
    const RegistryRead read = ReadUserRegistryText(key_, kLanguageValue, kLanguageValueBytes);
    if (read.key_status == kRegistrySuccess) {
        // A missing value, or one too long for the buffer, holds no number.
        return read.value_status == kRegistrySuccess ? ParseLeadingInt(read.text) : 0;
    }
    if (IsRegistryNotFound(read.key_status)) {
        // A first start: the key is created and holds no language yet.
        return CreateUserRegistryKey(key_) == kRegistrySuccess ? 0 : kUnusableStoreLcid;
    }
    return kUnusableStoreLcid;
}

bool SettingsRegistryKey::WriteLanguage(int lcid) const {
    return WriteUserRegistryText(key_, kLanguageValue, std::to_wstring(lcid)) == kRegistrySuccess;
}

std::string SettingsRegistryKey::Where() const {
    return "HKEY_CURRENT_USER\\" + WideToUtf8(key_);
}

std::unique_ptr<SettingsStore> SettingsStore::Default() {
    return std::make_unique<SettingsRegistryKey>(SettingsRegistryKey::kDefaultKey);
}

}  // namespace keyloom
