/*
 * Tests the steps a start takes before any window opens: settling the language and storing it in
 * the settings file, creating the database folder, checking the keyboard's vendor and product ids,
 * carrying paths whose bytes are not UTF-8, and opening the database under an instance lock. Each
 * store test builds a throwaway home with Home, which points HOME and XDG_CONFIG_HOME into a
 * temporary folder and puts them back when destroyed. The test may then damage that home and run
 * Start, which calls LocateDataFolder, RunWindowlessStartup, TakeInstanceLock and
 * OpenStartupDatabase in that order. Snapshots from Rows and ReadBytes, taken before and after,
 * show whether a failed or partial start changed any stored row. Messages are checked for the
 * phrases they contain, not for their whole text.
 */
#include "app/windowless_startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/store_startup.h"
#include "localization/load_text.h"
#include "platform/fs_path.h"
#include "store/config_database.h"
#include "tests/support/temp_folder.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

TEST(WindowlessStartup, SettlesAndStoresTheLanguage) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        int lcid;
        std::string stored_after;
    };
    // No stored file gives 1033, and so does a non-numeric value. A stored 1031 is kept as it is
    // even though the case calls it unknown, so an unfamiliar LCID is not replaced.
    const Case cases[] = {
        {"first start", std::nullopt, 1033, "[Settings]\nLCID=1033\n"},
        {"French", "[Settings]\nLCID=1036\n", 1036, "[Settings]\nLCID=1036\n"},
        {"letters", "[Settings]\nLCID=abc\n", 1033, "[Settings]\nLCID=1033\n"},
        {"unknown language", "[Settings]\nLCID=1031\n", 1031, "[Settings]\nLCID=1031\n"},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        const auto settings_file = temp.path() / "Varnel V21 Driver.ini";
        // The file is written only when a case stores text, so the first-start case begins with no
        // settings file at all.
        if (c.stored) {
            std::ofstream(settings_file, std::ios::binary) << *c.stored;
        }
        // No case expects 2052, so the check on CurrentLcid below passes only if the start itself
        // set the global.
        CurrentLcid = 2052;
        const auto result =
            RunWindowlessStartup(SettingsFile(settings_file), FromFsPath(temp.path()) + L"/data/");
        EXPECT_EQ(result.lcid, c.lcid) << c.what;
        EXPECT_EQ(CurrentLcid.load(), c.lcid) << c.what;
        EXPECT_TRUE(result.lcid_written) << c.what;
        // The file always ends up as a single [Settings] section, which shows the settled value is
        // written back even when it matches what was stored.
        EXPECT_EQ(ReadBytes(settings_file), c.stored_after) << c.what;
    }
}

TEST(WindowlessStartup, UnusableStoreGivesChineseAndWritesNothing) {
    TempFolder temp;
    const auto settings_file = temp.path() / "Varnel V21 Driver.ini";
    // A folder at the settings path can be neither read nor written as a file. The start then
    // reports 2052 both as stored and as current, and leaves the folder in place.
    std::filesystem::create_directory(settings_file);
    const auto result =
        RunWindowlessStartup(SettingsFile(settings_file), FromFsPath(temp.path()) + L"/");
    EXPECT_EQ(result.stored_lcid, 2052);
    EXPECT_EQ(result.lcid, 2052);
    EXPECT_EQ(CurrentLcid.load(), 2052);
    EXPECT_FALSE(result.lcid_written);
    EXPECT_TRUE(std::filesystem::is_directory(settings_file));
}

TEST(WindowlessStartup, CreatesTheDatabaseFolderWithEveryParent) {
    TempFolder temp;
    // The data path holds non-ASCII letters and two levels that do not exist yet. The database
    // folder is the data path plus db/, and the whole chain is created.
    const std::wstring data = FromFsPath(temp.path()) + L"/Документы/Ostrel X9 Driver Files/";
    const auto result = RunWindowlessStartup(SettingsFile(temp.path() / "s.ini"), data);
    EXPECT_EQ(result.database_folder, data + L"db/");
    EXPECT_TRUE(result.database_folder_ready);
    EXPECT_TRUE(std::filesystem::is_directory(ToFsPath(data + L"db")));
}

