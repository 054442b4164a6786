#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/config_database.h"
#include "tests/store/store_fixture.h"

namespace keyloom::store_test {
namespace {

// Runs sql and turns each result row into one string of its column texts joined by single spaces.
// Columns are read from 0 until GetColumnText returns null, so a row ends at its first null column
// as well as past its last one.
std::vector<std::string> QueryTexts(SQLiteDB& db, const char* sql) {
    std::vector<std::string> rows;
    SQLiteStatement statement;
    db.Prepare(statement, sql);
    // Rows are collected for as long as Step reports 100, the value this loop treats as a row
    // being ready.
    while (statement.Step() == 100) {
        std::string row;
        for (int column = 0; statement.GetColumnText(column) != nullptr; ++column) {
            if (column > 0) {
                row += ' ';
            }
            // GetColumnText is called twice per column: once as the loop's stop test and once here
            // to append the text.
            row += statement.GetColumnText(column);
        }
        rows.push_back(row);
    }
    return rows;
}

// One string per column, in table order, as "name type pk", for example "config_id INTEGER 1" for
// a primary key and "key TEXT 0" for any other column.
std::vector<std::string> Columns(SQLiteDB& db, const std::string& table) {
    return QueryTexts(db,
                      ("SELECT name, type, pk FROM pragma_table_info('" + table + "')").c_str());
}

// Matches any schema object by name, indexes included, which is how a later test checks that an
// index exists.
bool HasTable(SQLiteDB& db, const std::string& table) {
    return QueryInt(db,
                    ("SELECT count(*) FROM sqlite_master WHERE name = '" + table + "'").c_str()) ==
           1;
}

// Ordering by rowid shows the order the objects were created in, so each table is followed
// directly by its own index.
TEST_F(StoreTest, FirstRunCreatesNineTablesAndEightIndexesInOrder) {
    // The stored path must be the fixture's database file in the platform's own separators and
    // native encoding.
    EXPECT_TRUE(db_.IsOpened());
    EXPECT_EQ(db_.DatabasePath(), NativePathFromWide(FromFsPath(DatabaseFile().make_preferred())));

    EXPECT_EQ(QueryTexts(db_,
                         "SELECT type, name, tbl_name FROM sqlite_master "
                         "WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid"),
              (std::vector<std::string>{
                  "table t_config_data t_config_data",
                  "table t_profile_data t_profile_data",
                  "index profileindex t_profile_data",
                  "table t_key_macro_data t_key_macro_data",
                  "index keyindex t_key_macro_data",
                  "table t_key_otherdata t_key_otherdata",
                  "index otheridindex t_key_otherdata",
                  "table t_light_data t_light_data",
                  "index lightindex t_light_data",
                  "table t_key_light_data t_key_light_data",
                  "index keylightindex t_key_light_data",
                  "table t_macro_data t_macro_data",
                  "index macroidindex t_macro_data",
                  "table t_macrorecord t_macrorecord",
                  "index macrorecordindex t_macrorecord",
                  "table t_musiclayer_data t_musiclayer_data",
                  "index musiclayerindex t_musiclayer_data",
              }));

    // Stored files depend on every name, type and position.
    const std::pair<std::string, std::vector<std::string>> tables[] = {
        {"t_config_data",
         {"config_id INTEGER 1", "profile INTEGER 0", "key TEXT 0", "value TEXT 0"}},
        {"t_profile_data", {"profile INTEGER 1", "name TEXT 0", "status INTEGER 0"}},
        {"t_key_macro_data",
         {"key_id INTEGER 1", "profile INTEGER 0", "fn_layer INTEGER 0", "key_code INTEGER 0",
          "layout_value INTEGER 0", "layout_desc TEXT 0", "macro_type INTEGER 0",
          "macro_value INTEGER 0", "macro_value2 INTEGER 0", "macro_value3 INTEGER 0",
          "macro_desc TEXT 0"}},
        {"t_key_otherdata",
         {"macro_value INTEGER 1", "macro_desc TEXT 0", "param TEXT 0", "type INTEGER 0"}},
        {"t_light_data",
         {"light_id INTEGER 1", "profile INTEGER 0", "name TEXT 0", "mode INTEGER 0",
          "brightness INTEGER 0", "speed INTEGER 0", "direction INTEGER 0", "colorful INTEGER 0",
          "colorindex INTEGER 0", "color_value INTEGER 0", "config_func INTEGER 0",
          "reserved INTEGER 0", "status INTEGER 0"}},
        {"t_key_light_data",
         {"keylight_id INTEGER 1", "profile INTEGER 0", "light_id INTEGER 0", "key_code INTEGER 0",
          "key_rgb INTEGER 0"}},
        {"t_macro_data",
         {"macro_id INTEGER 1", "play_times INTEGER 0", "delay_type INTEGER 0",
          "delay_time INTEGER 0", "link_count INTEGER 0", "name TEXT 0"}},
        {"t_macrorecord",
         {"record_id INTEGER 1", "macro_id INTEGER 0", "type INTEGER 0", "record_index INTEGER 0",
          "desc TEXT 0", "value INTEGER 0", "delay_time INTEGER 0"}},
        {"t_musiclayer_data",
         {"layer_id INTEGER 1", "profile INTEGER 0", "name TEXT 0", "deviceindex INTEGER 0",
          "foremode INTEGER 0", "fore_amplitude INTEGER 0", "backmode INTEGER 0",
          "backb_right INTEGER 0", "sel INTEGER 0"}},
    };
    for (const auto& [table, columns] : tables) {
        EXPECT_EQ(Columns(db_, table), columns) << table;
    }
    // Ids are never reused: every key counts through sqlite_sequence. No other constraints.
    EXPECT_EQ(QueryInt(db_,
                       "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                       "sql LIKE '%PRIMARY KEY AUTOINCREMENT%'"),
              9);
    // The LIKE patterns scan the SQL of every schema object, indexes included, so a constraint
    // anywhere counts.
    EXPECT_EQ(QueryInt(db_,
                       "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%NOT NULL%' OR "
                       "sql LIKE '%DEFAULT%' OR sql LIKE '%REFERENCES%' OR "
                       "sql LIKE '%UNIQUE%'"),
              0);
    // Each index has exactly one column, and it is always its table's primary key rather than a
    // lookup column.
    EXPECT_EQ(QueryTexts(db_,
                         "SELECT m.name, i.name FROM sqlite_master m, "
                         "pragma_index_info(m.name) i WHERE m.type = 'index' ORDER BY m.rowid"),
              (std::vector<std::string>{"profileindex profile", "keyindex key_id",
                                        "otheridindex macro_value", "lightindex light_id",
                                        "keylightindex keylight_id", "macroidindex macro_id",
                                        "macrorecordindex record_id", "musiclayerindex layer_id"}));
}

// On first open the backup must be a byte-for-byte copy of the new, empty file.
TEST_F(StoreTest, FirstRunBacksUpTheFreshFileAndLaterRunsLeaveTheBackup) {
    const std::string first_backup = ReadBytes(BackupFile());
    EXPECT_EQ(first_backup, ReadBytes(DatabaseFile()));
    // AddProfile returns the new row's id, so 1 shows it is the first profile.
    ASSERT_EQ(db_.AddProfile({0, L"kept", 0}), 1);
    ASSERT_TRUE(db_.Close());

    ConfigDatabase second_run;
    ASSERT_TRUE(second_run.OpenDatabase(folder_.Wide(), kDatabaseName));
    std::vector<ProfileInfo> profiles;
    ASSERT_EQ(second_run.ListProfiles(profiles), 1);
    EXPECT_EQ(profiles[0].name, L"kept");
    // The second open finds a backup already there and must not refresh it, even though the file
    // now holds the "kept" profile.
    EXPECT_EQ(ReadBytes(BackupFile()), first_backup);

    // A missing backup is made again from the file as it now is.
    ASSERT_TRUE(second_run.Close());
    // Removing the backup makes the next open copy the file as it is now.
    std::filesystem::remove(BackupFile());
    ConfigDatabase third_run;
    ASSERT_TRUE(third_run.OpenDatabase(folder_.Wide(), kDatabaseName));
    EXPECT_EQ(ReadBytes(BackupFile()), ReadBytes(DatabaseFile()));
    // The copy differs from the first backup because it now holds the "kept" profile.
    EXPECT_NE(ReadBytes(BackupFile()), first_backup);
}

// Opening again and creating the schema again on an open store both report success and keep the
// rows already written.
TEST_F(StoreTest, OpeningAgainWhileOpenKeepsTheConnection) {
    ASSERT_EQ(db_.AddMacro(L"m"), 1);
    EXPECT_TRUE(db_.OpenDatabase(folder_.Wide(), kDatabaseName));
    EXPECT_TRUE(db_.CreateSchema());
    MacroInfo macro;
    EXPECT_TRUE(db_.GetMacro(1, macro));
}

// A backup file that is a usable database is kept untouched; anything else found under the backup
// name is replaced by a fresh copy of the database.
TEST(ConfigDatabaseFiles, BackupThatIsADatabaseIsKeptAndOneThatIsNotIsMadeAgain) {
    // An earlier backup of other content, made as the program makes it.
    TempFolder earlier;
    // The earlier store is written and closed inside the inner block, so its bytes are complete on
    // disk before they are read.
    std::filesystem::create_directories(earlier.path() / "db");
    {
        ConfigDatabase db;
        ASSERT_TRUE(db.OpenDatabase(earlier.Wide(), kDatabaseName));
        ASSERT_EQ(db.AddProfile({0, L"then", 0}), 1);
    }
    // These bytes are another store's contents, so a kept backup can be told apart from a fresh
    // copy of this folder's database.
    const std::string earlier_database = ReadBytes(earlier.File("db/kb_data_data_v5.db"));

    struct Case {
        const char* what;
        std::string backup;
        BackupState state;
        bool replaced;
    };
    // Each case plants a backup and states what Backup should report and whether the file is then
    // a copy of the database.
    const Case cases[] = {
        {"a database", earlier_database, BackupState::kKept, false},
        // What a copy cut short by a full disk leaves: the start of a database file.
        {"a truncated copy", earlier_database.substr(0, 1024), BackupState::kRemade, true},
        {"not a database", "the user's own text", BackupState::kRemade, true},
        {"empty", "", BackupState::kRemade, true},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::filesystem::create_directories(folder.path() / "db");
        const auto backup = folder.File("db/data_bak.db");
        WriteBytes(backup, c.backup);
        ConfigDatabase db;
        ASSERT_TRUE(db.OpenDatabase(folder.Wide(), kDatabaseName)) << c.what;
        EXPECT_EQ(db.Backup(), c.state) << c.what;
        // A replaced backup must equal the database file as this open left it; a kept one must be
        // unchanged.
        EXPECT_EQ(ReadBytes(backup),
                  c.replaced ? ReadBytes(folder.File("db/kb_data_data_v5.db")) : c.backup)
            << c.what;
        // The copy was written beside the backup and renamed: nothing else is left there.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() / "db"),
                                std::filesystem::directory_iterator()),
                  2)
            << c.what;
    }
}

// An existing but empty file is treated like a new one: the schema is made and ids start at 1.
TEST(ConfigDatabaseFiles, ZeroByteFileGetsTheSchema) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "db");
    WriteBytes(folder.File("db/kb_data_data_v5.db"), "");
    ConfigDatabase db;
    ASSERT_TRUE(db.OpenDatabase(folder.Wide(), kDatabaseName));
    EXPECT_EQ(db.AddProfile({.name = L"p"}), 1);
    EXPECT_EQ(db.AddMusicLayer(L"music"), 1);
}

