#pragma once

// The program's folders. Folder results end with the platform's path separator.

#include <string>

namespace keyloom {

#ifdef _WIN32
inline constexpr wchar_t kPathSeparator = L'\\';
#else
inline constexpr wchar_t kPathSeparator = L'/';
#endif

// The folder of the running program file (config.ini and images/ lie there).
std::wstring GetModuleFolder();
// <Documents>/Ostrel X9 Driver Files/ — Documents from the user's folder settings.
std::wstring GetDataFolder();

// Where the data folder lies, and whether it can be reached at all.
struct DataFolderLocation {
    std::wstring folder;     // as GetDataFolder gives it
    std::wstring documents;  // the Documents folder it lies in, ending with a separator
    // False when the Documents folder (or the data folder itself) exists as a name that leads
    // nowhere: a link to a drive that is not mounted, a folder that gives an I/O error. The
    // user's data is then out of sight, not gone, and nothing may be created in its place.
    bool reachable = true;
};
DataFolderLocation LocateDataFolder();

// True when `path` exists and may be written: its mode carries a write permission and the
// system grants this process write access. The mode is asked too because an administrator's
// process is granted access to files whose owner made them read-only.
bool IsWritable(const std::wstring& path);
// Creates the folder and any missing parents; true when the folder exists afterwards.
bool CreateFolderPath(const std::wstring& path);
// `folder` (ending in a separator) joined with a relative name written with either
// separator ("db\\kb_data_data_v5.db", "images/x.png"): the one place names are normalised.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& relative);

}  // namespace keyloom