TEST(WindowlessStartup, UnwritableDataFolderIsReportedNotFatal) {
    TempFolder temp;
    // A regular file named blocked stands where the data folder should be, so blocked/db cannot be
    // created. The start still settles a language, 1033 with no settings file, instead of
    // stopping.
    std::ofstream(temp.path() / "blocked") << "a file, not a folder";
    const auto result = RunWindowlessStartup(SettingsFile(temp.path() / "s.ini"),
                                             FromFsPath(temp.path()) + L"/blocked/");
    EXPECT_FALSE(result.database_folder_ready);
    EXPECT_EQ(result.lcid, 1033);
}

TEST(WindowlessStartup, ReadOnlySettingsFileIsLeftAsItIs) {
    TempFolder temp;
    const auto settings_file = temp.path() / "Varnel V21 Driver.ini";
    WriteBytes(settings_file, "[Settings]\nLCID=abc\n");
    // No write bit for anyone, so the rewrite of "abc" to 1033 has to fail.
    const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(settings_file, read_only);
    const auto result =
        RunWindowlessStartup(SettingsFile(settings_file), FromFsPath(temp.path()) + L"/");
    EXPECT_EQ(result.lcid, 1033);
    EXPECT_FALSE(result.lcid_written);  // the program says "could not be stored"
    EXPECT_EQ(ReadBytes(settings_file), "[Settings]\nLCID=abc\n");
    // The permissions are compared too, so the start may not make the file writable to store the
    // language.
    EXPECT_EQ(fs::status(settings_file).permissions(), read_only);
}