TEST(ConfigDatabaseFiles, NonAsciiFoldersWork) {
    // The last one is a surrogate pair in UTF-16 whose low half lies where Linux paths carry
    // stray bytes (U+DC80..U+DCFF).
    for (const std::wstring leaf : {L"配置 文件", L"Папка пользователя", L"Ideen \U0001F4A1"}) {
        // TempFolder takes the leaf as its own folder name, so the whole path to the store carries
        // the non-ASCII text.
        TempFolder folder(leaf);
        std::filesystem::create_directories(folder.path() / "db");
        {
            ConfigDatabase db;
            ASSERT_TRUE(db.OpenDatabase(folder.Wide(), kDatabaseName));
            ASSERT_EQ(db.AddProfile({0, leaf, 0}), 1);
        }
        EXPECT_TRUE(std::filesystem::exists(folder.path() / "db" / "kb_data_data_v5.db"));
        EXPECT_TRUE(std::filesystem::exists(folder.path() / "db" / "data_bak.db"));
        ConfigDatabase reopened;
        ASSERT_TRUE(reopened.OpenDatabase(folder.Wide(), kDatabaseName));
        std::vector<ProfileInfo> profiles;
        ASSERT_EQ(reopened.ListProfiles(profiles), 1);
        // Reading the profile name back after reopening shows that both the path and the stored
        // text survived the round trip.
        EXPECT_EQ(profiles[0].name, leaf);
    }
}

