/*
 * Keeps the program's settings, profiles, key assignments, extra key actions, lighting modes,
 * per-key colours, macros with their recorded events, and music layers in one SQLite file, behind
 * the ConfigDatabase class. OpenDatabase must come first: it sets the file paths, sorts the file
 * into missing, empty, other, read-only, whole or damaged, opens or creates it, adds any missing
 * tables and indexes, notes tables whose columns differ from the program's, copies the file to a
 * backup and brings macro key names in line. Every public method takes lock_ and then works
 * through the helpers ending in Locked, which assume the lock is already held and must not take it
 * again. Writes that touch several rows or tables go through WriteAllOrNothingLocked, so they land
 * together or not at all. Where a settings, lighting or music query filters by profile, it uses
 * the fixed profile 1, while key assignments and colours use the profile their callers give.
 */
#include "store/config_database.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/fs_path.h"
#include "store/bound_statement.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

namespace fs = std::filesystem;

// Settings, lighting and music rows always belong to profile 1.
constexpr int kGlobalProfile = 1;

// Table, then the index on its key, in creation order.
struct SchemaObject {
    const char* name = nullptr;
    const char* sql = nullptr;
    // Marks an index. CompleteSchemaLocked lets its creation fail with a plain SQLite error
    // without undoing the rest, and MismatchedTablesLocked skips it, since it has no column list
    // to compare.
    bool is_index = false;
};

// SQLite's generic error result. For an index only, CompleteSchemaLocked reads it as a table of
// another shape rather than as a failure.
constexpr int kSqliteError = 1;

// Creation order matters: each index follows its table, so when both are missing the table exists
// before its index is made in the same transaction. MismatchedTablesLocked reads the expected
// column names out of each table's text, which works only while every column is written as a name,
// a space and its type, with columns split by commas inside the first parenthesis. The list holds
// nine tables and eight indexes; t_config_data has no index.
constexpr SchemaObject kSchema[] = {
    {"t_config_data",
     "CREATE TABLE IF NOT EXISTS t_config_data(config_id INTEGER PRIMARY KEY AUTOINCREMENT, "
     "profile INTEGER, key TEXT, value TEXT)"},
    {"t_profile_data",
     "CREATE TABLE IF NOT EXISTS t_profile_data(profile INTEGER PRIMARY KEY AUTOINCREMENT, "
     "name TEXT, status INTEGER)"},
    {"profileindex", "CREATE INDEX IF NOT EXISTS profileindex ON t_profile_data(profile)", true},
    {"t_key_macro_data",
     "CREATE TABLE IF NOT EXISTS t_key_macro_data(key_id INTEGER PRIMARY KEY AUTOINCREMENT, "
     "profile INTEGER, fn_layer INTEGER, key_code INTEGER, layout_value INTEGER, "
     "layout_desc TEXT, macro_type INTEGER, macro_value INTEGER, macro_value2 INTEGER, "
     "macro_value3 INTEGER, macro_desc TEXT)"},
    {"keyindex", "CREATE INDEX IF NOT EXISTS keyindex ON t_key_macro_data(key_id)", true},
    {"t_key_otherdata",
     "CREATE TABLE IF NOT EXISTS t_key_otherdata(macro_value INTEGER PRIMARY KEY AUTOINCREMENT, "
     "macro_desc TEXT, param TEXT, type INTEGER)"},
    {"otheridindex", "CREATE INDEX IF NOT EXISTS otheridindex ON t_key_otherdata(macro_value)",
     true},
    {"t_light_data",
     "CREATE TABLE IF NOT EXISTS t_light_data(light_id INTEGER PRIMARY KEY AUTOINCREMENT, "
     "profile INTEGER, name TEXT, mode INTEGER, brightness INTEGER, speed INTEGER, "
     "direction INTEGER, colorful INTEGER, colorindex INTEGER, color_value INTEGER, "
     "config_func INTEGER, reserved INTEGER, status INTEGER)"},
    {"lightindex", "CREATE INDEX IF NOT EXISTS lightindex ON t_light_data(light_id)", true},
    {"t_key_light_data",
     "CREATE TABLE IF NOT EXISTS t_key_light_data(keylight_id INTEGER PRIMARY KEY AUTOINCREMENT, "
     "profile INTEGER, light_id INTEGER, key_code INTEGER, key_rgb INTEGER)"},
    {"keylightindex", "CREATE INDEX IF NOT EXISTS keylightindex ON t_key_light_data(keylight_id)",
     true},
    {"t_macro_data",
     "CREATE TABLE IF NOT EXISTS t_macro_data(macro_id INTEGER PRIMARY KEY AUTOINCREMENT, "
     "play_times INTEGER, delay_type INTEGER, delay_time INTEGER, link_count INTEGER, "
     "name TEXT)"},
    {"macroidindex", "CREATE INDEX IF NOT EXISTS macroidindex ON t_macro_data(macro_id)", true},
    {"t_macrorecord",
     "CREATE TABLE IF NOT EXISTS t_macrorecord(record_id INTEGER PRIMARY KEY AUTOINCREMENT, "
     "macro_id INTEGER, type INTEGER, record_index INTEGER, desc TEXT, value INTEGER, "
     "delay_time INTEGER)"},
    {"macrorecordindex", "CREATE INDEX IF NOT EXISTS macrorecordindex ON t_macrorecord(record_id)",
     true},
    {"t_musiclayer_data",
     "CREATE TABLE IF NOT EXISTS t_musiclayer_data(layer_id INTEGER PRIMARY KEY AUTOINCREMENT, "
     "profile INTEGER, name TEXT, deviceindex INTEGER, foremode INTEGER, "
     "fore_amplitude INTEGER, backmode INTEGER, backb_right INTEGER, sel INTEGER)"},
    {"musiclayerindex", "CREATE INDEX IF NOT EXISTS musiclayerindex ON t_musiclayer_data(layer_id)",
     true},
};

// Inserts without checking for an existing row of the same profile and key; only GetConfigValue
// uses it.
constexpr const char* kInsertConfig =
    "INSERT INTO t_config_data(profile, key, value) VALUES (?, ?, ?);";
// Binds five values: profile, key and value for the new row, then profile and key again for the
// NOT EXISTS test. Running it twice for one key therefore leaves one row and never overwrites a
// stored value.
constexpr const char* kInsertMissingConfig =
    "INSERT INTO t_config_data(profile, key, value) SELECT ?, ?, ? WHERE NOT EXISTS "
    "(SELECT 1 FROM t_config_data WHERE profile = ? AND key = ?);";

struct DefaultSetting {
    const char* key;
    const char* value;
};

// Nine settings, each stored under profile 1 only when its key has no row yet. For example, a
// store holding only version and fn_layer keeps both values and gains the other seven.
constexpr DefaultSetting kDefaultSettings[] = {
    {"version", "1.0.1"}, {"fn_layer", "0"},       {"lightmode", "1"},
    {"sleep_light", "0"}, {"userlight", "0"},      {"disable_gamemode", "0"},
    {"disable_win", "0"}, {"disable_alttab", "0"}, {"disable_altf4", "0"},
};

