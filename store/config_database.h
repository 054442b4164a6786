#pragma once

// The application's one database: file location, schema, defaults, factory wipe and every
// table operation. Each table operation holds the lock for its whole duration, so the UI
// thread and the worker thread never interleave within one operation.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "store/records.h"
#include "store/sqlite_db.h"

namespace keyloom {

// What opening the database file found. The file is checked before it is used, so a database
// that cannot hold the user's settings is never taken for one that can.
enum class DatabaseState {
    kClosed,       // not opened yet
    kCreated,      // there was no file: a new one holds the whole schema
    kOpened,       // the file passed the check and holds every table and index
    kCompleted,    // the file lacked tables or indexes (an interrupted first start); the
                   // missing ones were made and nothing stored was touched
    kBusy,         // another program kept the file locked for longer than the wait
    kDamaged,      // not a database, or SQLite's quick check found faults in it
    kReadOnly,     // the file or its folder may not be written
    kUnavailable,  // the file could not be created or opened, or the missing tables could
                   // not be made (no folder, not a file, disk full)
};

// True for the states in which the database is open and holds the whole schema.
bool IsUsable(DatabaseState state);
// True when the file opens as a database and passes SQLite's quick check (looked at
// read-only, so the look never changes it).
bool IsWholeDatabaseFile(const std::wstring& path);

// What became of the one-time copy of the database.
enum class BackupState {
    kNotTried,  // the database was not usable, so nothing was copied
    kKept,      // a database was already there and was left as it was
    kMade,      // there was none: the database was copied
    kRemade,    // the file there was not a database (a copy cut short): it was copied again
    kFailed,    // the copy could not be written; nothing was left half-written
};

// What a store holds right after a factory restore. Written in the wipe's own transaction, so
// a restore can never leave a store without profiles or light modes.
struct FactoryContents {
    // Profile 1 first; it is made current, and the default settings are written with it.
    std::vector<std::wstring> profile_names;
    std::vector<LightSetting> light_settings;
    int active_light_mode = 0;
};

// SaveKeyAssignment's answer when the store refused the change.
inline constexpr int kKeyAssignmentRefused = -1;

class ConfigDatabase : public SQLiteDB {
public:
    // How long an open or a table operation waits for another program's lock on the file.
    static constexpr int kBusyWaitMs = 2000;

    ConfigDatabase() = default;
    ~ConfigDatabase() override;

    // Lifecycle. `folder` ends with a path separator; `name` is "kb_data" in the program.
    // Never overwrites, deletes or alters what a file holds beyond adding missing tables.
    bool OpenDatabase(const std::wstring& folder, const std::wstring& name);
    // Opens the file, empties every table and writes `contents` in one transaction; false when
    // any part failed (nothing is then deleted).
    bool ResetDatabase(const std::wstring& folder, const std::wstring& name,
                       const FactoryContents& contents = {});
    bool CreateSchema();
    // Adds each default setting that is not stored yet; settings already there keep their
    // values, so running it again adds nothing.
    void InsertDefaultConfig();
    // Empties every table and writes `contents`, all or nothing: false, with nothing deleted,
    // when any part failed.
    bool DeleteAllData(const FactoryContents& contents = {});
    bool IsOpened() const { return opened_; }
    // The file's path as the system's bytes (what SQLite is given).
    const std::string& DatabasePath() const { return path_; }
    // The file and its backup as wide paths (empty before the first open).
    const std::wstring& DatabaseFile() const { return file_; }
    const std::wstring& BackupFile() const { return backup_file_; }
    DatabaseState State() const { return state_; }
    BackupState Backup() const { return backup_; }
    // The tables and indexes the last open had to add (kCompleted).
    const std::vector<std::string>& AddedSchemaObjects() const { return added_; }
    // The program's tables whose columns are not the program's (renamed, missing or in
    // another order) in a file that is otherwise usable. They are left as they are, so what
    // the program would keep in them cannot be stored.
    const std::vector<std::string>& MismatchedTables() const { return mismatched_; }
    // False when the last open could not give the key rows of a renamed macro its new name
    // (a store written before renames reached the keys); they are left as they were.
    bool MacroNamesAligned() const { return macro_names_aligned_; }

    // Settings (profile 1).
    bool GetConfigValue(const std::wstring& key, std::wstring& value);
    bool SetConfigValue(const std::wstring& key, const std::wstring& value);

    // Profiles.
    int AddProfile(const ProfileInfo& info);
    bool DeleteProfile(int profile);
    bool RenameProfile(int profile, const std::wstring& name);
    int ListProfiles(std::vector<ProfileInfo>& profiles);
    bool SetCurrentProfile(int profile);
    int GetCurrentProfile();