// Every operation on a database that could not be opened fails quietly.
void ExpectEverythingFailsQuietly(ConfigDatabase& db) {
    // The preset shows that a failed read still overwrites the value.
    std::wstring value = L"preset";
    EXPECT_FALSE(db.GetConfigValue(L"disable_win", value));
    EXPECT_EQ(value, L"0");  // a statement that could not be prepared reads as "0"
    EXPECT_FALSE(db.SetConfigValue(L"disable_win", L"1"));
    EXPECT_EQ(db.AddProfile({0, L"p", 0}), 0);
    EXPECT_FALSE(db.RenameProfile(1, L"q"));
    EXPECT_FALSE(db.SetCurrentProfile(1));
    EXPECT_EQ(db.GetCurrentProfile(), 0);
    EXPECT_EQ(db.SaveKeyAssignment({0, 1, 0, 4, 0, L"", 2, 5, 0, 0, L"A"}), kKeyAssignmentRefused);
    // Starting with two entries shows that a failed list also empties the vector it was given.
    std::vector<ProfileInfo> profiles(2);
    EXPECT_EQ(db.ListProfiles(profiles), 0);
    EXPECT_TRUE(profiles.empty());
    EXPECT_EQ(db.AddKeyColours({{0, 1, 0, 4, 0xFF}}), 0);
    EXPECT_EQ(db.AddMacro(L"m"), 0);
    EXPECT_EQ(db.CountAllMacroEvents(), 0);
    EXPECT_EQ(db.AddMusicLayer(L"music"), 0);
    MusicLayer layer;
    EXPECT_FALSE(db.GetMusicLayer(1, layer));
    // These calls return nothing; they are only required to do nothing on a store that is not
    // open.
    db.AddMacroEvents({{0, 1, 2, 0, 4, 10, L"A"}});
    db.InsertDefaultConfig();
    db.DeleteAllData();
}

