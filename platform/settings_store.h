#pragma once

// The per-user settings store that holds the interface language, the value "LCID" as decimal
// text. On Windows it is the registry key HKEY_CURRENT_USER\SOFTWARE\Varnel V21 Driver
// (SettingsRegistryKey); on Linux it is the INI file "$XDG_CONFIG_HOME/Varnel V21 Driver.ini"
// (XDG_CONFIG_HOME defaulting to ~/.config) with the value in section [Settings]
// (SettingsFile):
//
//   [Settings]
//   LCID=1033
//
// The file stands for the key: a missing file is a missing key, a file that exists but cannot
// be read is a key that cannot be opened.

#include <filesystem>
#include <memory>
#include <string>

namespace keyloom {

class SettingsStore {
public:
    // The language a store that cannot be used gives.
    static constexpr int kUnusableStoreLcid = 2052;

    virtual ~SettingsStore() = default;

    // The store at the user's default place on this system.
    static std::unique_ptr<SettingsStore> Default();

    // The stored language: 0 when none is stored or the value is not a number (the store is
    // created when it is missing); 2052 when the store cannot be created or read.
    virtual int ReadLanguage() const = 0;
    // Stores `lcid` as decimal text. Does nothing when the store cannot be written; a failed
    // write leaves the old value as it was. True when the value was stored.
    virtual bool WriteLanguage(int lcid) const = 0;
    // Where the store is, for the start-up trace (UTF-8).
    virtual std::string Where() const = 0;
};

// The INI file. A write keeps every other line of the file, and does nothing when the file
// cannot be read or its mode makes it read-only.
class SettingsFile final : public SettingsStore {
public:
    explicit SettingsFile(std::filesystem::path file);
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& Path() const { return file_; }

    int ReadLanguage() const override;
    bool WriteLanguage(int lcid) const override;
    std::string Where() const override { return file_.string(); }

private:
    std::filesystem::path file_;
};

// A registry key under HKEY_CURRENT_USER, named by its path below it.
class SettingsRegistryKey final : public SettingsStore {
public:
    static constexpr const wchar_t* kDefaultKey = L"SOFTWARE\\Varnel V21 Driver";

    explicit SettingsRegistryKey(std::wstring key) : key_(std::move(key)) {}

    const std::wstring& Key() const { return key_; }

    int ReadLanguage() const override;
    bool WriteLanguage(int lcid) const override;
    std::string Where() const override;

private:
    std::wstring key_;
};

// The same on the default store.
int ReadLanguageSetting();
void WriteLanguageSetting(int lcid);

}  // namespace keyloom
