/*
 * Opens the settings database at start-up and turns its state into text for the user.
 * OpenStartupDatabase opens the database, then builds `message` for problems the user must act on
 * and `note` for things repaired along the way. The problems are a state that leaves the database
 * unusable, or tables with the wrong columns, and both texts carry hints about the backup copy.
 * The location overload refuses an unreachable data folder before touching the disk, and
 * TakeInstanceLock prefers a lock file beside the database over a lock by name.
 */
#include "app/store_startup.h"

#include "platform/fs_path.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

std::wstring Shown(const std::wstring& path) {
    return Utf8ToWide(PathForDisplay(path));
}

std::wstring AboutTheBackup(const std::wstring& backup) {
    // No backup path gives no sentence; otherwise the leading space lets the text be appended
    // directly.
    if (backup.empty()) {
        return {};
    }
    // Only a backup that is a whole database is offered for restoring.
    if (IsWholeDatabaseFile(backup)) {
        return L" A copy made at an earlier start is " + Shown(backup) +
               L"; to go back to it, close Keyloom and put the copy in the file's place.";
    }
    return L" There is no usable copy of it (" + Shown(backup) + L").";
}

std::wstring WhatWasFound(DatabaseState state, const std::wstring& file) {
    const std::wstring name = L"The settings database " + Shown(file);
    switch (state) {
        case DatabaseState::kBusy:
            return name +
                   L" is locked by another program. Close that program and start Keyloom again.";
        case DatabaseState::kDamaged:
            return name +
                   L" is damaged (it is not a database, or parts of it are missing). "
                   L"It was left as it is; to start afresh, move it away and start Keyloom again.";
        case DatabaseState::kReadOnly:
            return name +
                   L" cannot be written: the file or its folder is read-only. Allow writing "
                   L"and start Keyloom again.";
        case DatabaseState::kUnavailable:
            return name +
                   L" could not be opened or created (is the disk full, or the folder not "
                   L"a folder?).";
        // Any other state, such as a usable one, yields no text.
        default:
            return {};
    }
}

// What the user keeps in each of the program's tables.
std::wstring WhatTableHolds(const std::string& table) {
    static const std::pair<const char*, const wchar_t*> kHolds[] = {
        {"t_config_data", L"settings"},
        {"t_profile_data", L"profiles"},
        {"t_key_macro_data", L"key assignments"},
        {"t_key_otherdata", L"application, website and text assignments"},
        {"t_light_data", L"lighting"},
        {"t_key_light_data", L"key colours"},
        {"t_macro_data", L"macros"},
        {"t_macrorecord", L"macro steps"},
        {"t_musiclayer_data", L"music settings"},
    };
    for (const auto& [name, holds] : kHolds) {
        if (table == name) {
            return holds;
        }
    }
    // An unknown table name is shown as it is.
    return Utf8ToWide(table);
}

std::wstring AboutMismatchedTables(const ConfigDatabase& database) {
    const std::vector<std::string>& tables = database.MismatchedTables();
    if (tables.empty()) {
        return {};
    }
    std::wstring names;
    std::wstring holds;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // Joins in English: ["a","b","c"] gives "a, b and c", ["a","b"] gives "a and b", and a
        // single table gets no separator.
        const std::wstring separator = i == 0 ? L"" : (i + 1 == tables.size() ? L" and " : L", ");
        names += separator + Utf8ToWide(tables[i]);
        holds += separator + WhatTableHolds(tables[i]);
    }
    // Number agreement follows the count: one table reads "the table X does … was left as it is",
    // while more read "tables … do … were … they are".
    return L"In the settings database " + Shown(database.DatabaseFile()) + L" the table" +
           (tables.size() > 1 ? L"s " : L" ") + names + (tables.size() > 1 ? L" do" : L" does") +
           L" not have the columns Keyloom uses and " + (tables.size() > 1 ? L"were" : L"was") +
           L" left as " + (tables.size() > 1 ? L"they are" : L"it is") + L", so " + holds +
           L" cannot be stored." + AboutTheBackup(database.BackupFile());
}

}  // namespace

StoreStartup OpenStartupDatabase(ConfigDatabase& database, const std::wstring& data_folder) {
    StoreStartup result;
    result.usable = database.OpenDatabase(data_folder, kDatabaseName);
    result.state = database.State();
    // An unusable database gets the fullest message and no notes; nothing below runs.
    if (!result.usable) {
        result.message = WhatWasFound(result.state, database.DatabaseFile()) +
                         AboutTheBackup(database.BackupFile()) +
                         L" Keyloom runs on, but nothing you change will be kept.";
        return result;
    }
    // A usable database can still carry a message when some tables were left with the wrong
    // columns; otherwise the message is empty.
    result.message = AboutMismatchedTables(database);
    if (result.state == DatabaseState::kCompleted) {
        result.note = L"the database lacked " +
                      std::to_wstring(database.AddedSchemaObjects().size()) +
                      L" tables or indexes (an earlier start was cut short); they were made.";
    }
    // Backup notes are appended to the schema note, with one space between them.
    if (database.Backup() == BackupState::kRemade) {
        result.note += (result.note.empty() ? L"" : L" ") +
                       std::wstring(L"the backup was not a database; it was made again.");
    } else if (database.Backup() == BackupState::kFailed) {
        result.note += (result.note.empty() ? L"" : L" ") + std::wstring(L"the backup ") +
                       Shown(database.BackupFile()) +
                       L" could not be written (is the disk full?); it is tried again at the "
                       L"next start.";
    }
    return result;
}

StoreStartup OpenStartupDatabase(ConfigDatabase& database, const DataFolderLocation& location) {
    // An unreachable folder is never passed to OpenDatabase, so nothing is created there.
    if (location.reachable) {
        return OpenStartupDatabase(database, location.folder);
    }
    StoreStartup result;
    result.state = DatabaseState::kUnavailable;
    result.message = L"The folder that holds your Keyloom settings, " + Shown(location.folder) +
                     L", cannot be reached: it or the Documents folder " +
                     Shown(location.documents) +
                     L" leads to a place that is not there now (is the drive connected?). No "
                     L"database was opened or created. Keyloom runs on, but nothing you change "
                     L"will be kept until the folder is back.";
    return result;
}

std::filesystem::path DatabaseLockFile(const std::wstring& data_folder) {
    return ToFsPath(JoinPath(data_folder, L"db/kb_data.lock"));
}

std::unique_ptr<InstanceLock> TakeInstanceLock(const DataFolderLocation& location,
                                               const std::wstring& fallback_name) {
    // The file lock sits in the db folder and is keyed to this data folder. If the folder is
    // unreachable, cannot be made, or its lock is unavailable, a lock by name is used instead.
    if (location.reachable && CreateFolderPath(JoinPath(location.folder, L"db"))) {
        auto lock = std::make_unique<InstanceLock>(DatabaseLockFile(location.folder));
        if (lock->GetState() != InstanceLock::State::kUnavailable) {
            return lock;
        }
    }
    return std::make_unique<InstanceLock>(fallback_name);
}

}  // namespace keyloom