// When the data folder cannot be made, the open fails, every call fails quietly and the blocking
// file is left as it was.
TEST(ConfigDatabaseFiles, FolderThatCannotHoldTheFileFailsSoftly) {
    TempFolder folder;
    // "db" is a file here, so nothing can be created below it.
    WriteBytes(folder.File("db"), "not a folder");
    ConfigDatabase db;
    EXPECT_FALSE(db.OpenDatabase(folder.Wide(), kDatabaseName));
    EXPECT_FALSE(db.IsOpened());
    EXPECT_FALSE(db.IsOpen());
    ExpectEverythingFailsQuietly(db);
    // The file in the way of the folder must not be removed or overwritten.
    EXPECT_EQ(ReadBytes(folder.File("db")), "not a folder");

    ConfigDatabase never_opened;
    EXPECT_FALSE(never_opened.CreateSchema());  // no path yet: no stray temporary database
    EXPECT_FALSE(never_opened.IsOpen());
}

// A data folder that cannot be written makes the open fail, and every later call fails quietly.
TEST(ConfigDatabaseFiles, ReadOnlyDataFolderFailsSoftly) {
    TempFolder folder;
    const auto db_folder = folder.path() / "db";
    std::filesystem::create_directories(db_folder);
    std::filesystem::permissions(
        db_folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The probe shows whether the permissions really stop writes; accounts that can write anyway
    // skip the test.
    WriteBytes(db_folder / "probe", "x");
    if (std::filesystem::exists(db_folder / "probe")) {
        // Permissions are put back before skipping, so the temporary folder can still be removed.
        std::filesystem::permissions(db_folder, std::filesystem::perms::owner_all);
        GTEST_SKIP() << "this account writes into read-only folders";
    }
    ConfigDatabase db;
    EXPECT_FALSE(db.OpenDatabase(folder.Wide(), kDatabaseName));
    EXPECT_FALSE(db.IsOpened());
    ExpectEverythingFailsQuietly(db);
    // Owner rights are given back so the temporary folder can be removed after the test.
    std::filesystem::permissions(db_folder, std::filesystem::perms::owner_all);
}

// A file that is not a database is never written, not even by a factory reset.
TEST(ConfigDatabaseFiles, FileThatIsNotADatabaseIsNeverChanged) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "db");
    const auto file = folder.File("db/kb_data_data_v5.db");
    const std::string garbage(3000, 'x');
    WriteBytes(file, garbage);
    {
        ConfigDatabase db;
        // The open's result is not checked here; what matters is that nothing after it changes the
        // file.
        db.OpenDatabase(folder.Wide(), kDatabaseName);
        EXPECT_EQ(db.AddProfile({0, L"p", 0}), 0);
        std::vector<ProfileInfo> profiles;
        EXPECT_EQ(db.ListProfiles(profiles), 0);
        std::wstring value;
        EXPECT_FALSE(db.GetConfigValue(L"disable_win", value));
        EXPECT_EQ(db.SaveKeyAssignment({0, 1, 0, 4, 0, L"", 2, 5, 0, 0, L"A"}),
                  kKeyAssignmentRefused);
        EXPECT_EQ(db.AddKeyColours({{0, 1, 0, 4, 0xFF}}), 0);
        db.AddMacroEvents({{0, 1, 2, 0, 4, 10, L"A"}});
        db.InsertDefaultConfig();
        // The reset is called while the store holds such a file and must still leave its bytes
        // unchanged.
        db.ResetDatabase(folder.Wide(), kDatabaseName);
    }
    EXPECT_EQ(ReadBytes(file), garbage);
}