// Clearing sqlite_sequence restarts every AUTOINCREMENT counter, so after a wipe the next row of
// each table gets id 1. DeleteAllData depends on this to make its first profile profile 1.
constexpr const char* kWipeAll[] = {
    "DELETE FROM t_config_data",   "DELETE FROM t_profile_data", "DELETE FROM t_key_macro_data",
    "DELETE FROM t_key_otherdata", "DELETE FROM t_light_data",   "DELETE FROM t_key_light_data",
    "DELETE FROM t_macro_data",    "DELETE FROM t_macrorecord",  "DELETE FROM t_musiclayer_data",
    "DELETE FROM sqlite_sequence",
};

// A key assignment that plays a macro: its macro_value is the macro's id, its macro_desc the
// macro's name.
constexpr int kMacroKeyFunction = 3;

// Key rows whose macro was renamed before renames reached them take the macro's name.
constexpr const char* kAlignMacroKeyNames =
    "UPDATE t_key_macro_data SET macro_desc = (SELECT name FROM t_macro_data WHERE macro_id = "
    "t_key_macro_data.macro_value) WHERE macro_type = ?1 AND EXISTS (SELECT 1 FROM "
    "t_macro_data WHERE macro_id = t_key_macro_data.macro_value AND name IS NOT "
    "t_key_macro_data.macro_desc);";

// Six values, shared by AddMacroEvents and ReplaceMacroEvents; the tabs inside the text are plain
// whitespace to SQL.
constexpr const char* kInsertMacroEvent =
    "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) "
    "\t\t\t\t\t VALUES (?, ?, ?, ?, ?, ?);";

// macro_id is left out so AUTOINCREMENT assigns it, and StepInsert reads it back as the new
// macro's id.
constexpr const char* kInsertMacro =
    "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) VALUES (?, "
    "?, ?, ?, ?);";

// Builds the folder, then the db subfolder, then the name with a fixed suffix. For name L"main"
// the result is the folder joined with db\main_data_v5.db, with the subfolder separator written as
// a backslash.
std::wstring DatabaseFilePath(const std::wstring& folder, const std::wstring& name) {
    return JoinPath(folder, L"db\\" + name + L"_data_v5.db");
}

// kMissing: nothing at the path; kEmpty: a zero-byte regular file; kFile: a regular file with
// content; kOther: anything else, such as a folder, a device or a link to nowhere.
enum class FileKind { kMissing, kEmpty, kFile, kOther };

// A status that cannot be read for any reason other than absence reports no file type and so
// yields kOther. A size that cannot be read yields kFile, because the size test also requires no
// error.
FileKind KindOf(const std::wstring& path) {
    std::error_code error;
    const fs::path file = ToFsPath(path);
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) {
        // A link to nowhere is not a missing file: SQLite would create its target.
        return fs::exists(fs::symlink_status(file, error)) ? FileKind::kOther : FileKind::kMissing;
    }
    if (status.type() != fs::file_type::regular) {
        return FileKind::kOther;
    }
    // A first run that stopped between creating the file and its tables leaves zero bytes
    // behind: nothing to keep, so it is taken as no file.
    return fs::file_size(file, error) == 0 && !error ? FileKind::kEmpty : FileKind::kFile;
}

// Gives the parent folder of a file path, converted back to the program's wide string form.
std::wstring FolderOf(const std::wstring& file) {
    return FromFsPath(ToFsPath(file).parent_path());
}

// The state a failed SQLite result stands for.
DatabaseState StateForFailure(int result) {
    // Only the primary codes named here map to a specific state; every other failure, including
    // the generic error, is kUnavailable. An extended busy code such as SQLite's busy-snapshot
    // result keeps the busy code in its low byte, so it also gives kBusy.
    switch (result & 0xFF) {  // extended codes carry the primary one in the low byte
        case kSqliteBusy:
        case 6:  // locked
            return DatabaseState::kBusy;
        case kSqliteCorrupt:
        case kSqliteNotADatabase:
        case 24:  // format
            return DatabaseState::kDamaged;
        case 8:  // read-only
            return DatabaseState::kReadOnly;
        default:
            return DatabaseState::kUnavailable;
    }
}