TEST(WindowlessStartup, WrongKeyboardIdentityIsSaidAsOneThing) {
    struct Case {
        const char* ini;
        std::string said;  // empty: nothing wrong
    };
    // Spaces around the key and value, a 0x prefix and lowercase hex are all accepted. Five
    // digits, an empty value and a non-hex digit are rejected. An id of 0 parses but is refused as
    // no keyboard.
    const Case cases[] = {
        {"[TEXT]\nVID =3412\nPID =7A21\n", ""},
        {"[TEXT]\nVID = 0x3412 \nPID =7a21\n", ""},
        {"[TEXT]\nPID =7A21\n", "config.ini: VID in [TEXT] is missing"},
        {"[TEXT]\nVID =34G2\nPID =7A21\n", "VID in [TEXT] is \"34G2\", which is not a hexadecimal"},
        {"[TEXT]\nVID =3412\nPID =17A21\n", "PID in [TEXT] is \"17A21\", which is not"},
        {"[TEXT]\nVID =\nPID =0000\n", "VID in [TEXT] is \"\", which is not"},
        {"[TEXT]\nVID =0000\nPID =7A21\n", "no keyboard has the id 0"},
    };
    for (const Case& c : cases) {
        const std::string said = WideToUtf8(DeviceIdentityProblem(IniFile::Parse(c.ini)));
        // An empty expectation means DeviceIdentityProblem must return an empty string. Otherwise
        // the expected text only has to appear somewhere in the message.
        if (c.said.empty()) {
            EXPECT_EQ(said, "") << c.ini;
        } else {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
    }
    // Both wrong: both named, in one message.
    const std::string both =
        WideToUtf8(DeviceIdentityProblem(IniFile::Parse("[TEXT]\nVID =x\nPID =0\n")));
    EXPECT_NE(both.find("VID"), std::string::npos);
    EXPECT_NE(both.find("PID"), std::string::npos);
}

// Paths whose bytes are not valid UTF-8 must round-trip unchanged through the wide form, both back
// to bytes and through std::filesystem::path. Only PathForDisplay may alter them.
TEST(PathConversion, BytesThatAreNotUtf8TravelUnchangedAndShowAsReplacement) {
    const std::string cases[] = {
        "/home/andr\xE9/Documents",                              // Latin-1
        "/home/\xE7\x94\xA8\xE6\x88\xB7",                        // valid UTF-8 stays characters
        "/tmp/\xC0\xAF/\xED\xA0\x80/\xF4\x90\x80\x80/\xE2\x82",  // overlong, surrogate, too big,
                                                                 // cut
        "/tmp/\x80\xFF\xFE",
    };
    for (const std::string& bytes : cases) {
        const std::wstring wide = WideFromNativePath(bytes);
        EXPECT_EQ(NativePathFromWide(wide), bytes);
        EXPECT_EQ(ToFsPath(wide).native(), bytes);
        EXPECT_EQ(FromFsPath(fs::path(bytes)), wide);
        const std::string shown = PathForDisplay(wide);
        EXPECT_EQ(Utf8ToWide(shown), WideFromNativePath(shown)) << "shown text is valid UTF-8";
    }
    // A valid three-byte sequence becomes a single wide character rather than three escaped bytes.
    EXPECT_EQ(WideFromNativePath("/home/\xE7\x94\xA8"), L"/home/\x7528");
    // The byte that is not UTF-8 is shown as EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_EQ(PathForDisplay(WideFromNativePath("andr\xE9")), "andr\xEF\xBF\xBD");
}

// A home folder for one start: HOME and XDG_CONFIG_HOME point into it for the test's length.
class Home {
public:
    // Creates <temp>/<name>/.config and points HOME and XDG_CONFIG_HOME at it, so the data folder
    // lookup and the settings path both land inside the temporary folder.
    explicit Home(const std::string& name = "home") {
        path_ = temp_.path() / name;
        fs::create_directories(path_ / ".config");
        Set("HOME", path_.native());
        Set("XDG_CONFIG_HOME", (path_ / ".config").native());
    }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;
    // Puts back every variable recorded by Set. A variable that had no value before is removed
    // again rather than set to empty.
    ~Home() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    // Records the earlier value, or its absence, before overwriting it. Tests also call this
    // directly for further variables such as XDG_RUNTIME_DIR.
    void Set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());  // NOLINT(concurrency-mt-unsafe)
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    const fs::path& path() const { return path_; }
    // The data folder the locator is expected to choose under this home's Documents. DatabaseFile
    // and BackupFile below are the files the start is expected to use inside its db folder.
    fs::path Data() const { return path_ / "Documents" / "Ostrel X9 Driver Files"; }
    fs::path DatabaseFile() const { return Data() / "db" / "kb_data_data_v5.db"; }
    fs::path BackupFile() const { return Data() / "db" / "data_bak.db"; }

private:
    TempFolder temp_;
    fs::path path_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Owns the instance lock, so the tests can still check its state after Start returns.
struct Started {
    DataFolderLocation location;
    WindowlessStartupResult windowless;
    std::unique_ptr<InstanceLock> lock;
    StoreStartup store;
    std::string message;  // store.message as UTF-8
};

// The start-up's steps up to the database, in the program's order.
Started Start(const Home& home, ConfigDatabase& database) {
    Started started;
    // The located folder feeds both the windowless step and the lock. The database is opened only
    // after the lock is taken.
    started.location = LocateDataFolder();
    started.windowless = RunWindowlessStartup(
        SettingsFile(home.path() / ".config" / "Varnel V21 Driver.ini"), started.location);
    started.lock = TakeInstanceLock(started.location, L"Ostrel X9 Driver");
    started.store = OpenStartupDatabase(database, started.location);
    started.message = WideToUtf8(started.store.message);
    return started;
}

// Every row of every table, as text; empty when the file cannot be read as a database.
std::string Rows(const fs::path& file) {
    SQLiteDB db;
    // Opened read-only, so taking a snapshot cannot change the file it is later compared with.
    if (!db.Open(file.c_str(), {}, kSqliteOpenReadOnly)) {
        return {};
    }
    std::string rows;
    std::vector<std::string> tables;
    SQLiteStatement list;
    // Tables are listed in name order, so two snapshots of the same content produce the same text.
    db.Prepare(list, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    // 100 is SQLite's result for a row being ready. The loop ends at the first other result.
    while (list.Step() == 100) {
        tables.emplace_back(list.GetColumnText(0));
    }
    for (const std::string& table : tables) {
        SQLiteStatement query;
        db.Prepare(query, ("SELECT * FROM " + table).c_str());
        while (query.Step() == 100) {
            rows += table + ":";
            // Columns are read until GetColumnText returns null, which marks the end of the row.
            for (int column = 0; query.GetColumnText(column) != nullptr; ++column) {
                rows += std::string(" ") + query.GetColumnText(column);
            }
            rows += "\n";
        }
    }
    return rows;
}

// Makes a database of the program's own with a profile and a macro in it.
void MakeStoredDatabase(const fs::path& data) {
    fs::create_directories(data / "db");
    ConfigDatabase db;
    ASSERT_TRUE(db.OpenDatabase(FromFsPath(data) + L"/", kDatabaseName));
    // The first profile must get id 1, and the 100 long-named macros make the file span many
    // pages. The truncation case and the macro id 101 expected later both rely on this.
    ASSERT_EQ(db.AddProfile({0, L"mine", 1}), 1);
    db.InsertDefaultConfig();
    for (int i = 0; i < 100; ++i) {
        ASSERT_GT(db.AddMacro(L"a macro whose name fills the pages " + std::to_wstring(i)), 0);
    }
}

std::string List(const fs::path& folder) {
    std::string names;
    std::error_code ignored;
    // Errors are ignored, so a missing folder gives empty text; the result is only printed when an
    // assertion fails.
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        names += entry.path().filename().string() + " (" +
                 std::to_string(entry.is_regular_file() ? entry.file_size() : 0) + ") ";
    }
    return names;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(StoreStartup, DamagedHomesAreReportedAndNoStoredRowChanges) {
    // No write bit. The read-only folder case adds owner_exec so the folder can still be entered.
    const auto read_only = fs::perms::owner_read | fs::perms::group_read;
    struct Case {
        const char* what;
        std::function<void(const Home&)> damage;
        bool usable;
        std::vector<std::string> said;  // parts of the message (or, when usable, of the note)
        bool file_unchanged;            // byte for byte; otherwise every earlier row is kept
    };
    const Case cases[] = {
        {"fresh home", [](const Home&) {}, true, {}, false},
        {"tables missing",
         [](const Home& home) {
             MakeStoredDatabase(home.Data());
             SQLiteDB db;
             ASSERT_TRUE(db.Open(home.DatabaseFile().c_str(), {}, kSqliteOpenExisting));
             // Three tables are dropped but the note counts six, because SQLite drops a table's
             // indexes along with it.
             ASSERT_EQ(db.Execute("DROP TABLE t_macrorecord; DROP TABLE t_key_light_data; "
                                  "DROP TABLE t_musiclayer_data"),
                       0);
         },
         true,
         {"lacked 6 tables or indexes"},
         false},
        {"random bytes",
         [](const Home& home) {
             fs::create_directories(home.Data() / "db");
             // 6000 bytes of one repeated value, which SQLite cannot open as a database.
             WriteBytes(home.DatabaseFile(), std::string(6000, '\x5a'));
         },
         false,
         {"is damaged", "There is no usable copy of it", "nothing you change will be kept"},
         true},
        {"truncated, backup kept",
         [](const Home& home) {
             MakeStoredDatabase(home.Data());
             const std::string whole = ReadBytes(home.DatabaseFile());
             // Keeps only the first third of the file, so its later pages are lost.
             WriteBytes(home.DatabaseFile(), whole.substr(0, whole.size() / 3));
         },
         false,
         {"is damaged", "A copy made at an earlier start is "},
         true},
        {"read-only file",
         [&](const Home& home) {
             MakeStoredDatabase(home.Data());
             fs::permissions(home.DatabaseFile(), read_only);
         },
         false,
         {"cannot be written"},
         true},
        {"read-only folder",
         [&](const Home& home) {
             MakeStoredDatabase(home.Data());
             fs::permissions(home.Data() / "db", read_only | fs::perms::owner_exec);
         },
         false,
         {"cannot be written"},
         true},
        {"dangling Documents",
         [](const Home& home) {
             // The link points to a path that does not exist, so the data folder cannot be reached
             // and no database file is there to compare.
             fs::create_directory_symlink(home.path() / ".." / "unmounted" / "Documents",
                                          home.path() / "Documents");
         },
         false,
         {"cannot be reached", "is the drive connected?", "No database was opened or created"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Home home;
        c.damage(home);
        // Snapshots are taken only when the damage left a database file behind.
        const bool had_file = fs::exists(home.DatabaseFile());
        const std::string bytes_before = had_file ? ReadBytes(home.DatabaseFile()) : "";
        const std::string rows_before = had_file ? Rows(home.DatabaseFile()) : "";

        ConfigDatabase database;
        const Started started = Start(home, database);
        // An unusable start must leave the file byte for byte. A usable one may add the tables it
        // lacked, so only the earlier rows are compared.
        if (c.file_unchanged) {
            EXPECT_EQ(ReadBytes(home.DatabaseFile()), bytes_before);
        } else if (had_file) {
            EXPECT_EQ(Rows(home.DatabaseFile()), rows_before);
        }
        EXPECT_EQ(started.store.usable, c.usable);
        EXPECT_EQ(database.IsOpen(), c.usable);
        // The lock is held in every case, even when the database is unusable or the folder is
        // unreachable.
        EXPECT_EQ(started.lock->GetState(), InstanceLock::State::kHeld);
        const std::string said = c.usable ? WideToUtf8(started.store.note) : started.message;
        for (const std::string& part : c.said) {
            EXPECT_TRUE(Contains(said, part)) << "\"" << part << "\" not in: " << said;
        }
        if (c.usable) {
            EXPECT_TRUE(started.message.empty()) << started.message;
            // Id 1 needs t_musiclayer_data, which the tables-missing case dropped, so the start
            // must have recreated it.
            EXPECT_EQ(database.AddMusicLayer(L"music"), 1);  // every table is there
        } else if (started.location.reachable) {
            // The message names the file the user must look at.
            EXPECT_TRUE(Contains(started.message, home.DatabaseFile().string())) << started.message;
        }
        std::error_code ignored;
        // Gives write access back so the temporary folder can be removed. The error is ignored
        // because db may not exist.
        fs::permissions(home.Data() / "db", fs::perms::owner_all, ignored);
    }
}

TEST(StoreStartup, TableOfAnotherShapeIsNamedWithWhatCannotBeStored) {
    Home home;
    MakeStoredDatabase(home.Data());
    {
        SQLiteDB db;
        ASSERT_TRUE(db.Open(home.DatabaseFile().c_str(), {}, kSqliteOpenExisting));
        // After the rename, the table no longer has the columns the program expects.
        ASSERT_EQ(db.Execute("ALTER TABLE t_musiclayer_data RENAME COLUMN foremode TO mode"), 0);
    }
    const std::string rows_before = Rows(home.DatabaseFile());
    ConfigDatabase database;
    const Started started = Start(home, database);
    EXPECT_TRUE(started.store.usable);
    EXPECT_TRUE(Contains(started.message, home.DatabaseFile().string() +
                                              " the table t_musiclayer_data does not have the "
                                              "columns Keyloom uses and was left as it is, so "
                                              "music settings cannot be stored."))
        << started.message;
    // The mismatched table is reported and left alone rather than rebuilt, so every row survives.
    EXPECT_EQ(Rows(home.DatabaseFile()), rows_before);
    // Id 101 follows the 100 stored macros, so the rest of the database opened normally.
    EXPECT_EQ(database.AddMacro(L"the rest works"), 101);
}

TEST(StoreStartup, DanglingDocumentsMakeNoSecondDatabase) {
    // Documents found by its usual name, and Documents named in the user's folder settings.
    for (const bool named_in_user_dirs : {false, true}) {
        SCOPED_TRACE(named_in_user_dirs ? "user-dirs.dirs" : "~/Documents");
        Home home;
        const fs::path link = home.path() / (named_in_user_dirs ? "Dokumente" : "Documents");
        // An absolute target that cannot exist, so the link dangles wherever the test runs.
        fs::create_directory_symlink("/nonexistent-drive/Documents", link);
        if (named_in_user_dirs) {
            // Names Dokumente through $HOME, so the locator must follow the user's folder settings
            // rather than look for ~/Documents.
            WriteBytes(home.path() / ".config" / "user-dirs.dirs",
                       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        }
        ConfigDatabase database;
        const Started started = Start(home, database);
        EXPECT_FALSE(started.location.reachable);
        EXPECT_FALSE(started.windowless.data_folder_reachable);
        EXPECT_FALSE(started.windowless.database_folder_ready);
        EXPECT_FALSE(started.store.usable);
        // The message names the unreachable folder by the link's own path, with a trailing slash.
        EXPECT_TRUE(Contains(started.message, link.string() + "/")) << started.message;
        // Nothing in the home folder but what was there and the settings file.
        for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
            EXPECT_FALSE(Contains(entry.path().string(), "Ostrel X9 Driver Files")) << entry.path();
        }
        EXPECT_FALSE(fs::exists("/nonexistent-drive"));
    }
}

TEST(StoreStartup, HomeNamedInAnotherEncodingKeepsItsBytes) {
    // The home's name holds a byte that is not valid UTF-8. The database, the lock and the located
    // folder must all keep those raw bytes.
    Home home("andr\xE9");
    fs::create_directories(home.path() / "Documents");
    ConfigDatabase database;
    const Started started = Start(home, database);
    ASSERT_TRUE(started.store.usable) << started.message;
    EXPECT_TRUE(fs::exists(home.DatabaseFile()));
    EXPECT_EQ(database.DatabasePath(), home.DatabaseFile().native());
    EXPECT_EQ(started.lock->LockFile(), home.Data() / "db" / "kb_data.lock");
    // Nothing was made in a look-alike folder with U+FFFD in its name.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(home.path().parent_path()), fs::directory_iterator()),
        1);
    EXPECT_TRUE(Contains(PathForDisplay(started.location.folder), "andr\xEF\xBF\xBD"));
}

TEST(StoreStartup, TwoStartsOnOneDataFolderExcludeEachOtherWhateverTheirRuntimeFolder) {
    Home home;
    fs::create_directories(home.path() / "Documents");
    // The first lock is taken while a runtime folder is set.
    home.Set("XDG_RUNTIME_DIR", home.path().native());
    const DataFolderLocation location = LocateDataFolder();
    const auto first = TakeInstanceLock(location, L"Ostrel X9 Driver");
    ASSERT_EQ(first->GetState(), InstanceLock::State::kHeld);
    // The lock file sits beside the database rather than in the runtime folder, which is why the
    // start below, made without a runtime folder, finds the same file.
    EXPECT_EQ(first->LockFile(), home.Data() / "db" / "kb_data.lock");

    // A start from su, sudo -u or cron: no runtime folder, the same database.
    ::unsetenv("XDG_RUNTIME_DIR");
    const auto second = TakeInstanceLock(LocateDataFolder(), L"Ostrel X9 Driver");
    // AlreadyExists shows the second start sees the first one's lock instead of taking its own.
    EXPECT_TRUE(second->AlreadyExists());
    EXPECT_EQ(second->LockFile(), first->LockFile());
}

TEST(StoreStartup, BusyDatabaseIsReportedAfterAWait) {
    Home home;
    MakeStoredDatabase(home.Data());
    const std::string before = ReadBytes(home.DatabaseFile());
    SQLiteDB other;
    ASSERT_TRUE(other.Open(home.DatabaseFile().c_str(), {}, kSqliteOpenExisting));
    // An exclusive transaction on another connection keeps the start from reading or writing the
    // database.
    ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE"), 0);
    ConfigDatabase database;
    const Started started = Start(home, database);
    EXPECT_FALSE(started.store.usable);
    EXPECT_EQ(started.store.state, DatabaseState::kBusy);
    EXPECT_TRUE(Contains(started.message, "locked by another program")) << started.message;
    EXPECT_TRUE(Contains(started.message, "A copy made at an earlier start is "))
        << started.message;
    // The other connection is closed before comparing, and the exclusive transaction changed no
    // byte.
    other.Close();
    EXPECT_EQ(ReadBytes(home.DatabaseFile()), before);
}

TEST(StoreStartup, FullDiskFailsWholeAndALaterStartCompletesDatabaseAndBackup) {
    Home home;
    const fs::path mount_point = home.path() / "Documents";
    fs::create_directories(mount_point);
    // A 256 KiB tmpfs on Documents gives a disk that really fills up. Mounting needs privileges,
    // hence the skip when it fails.
    const std::string mount =
        "mount -t tmpfs -o size=256k tmpfs '" + mount_point.string() + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0) {  // NOLINT(concurrency-mt-unsafe)
        GTEST_SKIP() << "this machine does not allow mounting a small tmpfs";
    }
    // The destructor runs on every way out of the test, including a failed ASSERT, so the mount is
    // always removed.
    struct Unmount {
        std::string command;
        ~Unmount() { static_cast<void>(std::system(command.c_str())); }  // NOLINT
    } unmount{"umount '" + mount_point.string() + "'"};
    // Fill the disk all but a little.
    {
        std::ofstream filler(mount_point / "filler", std::ios::binary);
        // 240 KiB of filler leaves too little room for the database, so the first start must fail
        // as a whole.
        filler << std::string(240 * 1024, 'f');
    }
    {
        ConfigDatabase database;
        const Started started = Start(home, database);
        EXPECT_FALSE(started.store.usable);
        EXPECT_TRUE(Contains(started.message, "is the disk full")) << started.message;
    }
    // Room for the database but not for its copy: the copy fails whole and is tried again.
    {
        std::ofstream filler(mount_point / "filler", std::ios::binary | std::ios::trunc);
        // Shrinking the filler to 120 KiB leaves room for the database but not for its copy.
        filler << std::string(120 * 1024, 'f');
    }
    {
        ConfigDatabase database;
        const Started started = Start(home, database);
        ASSERT_TRUE(started.store.usable) << started.message << " " << List(home.Data() / "db");
        EXPECT_EQ(database.AddMacro(L"m"), 1);
        // The copy fails as a whole. The loop below shows it left no partial backup or temporary
        // file next to the database.
        EXPECT_EQ(database.Backup(), BackupState::kFailed);
        EXPECT_TRUE(Contains(WideToUtf8(started.store.note), "could not be written"));
        // No half-written backup and no temporary file beside it.
        for (const auto& entry : fs::directory_iterator(home.Data() / "db")) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "kb_data_data_v5.db" || name == "kb_data.lock") << name;
        }
    }
    // With the filler gone, a third start must open the existing database, still holding macro 1
    // from the second start, and make a backup identical to it.
    fs::remove(mount_point / "filler");
    ConfigDatabase database;
    const Started started = Start(home, database);
    ASSERT_TRUE(started.store.usable) << started.message;
    EXPECT_EQ(database.State(), DatabaseState::kOpened);
    EXPECT_EQ(database.Backup(), BackupState::kMade);
    MacroInfo macro;
    EXPECT_TRUE(database.GetMacro(1, macro));
    EXPECT_EQ(ReadBytes(home.BackupFile()), ReadBytes(home.DatabaseFile()));
}

}  // namespace
}  // namespace keyloom