// A database of the program's own with a few rows, as bytes.
std::string StoredDatabase() {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "db");
    {
        ConfigDatabase db;
        EXPECT_TRUE(db.OpenDatabase(folder.Wide(), kDatabaseName));
        for (int i = 0; i < 200; ++i) {
            db.AddMacro(L"macro with a name long enough to fill pages " + std::to_wstring(i));
        }
    }
    return ReadBytes(folder.File("db/kb_data_data_v5.db"));
}

TEST(ConfigDatabaseFiles, FilesThatCannotBeUsedAreReportedAndNeverChanged) {
    const std::string stored = StoredDatabase();
    std::string flipped = stored;
    // Starts at offset 4096, skipping the first block, and flips one byte per 4096-byte block; for
    // example, the first one changed is offset 4113.
    for (std::size_t i = 4096; i < flipped.size(); i += 4096) {
        flipped[i + 17] = static_cast<char>(~flipped[i + 17]);  // inside each page's header
    }
    std::string broken_counters = stored;
    // This text sits in the stored definition of the table that keeps the id counters.
    const std::string counters = "sqlite_sequence(name,seq)";
    const std::size_t definition = broken_counters.find(counters);
    ASSERT_NE(definition, std::string::npos);
    // Overwrites the four characters ",seq" before the closing parenthesis, so every page stays
    // whole but the definition no longer reads as it did.
    broken_counters.replace(definition + counters.size() - 5, 4, "\x9f\x88\xe1\x35");
    // Owner and group may read but not write; the folder case adds owner_exec so files inside can
    // still be looked up.
    const auto read_only = std::filesystem::perms::owner_read | std::filesystem::perms::group_read;
    struct Case {
        const char* what;
        std::string bytes;
        DatabaseState state;
        bool read_only_file = false;
        bool read_only_folder = false;
        bool locked = false;
    };
    // Every case must fail to open, report its state, make no backup and leave the file's bytes as
    // they were.
    const Case cases[] = {
        {"random bytes", std::string(5000, '\x9c'), DatabaseState::kDamaged},
        {"truncated", stored.substr(0, stored.size() / 2), DatabaseState::kDamaged},
        {"damaged pages", flipped, DatabaseState::kDamaged},
        {"header only", stored.substr(0, 100), DatabaseState::kDamaged},
        // Found by the database fuzzer: pages whole, the id counters' definition cut.
        {"counter table of another shape", broken_counters, DatabaseState::kDamaged},
        {"read-only file", stored, DatabaseState::kReadOnly, true},
        {"read-only folder", stored, DatabaseState::kReadOnly, false, true},
        {"locked by another program", stored, DatabaseState::kBusy, false, false, true},
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        if (c.read_only_folder) {
            continue;  // Linux only: Windows lets anyone write into a read-only folder
        }
#endif
        TempFolder folder;
        const auto db_folder = folder.path() / "db";
        std::filesystem::create_directories(db_folder);
        const auto file = folder.File("db/kb_data_data_v5.db");
        WriteBytes(file, c.bytes);
        if (c.read_only_file) {
            std::filesystem::permissions(file, read_only);
        }
        if (c.read_only_folder) {
            std::filesystem::permissions(db_folder, read_only | std::filesystem::perms::owner_exec);
        }
        // A second connection holding an exclusive transaction keeps the file locked while the
        // store tries to open it.
        SQLiteDB other;
        if (c.locked) {
            ASSERT_TRUE(
                other.Open(NativePathFromWide(FromFsPath(file)).c_str(), {}, kSqliteOpenExisting));
            ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE"), 0);
        }
        ConfigDatabase db;
        EXPECT_FALSE(db.OpenDatabase(folder.Wide(), kDatabaseName)) << c.what;
        EXPECT_EQ(db.State(), c.state) << c.what;
        EXPECT_FALSE(db.IsOpen()) << c.what;
        // A file that cannot be used is never copied, so no backup is attempted.
        EXPECT_EQ(db.Backup(), BackupState::kNotTried) << c.what;
        EXPECT_EQ(db.AddProfile({0, L"p", 0}), 0) << c.what;
        db.InsertDefaultConfig();
        // The reset must not reopen or rewrite a file that was refused.
        db.ResetDatabase(folder.Wide(), kDatabaseName);
        EXPECT_FALSE(db.IsOpened()) << c.what;
        // The lock is released before the bytes are compared, so the second connection cannot be
        // the reason the file looks unchanged.
        other.Close();
        EXPECT_EQ(ReadBytes(file), c.bytes) << c.what;
        EXPECT_FALSE(std::filesystem::exists(folder.File("db/data_bak.db"))) << c.what;
        // Owner rights are given back on each pass, so every temporary folder can be removed.
        std::filesystem::permissions(db_folder, std::filesystem::perms::owner_all);
    }
}