// Opens in binary so the bytes are copied unchanged. Gives nothing when the file cannot be opened
// or a read fails partway; reaching the end of the file is the normal stop.
std::optional<std::string> ReadWholeFile(const std::wstring& path) {
    std::ifstream in(ToFsPath(path), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// Steps an insert and gives its row id, 0 when it failed. Callers hold 32-bit ids, and a
// truncated id would name some other row (or none); such a row is taken out again and the
// insert reported as failed.
int StepInsert(SQLiteDB& database, BoundStatement& insert, const char* table) {
    // A failed step returns 0 at once, before the row id is read, since the last insert id would
    // then still belong to an earlier insert.
    if (!insert.Run()) {
        return 0;
    }
    const std::int64_t id = database.LastInsertRowId();
    // Example: id 2147483647 is returned as it is; id 2147483648 is over the int limit, so that
    // row is deleted by its rowid and 0 is returned.
    if (id > 0 && id <= std::numeric_limits<int>::max()) {
        return static_cast<int>(id);
    }
    // An id of 0 or below names no row, so nothing is deleted. The delete's own result is not
    // checked, and 0 is returned either way.
    if (id > 0) {
        const std::string remove =
            std::string("DELETE FROM ") + table + " WHERE rowid = " + std::to_string(id);
        database.Execute(remove.c_str());
    }
    return 0;
}

// Reads column 0 of the first row, or gives 0 when there is none. For the counts and for
// GetCurrentProfile and GetActiveLightMode, 0 therefore stands both for "none" and for a failed
// query.
int FirstInt(BoundStatement& query) {
    return query.NextRow() ? query.ColumnInt(0) : 0;
}

// Appends one record per row through the reader and returns the full size of out. Every caller
// clears out first, so the size equals the number of rows read.
template <typename Record, typename Read>
int CollectRows(BoundStatement& query, std::vector<Record>& out, Read read) {
    while (query.NextRow()) {
        Record record;
        read(query, record);
        out.push_back(std::move(record));
    }
    return static_cast<int>(out.size());
}

// The readers take SELECT * columns by position, in each table's CREATE TABLE order. Columns after
// those are ignored, which is why MismatchedTablesLocked lets extra trailing columns pass.
void ReadProfile(const BoundStatement& row, ProfileInfo& info) {
    info.profile = row.ColumnInt(0);
    info.name = row.ColumnText(1);
    info.status = row.ColumnInt(2);
}

// key_id comes first, as in the table, followed by the ten columns SaveKeyAssignment inserts, in
// the same order.
void ReadKeyAssignment(const BoundStatement& row, KeyAssignment& a) {
    a.key_id = row.ColumnInt(0);
    a.profile = row.ColumnInt(1);
    a.fn_layer = row.ColumnInt(2);
    a.key_code = row.ColumnInt(3);
    a.layout_value = row.ColumnInt(4);
    a.layout_desc = row.ColumnText(5);
    a.macro_type = row.ColumnInt(6);
    a.macro_value = row.ColumnInt(7);
    a.macro_value2 = row.ColumnInt(8);
    a.macro_value3 = row.ColumnInt(9);
    a.macro_desc = row.ColumnText(10);
}

void ReadLightSetting(const BoundStatement& row, LightSetting& s) {
    s.light_id = row.ColumnInt(0);
    s.profile = row.ColumnInt(1);
    s.name = row.ColumnText(2);
    s.mode = row.ColumnInt(3);
    s.brightness = row.ColumnInt(4);
    s.speed = row.ColumnInt(5);
    s.direction = row.ColumnInt(6);
    s.colorful = row.ColumnInt(7);
    s.colorindex = row.ColumnInt(8);
    s.color_value = row.ColumnInt(9);
    s.config_func = row.ColumnInt(10);
    s.reserved = row.ColumnInt(11);
    s.status = row.ColumnInt(12);
}

void ReadKeyColour(const BoundStatement& row, KeyColour& c) {
    c.keylight_id = row.ColumnInt(0);
    c.profile = row.ColumnInt(1);
    c.light_id = row.ColumnInt(2);
    c.key_code = row.ColumnInt(3);
    c.key_rgb = row.ColumnInt(4);
}

// The table's column order differs from the record's.
void ReadMacro(const BoundStatement& row, MacroInfo& m) {
    // Columns 0 to 5 are macro_id, play_times, delay_type, delay_time, link_count and name, as in
    // t_macro_data.
    m.macro_id = row.ColumnInt(0);
    m.play_times = row.ColumnInt(1);
    m.delay_type = row.ColumnInt(2);
    m.delay_time = row.ColumnInt(3);
    m.link_count = row.ColumnInt(4);
    m.name = row.ColumnText(5);
}

void ReadMacroEvent(const BoundStatement& row, MacroEvent& e) {
    e.record_id = row.ColumnInt(0);
    e.macro_id = row.ColumnInt(1);
    e.type = row.ColumnInt(2);
    e.record_index = row.ColumnInt(3);
    e.desc = row.ColumnText(4);
    e.value = row.ColumnInt(5);
    e.delay_time = row.ColumnInt(6);
}

// Reads columns 0 to 7; the table's ninth column, sel, is not copied into the record.
void ReadMusicLayer(const BoundStatement& row, MusicLayer& l) {
    l.layer_id = row.ColumnInt(0);
    l.profile = row.ColumnInt(1);
    l.name = row.ColumnText(2);
    l.deviceindex = row.ColumnInt(3);
    l.foremode = row.ColumnInt(4);
    l.fore_amplitude = row.ColumnInt(5);
    l.backmode = row.ColumnInt(6);
    l.backb_right = row.ColumnInt(7);
}

// Ends a bulk insert. Should the commit fail, the connection must not stay inside the
// transaction (every later write would silently join it), so it is rolled back and nothing
// counts as stored.
int FinishBulkInsert(SQLiteDB& database, SQLiteAutoTransaction& transaction, int stored) {
    // A commit that succeeds returns the count unchanged; any other outcome returns 0.
    if (transaction.End()) {
        return stored;
    }
    // Only an open connection has a transaction to end; a closed one is left as it is.
    if (database.IsOpen()) {
        database.Execute("ROLLBACK");
    }
    return 0;
}

}  // namespace

// Runs begin, then writes, then COMMIT; if writes returns false or the commit fails, a ROLLBACK
// follows and the caller gets false with the store as it was. The caller must hold lock_, and
// writes must not open a transaction of its own, since SQLite refuses a BEGIN inside one. When the
// store is closed or begin fails, writes never runs.
bool ConfigDatabase::WriteAllOrNothingLocked(const std::function<bool()>& writes,
                                             const char* begin) {
    if (!IsOpen() || Execute(begin) != kSqliteOk) {
        return false;
    }
    // The commit is tried only after writes succeeded. A failed commit also falls through to the
    // rollback, so the connection does not stay inside the transaction.
    if (writes() && Execute("COMMIT") == kSqliteOk) {
        return true;
    }
    Execute("ROLLBACK");
    return false;
}

// Closes the connection only when the last OpenDatabase or ResetDatabase call reported success.
ConfigDatabase::~ConfigDatabase() {
    if (opened_) {
        Close();
        opened_ = false;
    }
}

// Lifecycle ---------------------------------------------------------------------------------

bool IsWholeDatabaseFile(const std::wstring& path) {
    // Only a non-empty regular file is probed. The probe opens it read-only, and the file counts
    // as whole only when it opens and SQLite's quick check passes.
    if (KindOf(path) != FileKind::kFile) {
        return false;
    }
    SQLiteDB probe;
    return probe.Open(NativePathFromWide(path).c_str(), {}, kSqliteOpenReadOnly) &&
           probe.QuickCheck() == kSqliteOk;
}

// The three states after which a connection stays open. kCompleted differs from kOpened only in
// that tables or indexes were added.
bool IsUsable(DatabaseState state) {
    return state == DatabaseState::kCreated || state == DatabaseState::kOpened ||
           state == DatabaseState::kCompleted;
}

// The paths are set on every call, even when a connection is already open, so the backup path
// follows the folder given last. added_ and mismatched_ are cleared only when a new open starts,
// so an open store keeps its earlier lists.
bool ConfigDatabase::OpenOrCreateLocked(const std::wstring& folder, const std::wstring& name) {
    file_ = DatabaseFilePath(folder, name);
    backup_file_ = JoinPath(folder, L"db\\data_bak.db");
    path_ = NativePathFromWide(file_);
    if (IsOpen()) {
        return true;  // a connection is only kept open on a usable file
    }
    added_.clear();
    mismatched_.clear();
    const FileKind kind = KindOf(file_);
    const std::wstring file_folder = FolderOf(file_);
    // SQLite writes its journal beside the file: a folder that may not be written makes every
    // change fail, however writable the file itself is. Both are asked before SQLite touches
    // anything (it would roll a journal back into a file it then cannot use).
    const bool read_only = (kind != FileKind::kMissing && !IsWritable(file_)) ||
                           (fs::exists(ToFsPath(file_folder)) && !IsWritable(file_folder));
    // Checks run in a fixed order: an unusable kind first, then write access, then an existing
    // file is opened and checked, and a missing or empty file gets a new schema. A folder that
    // does not exist yet does not count as read-only. Example: a zero-byte file in a writable
    // folder is opened with create rights and given all tables, ending as kCreated.
    if (kind == FileKind::kOther) {
        state_ = DatabaseState::kUnavailable;
    } else if (read_only) {
        state_ = DatabaseState::kReadOnly;
    } else if (kind == FileKind::kFile) {
        state_ = OpenExistingLocked();
    } else {
        state_ = CreateSchemaLocked() ? DatabaseState::kCreated : DatabaseState::kUnavailable;
    }
    return IsUsable(state_);
}

// Opens without create rights, runs its checks in order and stops at the first that fails: quick
// check, counters table, read-only connection, then schema completion. Any unusable result closes
// the connection again, so IsOpen keeps meaning a usable file.
DatabaseState ConfigDatabase::OpenExistingLocked() {
    if (!Open(path_.c_str(), key_, kSqliteOpenExisting)) {
        return DatabaseState::kUnavailable;
    }
    // Lets a statement wait up to kBusyWaitMs for another connection's lock before it reports
    // busy.
    SetBusyTimeout(kBusyWaitMs);
    DatabaseState state = DatabaseState::kOpened;
    const int check = QuickCheck();
    if (check != kSqliteOk) {
        state = StateForFailure(check);
    } else if (!SequenceTableIsWholeLocked()) {
        // SQLite's check reads pages, not the schema's text: a damaged definition of the id
        // counters passes it, yet makes every insert into every table fail.
        state = DatabaseState::kDamaged;
    } else if (IsReadOnly()) {
        state = DatabaseState::kReadOnly;  // a read-only mount, say
    } else if (const int completed = CompleteSchemaLocked(added_); completed != kSqliteOk) {
        state = StateForFailure(completed);
    } else if (!added_.empty()) {
        state = DatabaseState::kCompleted;
    }
    if (!IsUsable(state)) {
        Close();
    } else {
        // Only a usable store gets its mismatched tables listed. OpenDatabase reads that list to
        // decide whether the macro names may be aligned.
        mismatched_ = MismatchedTablesLocked();
    }
    return state;
}

// Returns an SQLite result code, which is kSqliteOk when nothing was missing or everything missing
// was made. added is cleared first and filled only after a successful commit, so on failure it
// stays empty. Example: a new file lacks nine tables and eight indexes, so added ends with 17
// names. A file lacking only macroidindex ends with that one name, and OpenExistingLocked reports
// kCompleted.
int ConfigDatabase::CompleteSchemaLocked(std::vector<std::string>& added) {
    added.clear();
    // Names are kept as UTF-8 so they compare directly with the narrow names in kSchema.
    std::set<std::string> present;
    {
        BoundStatement query(*this,
                             "SELECT name FROM sqlite_master WHERE type IN ('table', 'index')");
        int result = 0;
        while ((result = query.Step()) == kSqliteRow) {
            present.insert(WideToUtf8(query.ColumnText(0)));
        }
        // A read that stops on an error returns that code before any table is made.
        if (!IsStepSuccess(result)) {
            return result;
        }
    }
    // Missing objects keep kSchema's order, so a table still comes before its index.
    std::vector<const SchemaObject*> missing;
    for (const SchemaObject& object : kSchema) {
        if (!present.contains(object.name)) {
            missing.push_back(&object);
        }
    }
    if (missing.empty()) {
        return kSqliteOk;
    }
    // All or nothing: a start cut short by a kill, a full disk or a size limit leaves either
    // the file as it was or the whole schema, never a part of it.
    int result = Execute("BEGIN IMMEDIATE");
    if (result != kSqliteOk) {
        return result;
    }
    std::vector<std::string> made;
    for (const SchemaObject* object : missing) {
        result = Execute(object->sql);
        if (result == kSqliteError && object->is_index) {
            // The index's table is there in another shape (not the program's own): the index
            // only speeds look-ups up, and the table is not altered to fit it.
            continue;
        }
        if (result != kSqliteOk) {
            Execute("ROLLBACK");
            return result;
        }
        // An index skipped above is not listed, so added names only what was actually made.
        made.emplace_back(object->name);
    }
    result = Execute("COMMIT");
    if (result != kSqliteOk) {
        Execute("ROLLBACK");
        return result;
    }
    added = std::move(made);
    return kSqliteOk;
}

// True when sqlite_sequence has exactly the columns name and seq, in that order, or does not exist
// at all; a failed read counts as not whole. Example: a definition with the columns seq and name
// gives false, and the file is called damaged.
bool ConfigDatabase::SequenceTableIsWholeLocked() {
    BoundStatement columns(*this, "SELECT name FROM pragma_table_info('sqlite_sequence')");
    std::vector<std::wstring> names;
    int result = 0;
    while ((result = columns.Step()) == kSqliteRow) {
        names.push_back(columns.ColumnText(0));
    }
    // No table at all is whole too: SQLite makes it with the first AUTOINCREMENT table.
    return IsStepSuccess(result) &&
           (names.empty() || names == std::vector<std::wstring>{L"name", L"seq"});
}

// Lists each table whose leading columns, compared by name in lower case and in order, differ from
// the program's own. A table with fewer columns than expected is listed too, and so is an absent
// one, since it reports no columns.
std::vector<std::string> ConfigDatabase::MismatchedTablesLocked() {
    // Lowers only ASCII letters; the program's own column names are all lower-case ASCII.
    const auto lower = [](std::string text) {
        for (char& c : text) {
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return text;
    };
    std::vector<std::string> mismatched;
    for (const SchemaObject& object : kSchema) {
        if (object.is_index) {
            continue;
        }
        // The column names, in order, from the program's own CREATE TABLE text.
        std::vector<std::string> expected;
        const std::string_view sql(object.sql);
        // Parses from just after the first parenthesis: each name runs from the first non-space
        // character to the next space, and the next name starts after the following comma.
        // Example: for t_config_data the text yields config_id, profile, key and value. The last
        // name has no comma after it, so the loop ends there.
        std::size_t at = sql.find('(') + 1;
        while (at < sql.size()) {
            at = sql.find_first_not_of(' ', at);
            const std::size_t end = sql.find(' ', at);
            expected.emplace_back(sql.substr(at, end - at));
            const std::size_t comma = sql.find(',', end);
            at = comma == std::string_view::npos ? sql.size() : comma + 1;
        }
        BoundStatement columns(
            *this,
            (std::string("SELECT name FROM pragma_table_info('") + object.name + "')").c_str());
        std::size_t matched = 0;
        bool same = true;
        // Stops after the expected number of columns, so trailing extra columns are never
        // compared; matched then tells whether the table had enough columns.
        while (columns.NextRow() && matched < expected.size()) {
            same = same && lower(WideToUtf8(columns.ColumnText(0))) == expected[matched];
            ++matched;
        }
        // Extra columns after the program's do no harm: every insert names its columns and
        // every reader reads the leading ones by position.
        if (!same || matched < expected.size()) {
            mismatched.emplace_back(object.name);
        }
    }
    return mismatched;
}

// Records the outcome in backup_: kKept when a whole backup is already there, kMade for a first
// copy, kRemade when something that is not a whole database was replaced, and kFailed when the
// source cannot be read or the copy cannot be written.
void ConfigDatabase::MakeBackupLocked() {
    // symlink_status also sees a link to nowhere, so replacing such a link counts as kRemade
    // rather than kMade.
    const bool existed = fs::exists(fs::symlink_status(ToFsPath(backup_file_)));
    // A copy cut short (a full disk) is not a database; it is made again rather than kept as
    // the one copy there will ever be.
    if (existed && IsWholeDatabaseFile(backup_file_)) {
        backup_ = BackupState::kKept;
        return;
    }
    const std::optional<std::string> bytes = ReadWholeFile(file_);
    // Written beside the backup and renamed into place, so a failure leaves no partial copy.
    if (!bytes || !ReplaceFileContent(ToFsPath(backup_file_), *bytes)) {
        backup_ = BackupState::kFailed;
        return;
    }
    backup_ = existed ? BackupState::kRemade : BackupState::kMade;
}

// The backup and the name alignment run only when the open succeeded; on failure backup_ stays
// kNotTried. macro_names_aligned_ is set only when both macro tables match the program's shape, so
// otherwise it keeps the value from an earlier open.
bool ConfigDatabase::OpenDatabase(const std::wstring& folder, const std::wstring& name) {
    std::lock_guard<std::mutex> guard(lock_);
    const bool result = OpenOrCreateLocked(folder, name);
    backup_ = BackupState::kNotTried;
    if (result) {
        MakeBackupLocked();
        // After the copy, so the backup keeps the file as it was found. Tables not in the
        // program's shape are left alone.
        const auto mismatched = [this](std::string_view table) {
            return std::find(mismatched_.begin(), mismatched_.end(), table) != mismatched_.end();
        };
        if (!mismatched("t_key_macro_data") && !mismatched("t_macro_data")) {
            // A busy or failing update leaves the names as they were; the next open tries again.
            macro_names_aligned_ = AlignMacroKeyNamesLocked();
        }
    }
    // The destructor reads opened_ to decide whether to close.
    opened_ = result;
    return result;
}

// Holds lock_ only for the open and releases it before DeleteAllData, which locks it again; one
// thread may not lock a std::mutex twice. No backup is made and no macro names are aligned on this
// path.
bool ConfigDatabase::ResetDatabase(const std::wstring& folder, const std::wstring& name,
                                   const FactoryContents& contents) {
    bool result = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        result = OpenOrCreateLocked(folder, name);
    }
    opened_ = result;
    return result && DeleteAllData(contents);
}

// Public form of CreateSchemaLocked. path_ must already have been set by an earlier open attempt,
// because an empty path is refused.
bool ConfigDatabase::CreateSchema() {
    std::lock_guard<std::mutex> guard(lock_);
    return CreateSchemaLocked();
}

// With no connection yet, opens path_ with create rights and adds every missing table and index. A
// schema that cannot be completed closes the connection again. An open connection is left as it is
// and counts as success.
bool ConfigDatabase::CreateSchemaLocked() {
    if (IsOpen()) {
        return true;
    }
    // Without a path SQLite would open a private temporary database and report success.
    if (path_.empty() || !Open(path_.c_str(), key_, kSqliteOpenOrCreate)) {
        return false;
    }
    // Uses the same busy wait as an existing file.
    SetBusyTimeout(kBusyWaitMs);
    if (CompleteSchemaLocked(added_) != kSqliteOk) {
        Close();
        return false;
    }
    return true;
}

// The result of the insert is not passed on to the caller.
void ConfigDatabase::InsertDefaultConfig() {
    // Locked like every other write: an unlocked insert could land between another thread's
    // insert and its reading of the new row id.
    std::lock_guard<std::mutex> guard(lock_);
    InsertDefaultConfigLocked();
}

// Each setting is tried even after an earlier one failed, because Run is evaluated before the
// stored flag. The result is true only if all nine inserts ran without error. A setting already
// present counts as stored, since its insert simply adds nothing.
bool ConfigDatabase::InsertDefaultConfigLocked() {
    bool stored = true;
    for (const auto& setting : kDefaultSettings) {
        BoundStatement insert(*this, kInsertMissingConfig);
        stored = insert.Int(kGlobalProfile)
                     .Utf8(setting.key)
                     .Utf8(setting.value)
                     .Int(kGlobalProfile)
                     .Utf8(setting.key)
                     .Run() &&
                 stored;
    }
    return stored;
}

// Empties every table and the id counters, then refills them from contents, all inside one
// IMMEDIATE transaction. Any failure rolls all of it back and leaves the earlier data.
bool ConfigDatabase::DeleteAllData(const FactoryContents& contents) {
    std::lock_guard<std::mutex> guard(lock_);
    // All or nothing: a wipe cut short would leave profiles without their keys, and a wipe
    // whose refill failed would leave a store the pages cannot show.
    return WriteAllOrNothingLocked(
        [&] {
            bool wiped = true;
            for (const char* sql : kWipeAll) {
                BoundStatement wipe(*this, sql);
                // After a failed delete the remaining deletes are skipped; the transaction is
                // rolled back either way.
                wiped = wiped && wipe.Run();
            }
            // The id counters start again, so the first profile is profile 1, which the
            // settings rows are filed under.
            for (std::size_t i = 0; wiped && i < contents.profile_names.size(); ++i) {
                // Only the first name gets status 1 and the default settings. Example: names {A,
                // B} give profile 1, named A, current and holding the nine settings, and profile
                // 2, named B, with status 0. An empty name list leaves no profile and no settings.
                wiped = AddProfileLocked(contents.profile_names[i], i == 0 ? 1 : 0) > 0 &&
                        (i != 0 || InsertDefaultConfigLocked());
            }
            for (const LightSetting& setting : contents.light_settings) {
                LightSetting row = setting;
                // Exactly the rows whose mode equals active_light_mode are marked active. Each row
                // keeps the profile given in contents.
                row.status = row.mode == contents.active_light_mode ? 1 : 0;
                wiped = wiped && AddLightSettingLocked(row) > 0;
            }
            return wiped;
        },
        "BEGIN IMMEDIATE");
}

// Settings ----------------------------------------------------------------------------------

bool ConfigDatabase::GetConfigValue(const std::wstring& key, std::wstring& value) {
    // value is cleared before locking, so a caller sees an empty string for a missing key. The
    // result is true only when a row was found.
    value.clear();
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "SELECT value FROM t_config_data WHERE profile = ? and key = ?");
    query.Int(kGlobalProfile).Text(key);
    const int result = query.Step();
    if (result == kSqliteRow) {
        value = query.ColumnText(0);
        return true;
    }
    // On a misuse result the caller gets "0", and a row with value "0" is inserted for the key;
    // the result stays false.
    if (result == kSqliteMisuse) {
        value = L"0";
        BoundStatement insert(*this, kInsertConfig);
        insert.Int(kGlobalProfile).Text(key).Utf8("0").Step();
    }
    return false;
}

