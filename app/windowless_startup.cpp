#include "app/windowless_startup.h"

#include "localization/load_text.h"
#include "platform/folders.h"

namespace keyloom {

WindowlessStartupResult RunWindowlessStartup(const SettingsStore& settings,
                                             const std::wstring& data_folder) {
    WindowlessStartupResult result;
    result.stored_lcid = settings.ReadLanguage();
    result.lcid = result.stored_lcid == 0 ? kFirstStartLcid : result.stored_lcid;
    CurrentLcid = result.lcid;
    // Stored at every start, so the store always holds the language in use.
    result.lcid_written = settings.WriteLanguage(result.lcid);

    if (data_folder.empty()) {
        return result;
    }
    result.database_folder = JoinPath(data_folder, L"db") + kPathSeparator;
    result.database_folder_ready = CreateFolderPath(result.database_folder);
    return result;
}

WindowlessStartupResult RunWindowlessStartup(const SettingsStore& settings,
                                             const DataFolderLocation& location) {
    if (location.reachable) {
        return RunWindowlessStartup(settings, location.folder);
    }
    // Creating the folder would make it below the dangling link's target or in its place,
    // a second data folder in which the user's profiles look lost.
    WindowlessStartupResult result = RunWindowlessStartup(settings, std::wstring());
    result.database_folder = JoinPath(location.folder, L"db") + kPathSeparator;
    result.data_folder_reachable = false;
    return result;
}

WindowlessStartupResult RunWindowlessStartup() {
    return RunWindowlessStartup(SettingsStore::Default(), LocateDataFolder());
}

}  // namespace keyloom