// Dropping a table, an index and another table and then reopening must make just those objects
// again and keep the rows of the others.
TEST_F(StoreTest, MissingTablesAreMadeOnOpenAndStoredRowsStay) {
    ASSERT_EQ(db_.AddProfile({0, L"kept", 0}), 1);
    db_.InsertDefaultConfig();
    ASSERT_EQ(db_.Execute("DROP TABLE t_macro_data; DROP INDEX keylightindex; "
                          "DROP TABLE t_musiclayer_data"),
              0);
    ASSERT_TRUE(db_.Close());
    // The number of default settings rows that InsertDefaultConfig writes.
    const int settings = 9;

    ConfigDatabase db;
    ASSERT_TRUE(db.OpenDatabase(folder_.Wide(), kDatabaseName));
    EXPECT_EQ(db.State(), DatabaseState::kCompleted);
    // The added objects are listed in creation order, each index right after its table, like the
    // first-run order.
    EXPECT_EQ(db.AddedSchemaObjects(),
              (std::vector<std::string>{"keylightindex", "t_macro_data", "macroidindex",
                                        "t_musiclayer_data", "musiclayerindex"}));
    // The remade tables are new and empty, so their first ids are 1.
    EXPECT_EQ(db.AddMacro(L"m"), 1);
    EXPECT_EQ(db.AddMusicLayer(L"music"), 1);
    EXPECT_TRUE(HasTable(db, "keylightindex"));
    std::vector<ProfileInfo> profiles;
    ASSERT_EQ(db.ListProfiles(profiles), 1);
    EXPECT_EQ(profiles[0].name, L"kept");
    EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM t_config_data"), settings);
    ASSERT_TRUE(db.Close());

    ConfigDatabase whole_again;
    ASSERT_TRUE(whole_again.OpenDatabase(folder_.Wide(), kDatabaseName));
    // A fourth open finds the schema whole, reports kOpened and adds nothing.
    EXPECT_EQ(whole_again.State(), DatabaseState::kOpened);
    EXPECT_TRUE(whole_again.AddedSchemaObjects().empty());
}

// Stores written before a rename reached the keys: each key that plays a macro takes the
// macro's name once, at open; keys of other kinds and of macros that are gone stay as they are.
TEST_F(StoreTest, KeysOfARenamedMacroTakeItsNameAtOpen) {
    const int macro = db_.AddMacro(L"Macro 0");
    // The name is changed straight in SQL, so the keys saved below still carry the old name, as a
    // store written before the rename would.
    ASSERT_EQ(db_.Execute("UPDATE t_macro_data SET name = 'Jump'"), 0);
    const struct {
        int key_code;
        int macro_type;
        int macro_value;
        const wchar_t* desc;
    } rows[] = {
        {0x3A, 3, macro, L"Macro 0"}, {0x3B, 3, macro + 1, L"gone"}, {0x3C, 2, macro, L"Macro 0"}};
    for (const auto& row : rows) {
        KeyAssignment key;
        key.profile = 1;
        key.key_code = row.key_code;
        key.macro_type = row.macro_type;
        key.macro_value = row.macro_value;
        key.macro_desc = row.desc;
        ASSERT_GT(db_.SaveKeyAssignment(key), 0);
    }
    ASSERT_TRUE(db_.Close());

    ConfigDatabase db;
    ASSERT_TRUE(db.OpenDatabase(folder_.Wide(), kDatabaseName));
    EXPECT_TRUE(db.MacroNamesAligned());
    std::vector<KeyAssignment> read;
    // The checks below rely on the rows being listed in the order they were saved.
    ASSERT_EQ(db.ListKeyAssignments(1, 0, read), 3);
    EXPECT_EQ(read[0].macro_desc, L"Jump");
    EXPECT_EQ(read[1].macro_desc, L"gone");
    EXPECT_EQ(read[2].macro_desc, L"Macro 0");
}