// Changes only an existing row under profile 1; a key without a row is not created here.
bool ConfigDatabase::SetConfigValue(const std::wstring& key, const std::wstring& value) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement update(*this,
                          "UPDATE t_config_data SET value = ? WHERE profile = ? and key = ?");
    return update.Text(value).Int(kGlobalProfile).Text(key).Run();
}

// Profiles ----------------------------------------------------------------------------------

int ConfigDatabase::AddProfile(const ProfileInfo& info) {
    // A new profile always starts with status 0; info's status and id are not used. Returns the
    // new id, or 0 when the insert failed.
    std::lock_guard<std::mutex> guard(lock_);
    return AddProfileLocked(info.name, 0);
}

// The id comes from AUTOINCREMENT through StepInsert, and is 0 on failure.
int ConfigDatabase::AddProfileLocked(const std::wstring& name, int status) {
    BoundStatement insert(*this, "INSERT INTO t_profile_data(name, status) VALUES (?, ?);");
    insert.Text(name).Int(status);
    return StepInsert(*this, insert, "t_profile_data");
}

// Removes the profile row alone; the profile's key assignments and colours are left untouched.
bool ConfigDatabase::DeleteProfile(int profile) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement remove(*this, "DELETE FROM t_profile_data WHERE profile = ?");
    return remove.Int(profile).Run();
}

