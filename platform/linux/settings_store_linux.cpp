/*
 * Puts the settings file, under a fixed name, in the user's configuration folder, and builds the
 * default store on that file.
 */
#include "platform/linux/user_folders_linux.h"
#include "platform/settings_store.h"

namespace keyloom {

std::filesystem::path SettingsFile::DefaultPath() {
    return std::filesystem::path(UserConfigFolder()) / "Varnel V21 Driver.ini";
}

std::unique_ptr<SettingsStore> SettingsStore::Default() {
    return std::make_unique<SettingsFile>(SettingsFile::DefaultPath());
}

}  // namespace keyloom