TEST_F(StoreTest, TableOfOtherShapeIsLeftAsItIs) {
    // A table the program did not make stays: adding columns or rebuilding it could lose rows.
    ASSERT_EQ(db_.Execute("DROP TABLE t_profile_data; CREATE TABLE t_profile_data(x TEXT); "
                          "INSERT INTO t_profile_data VALUES ('theirs')"),
              0);
    ASSERT_TRUE(db_.Close());
    ConfigDatabase db;
    ASSERT_TRUE(db.OpenDatabase(folder_.Wide(), kDatabaseName));
    EXPECT_EQ(db.State(), DatabaseState::kOpened);
    // The foreign table is reported but not rebuilt, and its row stays.
    EXPECT_EQ(db.MismatchedTables(), std::vector<std::string>{"t_profile_data"});
    EXPECT_EQ(QueryTexts(db, "SELECT x FROM t_profile_data"), std::vector<std::string>{"theirs"});
    ASSERT_TRUE(db.Close());

    // A renamed column (what a damaged page of the schema can leave) and a column added at
    // the end (harmless: inserts name their columns, readers read the leading ones).
    ConfigDatabase raw;
    ASSERT_TRUE(raw.OpenDatabase(folder_.Wide(), kDatabaseName));
    // A renamed column and a column added at the end are made through the store's own Execute,
    // then the store is closed so the next open checks them.
    ASSERT_EQ(raw.Execute("ALTER TABLE t_musiclayer_data RENAME COLUMN backb_right TO bright; "
                          "ALTER TABLE t_macro_data ADD COLUMN note TEXT"),
              0);
    ASSERT_TRUE(raw.Close());
    ConfigDatabase again;
    ASSERT_TRUE(again.OpenDatabase(folder_.Wide(), kDatabaseName));
    // Only the renamed column makes a table mismatched; a column added at the end does not.
    EXPECT_EQ(again.MismatchedTables(),
              (std::vector<std::string>{"t_profile_data", "t_musiclayer_data"}));
    // Inserts still work in the table with the extra column, and 1 is the first id since the
    // fixture's store has no macros.
    EXPECT_EQ(again.AddMacro(L"m"), 1);
}

TEST_F(StoreTest, DefaultSettingsAreAddedOnlyWhereMissing) {
    // Profile loading finds no profile at every start when the profile table cannot be used;
    // the defaults must not pile up.
    db_.InsertDefaultConfig();
    // Changes one setting and deletes another, so the next calls must restore only the missing key
    // and keep the user's value.
    ASSERT_TRUE(db_.SetConfigValue(L"disable_win", L"1"));
    ASSERT_EQ(db_.Execute("DELETE FROM t_config_data WHERE key = 'lightmode'"), 0);
    db_.InsertDefaultConfig();
    db_.InsertDefaultConfig();
    // Nine rows with nine distinct keys show that repeated calls add no duplicates.
    EXPECT_EQ(QueryInt(db_, "SELECT count(*) FROM t_config_data"), 9);
    EXPECT_EQ(QueryInt(db_, "SELECT count(DISTINCT key) FROM t_config_data"), 9);
    std::wstring value;
    ASSERT_TRUE(db_.GetConfigValue(L"disable_win", value));
    EXPECT_EQ(value, L"1");
    ASSERT_TRUE(db_.GetConfigValue(L"lightmode", value));
    // The deleted setting is back with the default value the store writes for it.
    EXPECT_EQ(value, L"1");
}