bool ConfigDatabase::RenameProfile(int profile, const std::wstring& name) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement update(*this, "UPDATE t_profile_data SET name = ? WHERE profile = ?");
    return update.Text(name).Int(profile).Run();
}

// Rows come in whatever order SQLite returns them, since the query has no ORDER BY.
int ConfigDatabase::ListProfiles(std::vector<ProfileInfo>& profiles) {
    profiles.clear();
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "SELECT * FROM t_profile_data");
    return CollectRows(query, profiles, ReadProfile);
}

bool ConfigDatabase::SetCurrentProfile(int profile) {
    std::lock_guard<std::mutex> guard(lock_);
    // Never a store with no current profile, nor two.
    return WriteAllOrNothingLocked([&] {
        BoundStatement update(*this, "UPDATE t_profile_data SET status = ?");
        if (!update.Int(0).Run()) {
            return false;
        }
        update.Reset("UPDATE t_profile_data SET status = ? WHERE profile = ?");
        return update.Int(1).Int(profile).Run();
    });
}

// Returns the first profile with status 1, or 0 when none is current or the query fails.
int ConfigDatabase::GetCurrentProfile() {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "SELECT profile FROM t_profile_data WHERE status = ?");
    query.Int(1);
    return FirstInt(query);
}

// Key assignments ---------------------------------------------------------------------------

