#pragma once

// What start-up does with the database: which lock keeps two starts off one data folder, and
// opening the database with a plain account of what was found. Nothing here overwrites,
// deletes or moves a file of the user's: a database that cannot be used is left as it is, the
// program runs on without storing anything, and the message says where the file and its
// backup are.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/folders.h"
#include "platform/instance_lock.h"
#include "store/config_database.h"

namespace keyloom {

// The database name the program passes.
inline constexpr wchar_t kDatabaseName[] = L"kb_data";

struct StoreStartup {
    // The database is open and holds the whole schema: settings can be stored.
    bool usable = false;
    DatabaseState state = DatabaseState::kClosed;
    // What to tell the user, naming the file and the backup; empty when all is well. A usable
    // database can still have a message: tables of another shape that cannot be stored in.
    std::wstring message;
    // One line for the console about something that was mended on the way (missing tables
    // made, a broken backup made again); empty when there was nothing to mend.
    std::wstring note;
};

// Opens the database of `data_folder` (ending with a separator).
StoreStartup OpenStartupDatabase(ConfigDatabase& database, const std::wstring& data_folder);
// The same, first making sure the data folder can be reached: when Documents leads nowhere
// (a link to a drive that is not mounted) no database is opened or created at all, so a second,
// empty one never stands in for the user's.
StoreStartup OpenStartupDatabase(ConfigDatabase& database, const DataFolderLocation& location);

// The lock file beside the database of `data_folder`.
std::filesystem::path DatabaseLockFile(const std::wstring& data_folder);

// Takes the single-instance lock of the data folder: the database's folder is made when
// missing and "kb_data.lock" in it is locked, so every start that would use this database
// (whatever its user or environment) finds the first one. When the data folder cannot be
// reached or made there is no database to protect, and the named lock of the runtime folder
// (`fallback_name`) keeps at least one user's starts apart.
std::unique_ptr<InstanceLock> TakeInstanceLock(const DataFolderLocation& location,
                                               const std::wstring& fallback_name);

}  // namespace keyloom