// A reset empties every table and the id counters, so the next profile gets id 1 again.
TEST_F(StoreTest, FactoryResetEmptiesEveryTableAndRestartsIds) {
    db_.InsertDefaultConfig();
    ASSERT_EQ(db_.AddProfile({0, L"a", 0}), 1);
    ASSERT_EQ(db_.AddProfile({0, L"b", 0}), 2);
    ASSERT_GT(db_.SaveKeyAssignment({0, 1, 0, 4, 0, L"", 2, 5, 0, 0, L"A"}), 0);
    ASSERT_GT(db_.AddKeyAction(L"site", L"", 9), 0);
    ASSERT_GT(db_.AddLightSetting({0, 1, L"Static", 1, 100, 2, 0, 0, 0, 0xFF, 0, 0, 1}), 0);
    ASSERT_EQ(db_.AddKeyColours({{0, 1, 0, 4, 0xFF}}), 1);
    ASSERT_GT(db_.AddMacro(L"m"), 0);
    db_.AddMacroEvents({{0, 1, 2, 0, 4, 10, L"A"}});
    ASSERT_GT(db_.AddMusicLayer(L"music"), 0);
    // The backup is removed first so the test can show that the reset does not make a new one.
    std::filesystem::remove(BackupFile());

    db_.ResetDatabase(folder_.Wide(), kDatabaseName);
    EXPECT_TRUE(db_.IsOpened());
    for (const char* table : {"t_config_data", "t_profile_data", "t_key_macro_data",
                              "t_key_otherdata", "t_light_data", "t_key_light_data", "t_macro_data",
                              "t_macrorecord", "t_musiclayer_data", "sqlite_sequence"}) {
        EXPECT_EQ(QueryInt(db_, (std::string("SELECT count(*) FROM ") + table).c_str()), 0)
            << table;
    }
    EXPECT_EQ(db_.AddProfile({0, L"again", 0}), 1);
    EXPECT_FALSE(std::filesystem::exists(BackupFile()));  // a reset makes no backup
}

// A restore writes its defaults in the wipe's transaction: the store is never seen empty, and
// a refill that fails part way leaves everything as it was.
TEST_F(StoreTest, FactoryResetWritesItsContentsAllOrNothing) {
    // Three profiles and two light settings, with light mode 6 named as the active one.
    FactoryContents contents;
    contents.profile_names = {L"P 1", L"P 2", L"P 3"};
    contents.light_settings = {{0, 1, L"Static", 1, 100, 2, 0, 0, 0, 0xFF, 0x33, 71, 0},
                               {0, 1, L"Wave", 6, 100, 2, 0, 0, 0, 0xFF, 0x37, 76, 0}};
    contents.active_light_mode = 6;

    ASSERT_TRUE(db_.ResetDatabase(folder_.Wide(), kDatabaseName, contents));
    std::vector<ProfileInfo> profiles;
    ASSERT_EQ(db_.ListProfiles(profiles), 3);
    EXPECT_EQ(profiles[0].profile, 1);
    EXPECT_EQ(profiles[2].name, L"P 3");
    // The reset makes the first profile current and takes the active light mode from the contents.
    EXPECT_EQ(db_.GetCurrentProfile(), 1);
    EXPECT_EQ(db_.GetActiveLightMode(), 6);
    // Exactly one of the written light rows is marked active.
    EXPECT_EQ(QueryInt(db_, "SELECT count(*) FROM t_light_data WHERE status = 1"), 1);
    std::wstring value;
    EXPECT_TRUE(db_.GetConfigValue(L"disable_win", value));
    const int config_rows = QueryInt(db_, "SELECT count(*) FROM t_config_data");

    // A macro added after the reset shows whether the failed reset below wiped anything.
    ASSERT_GT(db_.AddMacro(L"kept"), 0);
    // The light rows are refused, so the refill fails after the wipe and the profiles.
    ASSERT_EQ(db_.Execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON t_light_data "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              0);
    // The failed reset returns false and its transaction is undone as a whole.
    EXPECT_FALSE(db_.DeleteAllData(contents));
    EXPECT_EQ(QueryInt(db_, "SELECT count(*) FROM t_macro_data"), 1);
    EXPECT_EQ(QueryInt(db_, "SELECT count(*) FROM t_profile_data"), 3);
    EXPECT_EQ(QueryInt(db_, "SELECT count(*) FROM t_light_data"), 2);
    // The settings table keeps the row count it had after the first reset.
    EXPECT_EQ(QueryInt(db_, "SELECT count(*) FROM t_config_data"), config_rows);
    EXPECT_EQ(db_.GetActiveLightMode(), 6);
}

// A reset with no file creates the store, opens it and makes no backup.
TEST(ConfigDatabaseFiles, FactoryResetWithoutAFileCreatesIt) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "db");
    ConfigDatabase db;
    db.ResetDatabase(folder.Wide(), kDatabaseName);
    EXPECT_TRUE(db.IsOpened());
    EXPECT_EQ(db.AddProfile({0, L"p", 0}), 1);
    EXPECT_TRUE(std::filesystem::exists(folder.File("db/kb_data_data_v5.db")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("db/data_bak.db")));
}

}  // namespace
}  // namespace keyloom::store_test