int ConfigDatabase::SaveKeyAssignment(const KeyAssignment& a) {
    // A key_code of 0 is never stored: it returns 0 without touching the store. Otherwise the
    // result is the new row id, 0 when the key was only cleared, or kKeyAssignmentRefused when the
    // delete or the insert failed and both were rolled back.
    if (a.key_code == 0) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(lock_);
    int inserted = 0;
    // A refused insert must not have taken the key's earlier row with it.
    const bool stored = WriteAllOrNothingLocked([&] {
        BoundStatement statement(
            *this,
            "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?");
        if (!statement.Int(a.profile).Int(a.fn_layer).Int(a.key_code).Run()) {
            return false;
        }
        // A macro_value of 0 means no assignment: the key's row is removed, nothing is inserted,
        // and the call returns 0.
        if (a.macro_value == 0) {
            return true;
        }
        statement.Reset(
            "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, "
            "layout_desc,                     macro_type, macro_value, macro_value2, "
            "macro_value3, macro_desc) \t\t\t\t\t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
        statement.Int(a.profile)
            .Int(a.fn_layer)
            .Int(a.key_code)
            .Int(a.layout_value)
            .Text(a.layout_desc)
            .Int(a.macro_type)
            .Int(a.macro_value)
            .Int(a.macro_value2)
            .Int(a.macro_value3)
            .Text(a.macro_desc);
        inserted = StepInsert(*this, statement, "t_key_macro_data");
        return inserted > 0;
    });
    // Example: saving key_code 30 with macro_value 0 on a key that had a row deletes it and
    // returns 0. With macro_value 5, the old row is replaced and the new key_id is returned.
    return stored ? inserted : kKeyAssignmentRefused;
}

// Returns false when no row exists, so a caller can tell "nothing to delete" from a successful
// delete.
bool ConfigDatabase::DeleteKeyAssignment(int profile, int fn_layer, int key_code) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement exists(*this,
                          "SELECT 1 FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and "
                          "key_code = ?");
    // The existence check and the delete run under one hold of the lock, so no other method of
    // this object changes the row between them.
    if (!exists.Int(profile).Int(fn_layer).Int(key_code).NextRow()) {
        return false;
    }
    BoundStatement statement(
        *this, "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?");
    return statement.Int(profile).Int(fn_layer).Int(key_code).Run();
}

// Fills assignment from the first matching row only. When none matches, assignment is left
// unchanged and false is returned.
bool ConfigDatabase::GetKeyAssignment(int profile, int fn_layer, int key_code,
                                      KeyAssignment& assignment) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(
        *this,
        "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?");
    query.Int(profile).Int(fn_layer).Int(key_code);
    if (!query.NextRow()) {
        return false;
    }
    ReadKeyAssignment(query, assignment);
    return true;
}

// Returns the rows of one profile and one Fn layer; ListProfileKeyAssignments below takes all
// layers.
int ConfigDatabase::ListKeyAssignments(int profile, int fn_layer,
                                       std::vector<KeyAssignment>& assignments) {
    assignments.clear();
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this,
                         "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?");
    query.Int(profile).Int(fn_layer);
    return CollectRows(query, assignments, ReadKeyAssignment);
}

int ConfigDatabase::ListProfileKeyAssignments(int profile,
                                              std::vector<KeyAssignment>& assignments) {
    assignments.clear();
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "SELECT * FROM t_key_macro_data WHERE profile = ?");
    query.Int(profile);
    return CollectRows(query, assignments, ReadKeyAssignment);
}

// The new row's id is its macro_value, the key of t_key_otherdata; the result is 0 when the insert
// failed.
int ConfigDatabase::AddKeyAction(const std::wstring& macro_desc, const std::wstring& param,
                                 int type) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement insert(*this,
                          "INSERT INTO t_key_otherdata(macro_desc, param, type) VALUES (?, ?, ?);");
    insert.Text(macro_desc).Text(param).Int(type);
    return StepInsert(*this, insert, "t_key_otherdata");
}

bool ConfigDatabase::GetKeyAction(int macro_value, std::wstring& macro_desc, std::wstring& param,
                                  int& type) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(
        *this, "SELECT macro_desc, param, type FROM t_key_otherdata WHERE macro_value = ?");
    query.Int(macro_value);
    if (query.NextRow()) {
        macro_desc = query.ColumnText(0);
        param = query.ColumnText(1);
        type = query.ColumnInt(2);
    }
    // Callers preset the outputs and rely on them when there is no row.
    return true;
}

// INSERT OR REPLACE on the primary key: a row with this macro_value is replaced whole; otherwise
// one is inserted with exactly this id.
bool ConfigDatabase::PutKeyAction(int macro_value, const std::wstring& macro_desc,
                                  const std::wstring& param, int type) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement put(*this,
                       "INSERT OR REPLACE INTO t_key_otherdata(macro_value, macro_desc, param, "
                       "type) VALUES (?, ?, ?, ?);");
    return put.Int(macro_value).Text(macro_desc).Text(param).Int(type).Run();
}

// Lighting ----------------------------------------------------------------------------------

int ConfigDatabase::CountLightSettings() {
    // Counts only profile 1 rows, the ones the other lighting reads see.
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "select count(*) FROM t_light_data WHERE profile = ?");
    query.Int(kGlobalProfile);
    return FirstInt(query);
}