    // Key assignments and the parameters of application, website and text assignments.
    // Replaces the key's row of that profile and layer: the new row's id; 0 when there is no
    // row to keep (no key, or macro_value 0: the key is Default now); kKeyAssignmentRefused
    // when the store refused, the key's earlier row then stays.
    int SaveKeyAssignment(const KeyAssignment& assignment);
    bool GetKeyAssignment(int profile, int fn_layer, int key_code, KeyAssignment& assignment);
    // Deletes one key's assignment on one layer. True only when a row was there and the
    // store took the deletion.
    bool DeleteKeyAssignment(int profile, int fn_layer, int key_code);
    int ListKeyAssignments(int profile, int fn_layer, std::vector<KeyAssignment>& assignments);
    int ListProfileKeyAssignments(int profile, std::vector<KeyAssignment>& assignments);
    int AddKeyAction(const std::wstring& macro_desc, const std::wstring& param, int type);
    bool GetKeyAction(int macro_value, std::wstring& macro_desc, std::wstring& param, int& type);
    // Writes the row with this id, replacing what it held or adding it (ids stay chosen by the
    // caller, so the keyboard's one-byte action ids can be reused).
    bool PutKeyAction(int macro_value, const std::wstring& macro_desc, const std::wstring& param,
                      int type);

    // Lighting (profile 1).
    int CountLightSettings();
    int AddLightSetting(const LightSetting& setting);
    bool UpdateLightSetting(int mode, const LightSetting& setting);
    bool SetActiveLightMode(int mode);
    int GetActiveLightMode();
    bool GetLightSetting(int mode, LightSetting& setting);
    int ListLightSettings(std::vector<LightSetting>& settings);

    // Per-key colours; light_id holds a mode number.
    int AddKeyColours(std::vector<KeyColour> colours);
    bool DeleteKeyColours(int light_id);
    // The mode's rows replaced by `colours` in one transaction: all or nothing, so a failed
    // insert leaves the old colours in place (false).
    bool ReplaceKeyColours(int light_id, const std::vector<KeyColour>& colours);
    int ListKeyColours(int light_id, std::vector<KeyColour>& colours);

    // Macros and their steps.
    int AddMacro(const std::wstring& name);
    int InsertMacro(const MacroInfo& info);
    // Renames the macro and every key row that plays it, in one transaction.
    bool RenameMacro(int macro_id, const std::wstring& name);
    bool SetMacroLinkCount(int macro_id, int link_count);
    bool DeleteMacro(int macro_id);
    bool GetMacro(int macro_id, MacroInfo& info);
    int ListMacros(std::vector<MacroInfo>& macros);
    void AddMacroEvents(std::vector<MacroEvent> events);
    int ListMacroEvents(int macro_id, std::vector<MacroEvent>& events);
    bool DeleteMacroEvents(int macro_id);
    // The macro's steps replaced by `events` (their macro_id is taken as `macro_id`) in one
    // transaction: all or nothing, so a refused insert leaves the old steps in place (false).
    bool ReplaceMacroEvents(int macro_id, const std::vector<MacroEvent>& events);
    int CountAllMacroEvents();

    // Music settings (profile 1).
    int CountMusicLayers();
    int AddMusicLayer(const std::wstring& name);
    bool GetMusicLayer(int layer_id, MusicLayer& layer);
    bool UpdateMusicLayer(int layer_id, const MusicLayer& layer);

private:
    // Callers hold lock_. Opens the file at folder/db/<name>_data_v5.db, creating it with the
    // schema when it is missing.
    bool OpenOrCreateLocked(const std::wstring& folder, const std::wstring& name);
    bool CreateSchemaLocked();
    // Opens the existing file at path_ and checks it; the state says what was found.
    DatabaseState OpenExistingLocked();
    // Creates every missing table and index in one transaction: SQLite's OK, or the code that
    // stopped it (the file is then as it was).
    int CompleteSchemaLocked(std::vector<std::string>& added);
    // False when SQLite's own table of id counters is there but not in its own shape.
    bool SequenceTableIsWholeLocked();
    // The program's tables whose columns do not begin with the program's, in order.
    std::vector<std::string> MismatchedTablesLocked();
    void MakeBackupLocked();
    bool InsertDefaultConfigLocked();  // false when a row could not be written
    int AddProfileLocked(const std::wstring& name, int status);
    int AddLightSettingLocked(const LightSetting& setting);
    // Runs `writes` in one transaction opened with `begin`: committed when it returns true,
    // rolled back otherwise. False when the transaction could not be opened or committed.
    bool WriteAllOrNothingLocked(const std::function<bool()>& writes, const char* begin = "BEGIN");
    // Gives each key row that plays a macro the macro's current name.
    bool AlignMacroKeyNamesLocked();

    std::mutex lock_;
    std::string path_;
    std::string key_;
    std::wstring file_;
    std::wstring backup_file_;
    DatabaseState state_ = DatabaseState::kClosed;
    BackupState backup_ = BackupState::kNotTried;
    std::vector<std::string> added_;
    std::vector<std::string> mismatched_;
    bool macro_names_aligned_ = true;
    // Read by IsOpened from any thread.
    std::atomic<bool> opened_ = false;
};

}  // namespace keyloom