int ConfigDatabase::AddLightSetting(const LightSetting& s) {
    std::lock_guard<std::mutex> guard(lock_);
    return AddLightSettingLocked(s);
}

// Stores the row under s.profile, while every lighting read here filters on profile 1, so rows
// under another profile are kept but not listed, counted or found by mode. The light_id is
// assigned by AUTOINCREMENT and returned, or 0 on failure.
int ConfigDatabase::AddLightSettingLocked(const LightSetting& s) {
    BoundStatement insert(
        *this,
        "INSERT INTO t_light_data(profile, name, mode, brightness, speed, "
        "direction, \t\t\t\t\t colorful, colorindex, color_value, config_func, "
        "reserved, status) \t\t\t\t\t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    insert.Int(s.profile)
        .Text(s.name)
        .Int(s.mode)
        .Int(s.brightness)
        .Int(s.speed)
        .Int(s.direction)
        .Int(s.colorful)
        .Int(s.colorindex)
        .Int(s.color_value)
        .Int(s.config_func)
        .Int(s.reserved)
        .Int(s.status);
    return StepInsert(*this, insert, "t_light_data");
}

// The row is chosen by the mode argument under profile 1, not by s.mode or s.light_id; name,
// status and profile stay as they are. Every profile 1 row with that mode is updated.
bool ConfigDatabase::UpdateLightSetting(int mode, const LightSetting& s) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement update(*this,
                          "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, "
                          "colorful = ?, colorindex = ?,\t\t\t color_value = ?, config_func = ?, "
                          "reserved = ? WHERE profile = ? AND mode = ?");
    return update.Int(s.brightness)
        .Int(s.speed)
        .Int(s.direction)
        .Int(s.colorful)
        .Int(s.colorindex)
        .Int(s.color_value)
        .Int(s.config_func)
        .Int(s.reserved)
        .Int(kGlobalProfile)
        .Int(mode)
        .Run();
}

// The clearing update covers rows of every profile, while only profile 1 rows of this mode are
// set. After success, the active rows are exactly those.
bool ConfigDatabase::SetActiveLightMode(int mode) {
    std::lock_guard<std::mutex> guard(lock_);
    return WriteAllOrNothingLocked([&] {
        BoundStatement update(*this, "UPDATE t_light_data SET status = ?");
        if (!update.Int(0).Run()) {
            return false;
        }
        update.Reset("UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?");
        return update.Int(1).Int(kGlobalProfile).Int(mode).Run();
    });
}

// Returns the first active mode under profile 1, or 0 when none is active or the query fails.
int ConfigDatabase::GetActiveLightMode() {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "SELECT mode FROM t_light_data WHERE profile = ? and status = ?");
    query.Int(kGlobalProfile).Int(1);
    return FirstInt(query);
}

// Fills setting from the first matching row; on a miss, setting is left unchanged and false is
// returned.
bool ConfigDatabase::GetLightSetting(int mode, LightSetting& setting) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?");
    query.Int(kGlobalProfile).Int(mode);
    if (!query.NextRow()) {
        return false;
    }
    ReadLightSetting(query, setting);
    return true;
}

int ConfigDatabase::ListLightSettings(std::vector<LightSetting>& settings) {
    settings.clear();
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "SELECT * FROM t_light_data WHERE profile = ?");
    query.Int(kGlobalProfile);
    return CollectRows(query, settings, ReadLightSetting);
}

// Per-key colours ---------------------------------------------------------------------------

// The list is handed over (the callers build it for this call alone).
// NOLINTNEXTLINE(performance-unnecessary-value-param)
int ConfigDatabase::AddKeyColours(std::vector<KeyColour> colours) {
    // Inserts every colour in one transaction and counts only the inserts that ran; a failed
    // insert does not stop the rest. Example: five colours with one refused and a good commit
    // return 4, while a failed commit returns 0.
    std::lock_guard<std::mutex> guard(lock_);
    SQLiteAutoTransaction transaction(this);
    transaction.Begin();
    BoundStatement insert(*this);
    int stored = 0;
    for (const KeyColour& c : colours) {
        insert.Reset(
            "INSERT INTO t_key_light_data(profile, light_id, key_code, key_rgb) VALUES (?, ?, ?, "
            "?);");
        if (insert.Int(c.profile).Int(c.light_id).Int(c.key_code).Int(c.key_rgb).Run()) {
            ++stored;
        }
    }
    // What was stored, not what was given: a caller must be able to see a failed save.
    return FinishBulkInsert(*this, transaction, stored);
}

bool ConfigDatabase::DeleteKeyColours(int light_id) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement remove(*this, "DELETE FROM t_key_light_data WHERE light_id = ?");
    return remove.Int(light_id).Run();
}

// The light_id given here replaces each colour's own light_id. The first failed insert stops the
// loop, and the transaction then undoes the delete, so the old colours stay.
bool ConfigDatabase::ReplaceKeyColours(int light_id, const std::vector<KeyColour>& colours) {
    std::lock_guard<std::mutex> guard(lock_);
    return WriteAllOrNothingLocked([&] {
        BoundStatement remove(*this, "DELETE FROM t_key_light_data WHERE light_id = ?");
        bool stored = remove.Int(light_id).Run();
        BoundStatement insert(*this);
        for (const KeyColour& c : colours) {
            if (!stored) {
                break;
            }
            insert.Reset(
                "INSERT INTO t_key_light_data(profile, light_id, key_code, key_rgb) VALUES (?, "
                "?, ?, ?);");
            stored = insert.Int(c.profile).Int(light_id).Int(c.key_code).Int(c.key_rgb).Run();
        }
        return stored;
    });
}

// Returns the rows for one light_id across all profiles.
int ConfigDatabase::ListKeyColours(int light_id, std::vector<KeyColour>& colours) {
    colours.clear();
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "SELECT * FROM t_key_light_data WHERE light_id = ?");
    query.Int(light_id);
    return CollectRows(query, colours, ReadKeyColour);
}

// Macros ------------------------------------------------------------------------------------

int ConfigDatabase::AddMacro(const std::wstring& name) {
    // A new macro plays once with delay_type 1; the remaining fields are left as a
    // default-constructed MacroInfo has them.
    MacroInfo info;
    info.name = name;
    info.play_times = 1;
    info.delay_type = 1;
    return InsertMacro(info);
}

// Returns the new macro_id from AUTOINCREMENT, or 0 on failure.
int ConfigDatabase::InsertMacro(const MacroInfo& info) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement insert(*this, kInsertMacro);
    insert.Int(info.play_times)
        .Int(info.delay_type)
        .Int(info.delay_time)
        .Int(info.link_count)
        .Text(info.name);
    return StepInsert(*this, insert, "t_macro_data");
}

bool ConfigDatabase::RenameMacro(int macro_id, const std::wstring& name) {
    std::lock_guard<std::mutex> guard(lock_);
    // The keys that play the macro carry its name too (a profile file matches macros by it):
    // both change together or neither does.
    return WriteAllOrNothingLocked([&] {
        BoundStatement update(*this, "UPDATE t_macro_data SET name = ? WHERE macro_id = ?");
        if (!update.Text(name).Int(macro_id).Run()) {
            return false;
        }
        update.Reset(
            "UPDATE t_key_macro_data SET macro_desc = ? WHERE macro_type = ? AND macro_value = ?");
        // Only key rows of the macro-playing type that carry this macro's id are renamed. Other
        // keys whose macro_value happens to equal the id are untouched.
        return update.Text(name).Int(kMacroKeyFunction).Int(macro_id).Run();
    });
}

// Sets each macro-playing key's macro_desc to its macro's name wherever the two differ; IS NOT
// also catches a NULL on either side, and the EXISTS test leaves alone keys whose macro no longer
// exists. Example: macro 7 named Fire with a macro key described Old becomes Fire, while a key
// pointing at a deleted macro 9 keeps its text. The result tells whether the update ran, not
// whether any row changed.
bool ConfigDatabase::AlignMacroKeyNamesLocked() {
    BoundStatement align(*this, kAlignMacroKeyNames);
    return align.Int(kMacroKeyFunction).Run();
}

bool ConfigDatabase::SetMacroLinkCount(int macro_id, int link_count) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement update(*this, "UPDATE t_macro_data SET link_count = ? WHERE macro_id = ?");
    return update.Int(link_count).Int(macro_id).Run();
}

// The macro and its events are removed together; key rows that play the macro are not changed.
bool ConfigDatabase::DeleteMacro(int macro_id) {
    std::lock_guard<std::mutex> guard(lock_);
    return WriteAllOrNothingLocked([&] {
        BoundStatement remove(*this, "DELETE FROM t_macro_data WHERE macro_id = ?");
        if (!remove.Int(macro_id).Run()) {
            return false;
        }
        remove.Reset("DELETE FROM t_macrorecord WHERE macro_id = ?");
        return remove.Int(macro_id).Run();
    });
}

// Fills info from the first matching row; on a miss, info is left unchanged and false is returned.
bool ConfigDatabase::GetMacro(int macro_id, MacroInfo& info) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "SELECT * FROM t_macro_data WHERE macro_id = ?");
    query.Int(macro_id);
    if (!query.NextRow()) {
        return false;
    }
    ReadMacro(query, info);
    return true;
}

// Rows come in whatever order SQLite returns them, since the query has no ORDER BY.
int ConfigDatabase::ListMacros(std::vector<MacroInfo>& macros) {
    macros.clear();
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "SELECT * FROM t_macro_data");
    return CollectRows(query, macros, ReadMacro);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): handed over, as the colours above
void ConfigDatabase::AddMacroEvents(std::vector<MacroEvent> events) {
    // Works like AddKeyColours, but the stored count is dropped, so the caller cannot learn how
    // many events were kept.
    std::lock_guard<std::mutex> guard(lock_);
    SQLiteAutoTransaction transaction(this);
    transaction.Begin();
    BoundStatement insert(*this);
    int stored = 0;
    for (const MacroEvent& e : events) {
        insert.Reset(kInsertMacroEvent);
        insert.Int(e.macro_id)
            .Int(e.type)
            .Int(e.record_index)
            .Text(e.desc)
            .Int(e.value)
            .Int(e.delay_time);
        if (insert.Run()) {
            ++stored;
        }
    }
    FinishBulkInsert(*this, transaction, stored);
}

// Events are sorted by record_index, not by their row ids.
int ConfigDatabase::ListMacroEvents(int macro_id, std::vector<MacroEvent>& events) {
    events.clear();
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(
        *this, "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC");
    query.Int(macro_id);
    return CollectRows(query, events, ReadMacroEvent);
}

bool ConfigDatabase::DeleteMacroEvents(int macro_id) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement remove(*this, "DELETE FROM t_macrorecord WHERE macro_id = ?");
    return remove.Int(macro_id).Run();
}

// The macro_id given here replaces each event's own. The first failed insert stops the loop, and
// the rollback restores the old events.
bool ConfigDatabase::ReplaceMacroEvents(int macro_id, const std::vector<MacroEvent>& events) {
    std::lock_guard<std::mutex> guard(lock_);
    return WriteAllOrNothingLocked([&] {
        BoundStatement remove(*this, "DELETE FROM t_macrorecord WHERE macro_id = ?");
        bool stored = remove.Int(macro_id).Run();
        BoundStatement insert(*this);
        for (const MacroEvent& e : events) {
            if (!stored) {
                break;
            }
            insert.Reset(kInsertMacroEvent);
            stored = insert.Int(macro_id)
                         .Int(e.type)
                         .Int(e.record_index)
                         .Text(e.desc)
                         .Int(e.value)
                         .Int(e.delay_time)
                         .Run();
        }
        return stored;
    });
}

// Counts the events of all macros together.
int ConfigDatabase::CountAllMacroEvents() {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "select count(*) FROM t_macrorecord");
    return FirstInt(query);
}

// Music -------------------------------------------------------------------------------------

int ConfigDatabase::CountMusicLayers() {
    // Counts only profile 1 layers.
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "select count(*) FROM t_musiclayer_data WHERE profile = ?");
    query.Int(kGlobalProfile);
    return FirstInt(query);
}

// Always files the layer under profile 1. It starts deviceindex, foremode, fore_amplitude,
// backmode, backb_right and sel at the fixed values bound below, in that order. Returns the new
// layer_id, or 0 on failure.
int ConfigDatabase::AddMusicLayer(const std::wstring& name) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement insert(*this,
                          "INSERT INTO t_musiclayer_data(profile, name, deviceindex, foremode, "
                          "fore_amplitude, backmode, backb_right, sel) "
                          "\t\t\t\t\t\t\t\t\t\t\t\t\tVALUES (?, ?, ?, ?, ?, ?, ?, ?);");
    insert.Int(kGlobalProfile).Text(name).Int(0).Int(13).Int(100).Int(0).Int(10).Int(0);
    return StepInsert(*this, insert, "t_musiclayer_data");
}

// Looks the layer up by layer_id alone, under any profile; on a miss, layer is left unchanged and
// false is returned.
bool ConfigDatabase::GetMusicLayer(int layer_id, MusicLayer& layer) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement query(*this, "SELECT * FROM t_musiclayer_data WHERE layer_id = ?");
    query.Int(layer_id);
    if (!query.NextRow()) {
        return false;
    }
    ReadMusicLayer(query, layer);
    return true;
}

// Changes only the five columns named. Name, profile and sel stay as they are, and the row is
// chosen by the layer_id argument rather than by layer.layer_id.
bool ConfigDatabase::UpdateMusicLayer(int layer_id, const MusicLayer& layer) {
    std::lock_guard<std::mutex> guard(lock_);
    BoundStatement update(*this,
                          "UPDATE t_musiclayer_data SET deviceindex= ?, foremode= ?, "
                          "fore_amplitude = ?, backmode= ?, backb_right= ? WHERE layer_id = ?");
    return update.Int(layer.deviceindex)
        .Int(layer.foremode)
        .Int(layer.fore_amplitude)
        .Int(layer.backmode)
        .Int(layer.backb_right)
        .Int(layer_id)
        .Run();
}

}  // namespace keyloom
