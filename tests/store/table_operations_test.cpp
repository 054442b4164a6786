/*
 * Checks ConfigDatabase's table operations against the fixture's database db_: settings, profiles,
 * key assignments and actions, light modes, per-key colours, macros with their steps, and music
 * layers. Each test writes through the public methods and then reads back either through them or
 * by counting rows with QueryInt, so what reaches the tables is seen apart from how the class
 * reads it. Several tests drop a table, or add a trigger that RAISEs ABORT, to make one chosen
 * statement fail, and then check that writes made of several statements leave the earlier data
 * whole. The helpers Assignment and Light build records with distinct values, so a column read
 * into the wrong field shows up.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "store/config_database.h"
#include "tests/store/store_fixture.h"

namespace keyloom::store_test {
namespace {

using TableOperations = StoreTest;

// Builds a key assignment of macro_type 2 in which only the key's position, its value and its
// description vary; a macro_value of 0 makes SaveKeyAssignment remove the key's row, as the
// replace test shows.
KeyAssignment Assignment(int profile, int fn_layer, int key_code, int macro_value,
                         const std::wstring& desc = L"A") {
    return {.profile = profile,
            .fn_layer = fn_layer,
            .key_code = key_code,
            .layout_desc = L"",
            .macro_type = 2,
            .macro_value = macro_value,
            .macro_desc = desc};
}

// The values vary with the mode: Light(2) has brightness 12 and reserved 202, so a row read back
// for mode 2 cannot be mistaken for mode 0 or 1. The profile defaults to 1, the one profile the
// light methods read.
LightSetting Light(int mode, int profile = 1) {
    return {.profile = profile,
            .name = L"mode " + std::to_wstring(mode),
            .mode = mode,
            .brightness = 10 + mode,
            .speed = 2,
            .direction = 1,
            .colorful = 1,
            .colorindex = 0,
            .color_value = 0x00FF8040,
            .config_func = 0x1F,
            .reserved = 200 + mode,
            .status = 0};
}

// Settings ----------------------------------------------------------------------------------

TEST_F(TableOperations, DefaultSettingsAreReadAndUpdated) {
    // InsertDefaultConfig writes nine settings, all under profile 1, and the loop reads each one
    // back with its default text.
    db_.InsertDefaultConfig();
    const std::pair<const wchar_t*, const wchar_t*> defaults[] = {
        {L"version", L"1.0.1"}, {L"fn_layer", L"0"},       {L"lightmode", L"1"},
        {L"sleep_light", L"0"}, {L"userlight", L"0"},      {L"disable_gamemode", L"0"},
        {L"disable_win", L"0"}, {L"disable_alttab", L"0"}, {L"disable_altf4", L"0"},
    };
    for (const auto& [key, value] : defaults) {
        std::wstring read;
        EXPECT_TRUE(db_.GetConfigValue(key, read)) << key;
        EXPECT_EQ(read, value) << key;
    }
    EXPECT_EQ(QueryInt(db_, "SELECT count(*) FROM t_config_data WHERE profile = 1"), 9);

    // SetConfigValue changes an existing key here; the next test shows it does not add a missing
    // one.
    EXPECT_TRUE(db_.SetConfigValue(L"disable_win", L"1"));
    std::wstring read;
    EXPECT_TRUE(db_.GetConfigValue(L"disable_win", read));
    EXPECT_EQ(read, L"1");
}

TEST_F(TableOperations, MissingSettingIsNeitherFoundNorCreated) {
    std::wstring value = L"stale";
    // A missing row returns false and leaves the output empty rather than keeping the caller's old
    // text.
    EXPECT_FALSE(db_.GetConfigValue(L"nothing", value));
    EXPECT_EQ(value, L"");
    EXPECT_TRUE(db_.SetConfigValue(L"nothing", L"1"));  // succeeds, changing no row
    EXPECT_FALSE(db_.GetConfigValue(L"nothing", value));
    // The table is still empty, so the successful set was an update that matched no row.
    EXPECT_EQ(QueryInt(db_, "SELECT count(*) FROM t_config_data"), 0);
}

TEST_F(TableOperations, SettingsOfOtherProfilesAreIgnored) {
    ASSERT_EQ(db_.Execute("INSERT INTO t_config_data(profile, key, value) VALUES (2, 'k', 'v')"),
              0);
    std::wstring value;
    // Settings are looked up under profile 1 only, so a row under profile 2 is not found.
    EXPECT_FALSE(db_.GetConfigValue(L"k", value));
}

TEST_F(TableOperations, SettingsTableMissingReadsAsZeroWithoutHarm) {
    ASSERT_EQ(db_.Execute("DROP TABLE t_config_data"), 0);
    std::wstring value;
    // With the table gone the read fails and the output becomes "0", not the empty text that a
    // missing row gives.
    EXPECT_FALSE(db_.GetConfigValue(L"disable_win", value));
    EXPECT_EQ(value, L"0");
    // The failed read leaves the connection usable for other tables.
    EXPECT_EQ(db_.AddProfile({.name = L"still works"}), 1);
}

TEST_F(TableOperations, NullTextColumnsReadAsEmpty) {
    // One Execute runs all three inserts; the macro step row sets only macro_id, so its desc is
    // NULL.
    ASSERT_EQ(db_.Execute("INSERT INTO t_config_data(profile, key, value) VALUES (1, 'k', NULL);"
                          "INSERT INTO t_profile_data(name, status) VALUES (NULL, NULL);"
                          "INSERT INTO t_macrorecord(macro_id) VALUES (3);"),
              0);
    std::wstring value = L"stale";
    EXPECT_TRUE(db_.GetConfigValue(L"k", value));
    EXPECT_EQ(value, L"");
    std::vector<ProfileInfo> profiles;
    // NULL text columns read as empty strings, and the NULL status reads as 0.
    ASSERT_EQ(db_.ListProfiles(profiles), 1);
    EXPECT_EQ(profiles[0].name, L"");
    EXPECT_EQ(profiles[0].status, 0);
    std::vector<MacroEvent> events;
    ASSERT_EQ(db_.ListMacroEvents(3, events), 1);
    EXPECT_EQ(events[0].desc, L"");
}

// Profiles ----------------------------------------------------------------------------------

TEST_F(TableOperations, ProfilesAreAddedRenamedListedAndDeleted) {
    // The record's profile 9 and status 1 are not stored: the id comes from the table and is 1.
    EXPECT_EQ(db_.AddProfile({.profile = 9, .name = L"配置方案 1", .status = 1}), 1);
    EXPECT_EQ(db_.AddProfile({.name = L"Two"}), 2);
    EXPECT_EQ(db_.AddProfile({.name = L"Three"}), 3);
    EXPECT_TRUE(db_.RenameProfile(2, L"Мой профиль"));

    // It starts with five elements, so the result shows that ListProfiles resizes the vector to
    // the row count rather than appending to it.
    std::vector<ProfileInfo> profiles(5);
    ASSERT_EQ(db_.ListProfiles(profiles), 3);
    ASSERT_EQ(profiles.size(), 3U);
    // Only the name is taken from the record; every new profile starts inactive.
    EXPECT_EQ(profiles[0].profile, 1);
    EXPECT_EQ(profiles[0].name, L"配置方案 1");
    EXPECT_EQ(profiles[0].status, 0);
    EXPECT_EQ(profiles[1].name, L"Мой профиль");

    EXPECT_TRUE(db_.DeleteProfile(2));
    EXPECT_TRUE(db_.DeleteProfile(42));  // no such row is still a successful statement
    ASSERT_EQ(db_.ListProfiles(profiles), 2);
    EXPECT_EQ(profiles[1].profile, 3);
    // Ids are not handed out again after a delete, so the next profile gets 4, not 2.
    EXPECT_EQ(db_.AddProfile({.name = L"Four"}), 4);  // ids are not reused
}

TEST_F(TableOperations, OneProfileIsCurrentAtMost) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_GT(db_.AddProfile({.name = L"p"}), 0);
    }
    // With no profile marked, GetCurrentProfile answers 0.
    EXPECT_EQ(db_.GetCurrentProfile(), 0);
    EXPECT_TRUE(db_.SetCurrentProfile(2));
    EXPECT_EQ(db_.GetCurrentProfile(), 2);
    EXPECT_TRUE(db_.SetCurrentProfile(3));
    EXPECT_EQ(db_.GetCurrentProfile(), 3);
    // Marking profile 3 cleared profile 2's mark, so exactly one row carries status 1.
    EXPECT_EQ(QueryInt(db_, "SELECT count(*) FROM t_profile_data WHERE status = 1"), 1);

    // An unknown id still succeeds: the old mark is cleared, no row gets a new one, and so no
    // profile is current.
    EXPECT_TRUE(db_.SetCurrentProfile(77));
    EXPECT_EQ(db_.GetCurrentProfile(), 0);
}

TEST_F(TableOperations, DeletingAProfileKeepsItsKeyAssignments) {
    ASSERT_EQ(db_.AddProfile({.name = L"p"}), 1);
    ASSERT_GT(db_.SaveKeyAssignment(Assignment(1, 0, 4, 5)), 0);
    ASSERT_TRUE(db_.DeleteProfile(1));
    std::vector<KeyAssignment> kept;
    // DeleteProfile removes only the profile row; the key rows filed under profile 1 remain.
    EXPECT_EQ(db_.ListProfileKeyAssignments(1, kept), 1);
}

// Key assignments ---------------------------------------------------------------------------

TEST_F(TableOperations, KeyAssignmentRoundTripsEveryField) {
    // Each field has its own value, including a negative one and INT_MAX, so a wrong column or a
    // truncated value shows up. key_id 99 is not kept, because the row's id comes from the table.
    const KeyAssignment stored{.key_id = 99,
                               .profile = 2,
                               .fn_layer = 1,
                               .key_code = 0x2C,
                               .layout_value = 7,
                               .layout_desc = L"布局",
                               .macro_type = 10,
                               .macro_value = 3,
                               .macro_value2 = -4,
                               .macro_value3 = INT_MAX,
                               .macro_desc = L"Отправить текст"};
    const int id = db_.SaveKeyAssignment(stored);
    ASSERT_EQ(id, 1);
    KeyAssignment read;
    // The lookup is by profile, Fn layer and key code, not by id.
    ASSERT_TRUE(db_.GetKeyAssignment(2, 1, 0x2C, read));
    EXPECT_EQ(read.key_id, id);
    EXPECT_EQ(read.profile, 2);
    EXPECT_EQ(read.fn_layer, 1);
    EXPECT_EQ(read.key_code, 0x2C);
    EXPECT_EQ(read.layout_value, 7);
    EXPECT_EQ(read.layout_desc, L"布局");
    EXPECT_EQ(read.macro_type, 10);
    EXPECT_EQ(read.macro_value, 3);
    EXPECT_EQ(read.macro_value2, -4);
    EXPECT_EQ(read.macro_value3, INT_MAX);
    EXPECT_EQ(read.macro_desc, L"Отправить текст");
}

TEST_F(TableOperations, SavingAKeyReplacesRemovesOrSkips) {
    ASSERT_GT(db_.SaveKeyAssignment(Assignment(1, 0, 4, 5, L"first")), 0);
    // These saves differ from the first only in the Fn layer or in the profile, so each adds a row
    // instead of replacing it.
    ASSERT_GT(db_.SaveKeyAssignment(Assignment(1, 1, 4, 6)), 0);  // the Fn layer is its own
    ASSERT_GT(db_.SaveKeyAssignment(Assignment(2, 0, 4, 7)), 0);  // so is another profile

    // Saving again leaves one row with the new values.
    const int replaced = db_.SaveKeyAssignment(Assignment(1, 0, 4, 8, L"second"));
    // The replacing row gets a new id, which the call returns; the count below shows that the old
    // row did not stay.
    EXPECT_GT(replaced, 0);
    KeyAssignment read;
    ASSERT_TRUE(db_.GetKeyAssignment(1, 0, 4, read));
    EXPECT_EQ(read.key_id, replaced);
    EXPECT_EQ(read.macro_desc, L"second");
    EXPECT_EQ(QueryInt(db_,
                       "SELECT count(*) FROM t_key_macro_data WHERE profile = 1 AND "
                       "fn_layer = 0 AND key_code = 4"),
              1);

    // Key code 0 is no key: nothing changes.
    EXPECT_EQ(db_.SaveKeyAssignment(Assignment(1, 0, 0, 9)), 0);
    // Still three rows: the replaced one plus the rows on the other layer and in the other
    // profile.
    EXPECT_EQ(QueryInt(db_, "SELECT count(*) FROM t_key_macro_data"), 3);

    // No function value: the key's row goes and the key is back to its default.
    EXPECT_EQ(db_.SaveKeyAssignment(Assignment(1, 0, 4, 0)), 0);
    // Only the row for that profile, layer and key goes; the same key code on Fn layer 1 and in
    // profile 2 keeps its row.
    EXPECT_FALSE(db_.GetKeyAssignment(1, 0, 4, read));
    EXPECT_TRUE(db_.GetKeyAssignment(1, 1, 4, read));
    EXPECT_TRUE(db_.GetKeyAssignment(2, 0, 4, read));
}

// Writes of two statements take both or neither: a trigger refuses the second one, and what
// was stored before is still there.
TEST_F(TableOperations, TwoStepWritesAreAllOrNothing) {
    // write reports whether the call claimed success; unchanged checks that the seeded data is
    // still there.
    struct Case {
        const char* name;
        const char* trigger;
        std::function<bool(ConfigDatabase&)> write;  // true when the write reported success
        std::function<bool(ConfigDatabase&)> unchanged;
    };
    // Each trigger aborts only the second statement of its write: the insert after the old key row
    // or the old steps are deleted, or the update that marks the new row after the old mark is
    // cleared. The first statement must therefore be rolled back as well.
    const Case cases[] = {
        {"a key's row replaced",
         "CREATE TRIGGER refuse BEFORE INSERT ON t_key_macro_data BEGIN SELECT RAISE(ABORT, "
         "'x'); END",
         [](ConfigDatabase& db) {
             // True unless the save was refused, so the expected refusal makes this false.
             return db.SaveKeyAssignment(Assignment(1, 0, 4, 8)) != kKeyAssignmentRefused;
         },
         [](ConfigDatabase& db) {
             KeyAssignment read;
             return db.GetKeyAssignment(1, 0, 4, read) && read.macro_value == 5;
         }},
        {"a macro's steps replaced",
         "CREATE TRIGGER refuse BEFORE INSERT ON t_macrorecord WHEN NEW.value = 2 BEGIN "
         "SELECT RAISE(ABORT, 'x'); END",
         [](ConfigDatabase& db) {
             // The step with value 3 passes the trigger and the step with value 2 aborts, so the
             // step with value 3 must be rolled back too and the old step with value 1 kept.
             return db.ReplaceMacroEvents(1,
                                          {{.value = 3, .desc = L""}, {.value = 2, .desc = L""}});
         },
         [](ConfigDatabase& db) {
             std::vector<MacroEvent> events;
             return db.ListMacroEvents(1, events) == 1 && events[0].value == 1;
         }},
        {"the current profile",
         "CREATE TRIGGER refuse BEFORE UPDATE ON t_profile_data WHEN NEW.status = 1 BEGIN "
         "SELECT RAISE(ABORT, 'x'); END",
         [](ConfigDatabase& db) { return db.SetCurrentProfile(2); },
         [](ConfigDatabase& db) { return db.GetCurrentProfile() == 1; }},
        {"the active light mode",
         "CREATE TRIGGER refuse BEFORE UPDATE ON t_light_data WHEN NEW.status = 1 BEGIN "
         "SELECT RAISE(ABORT, 'x'); END",
         [](ConfigDatabase& db) { return db.SetActiveLightMode(2); },
         [](ConfigDatabase& db) { return db.GetActiveLightMode() == 1; }},
    };
    // Seeds what every case checks: key 4 with macro value 5, a macro with one step of value 1,
    // profile 1 current and light mode 1 active. The cases name macro 1, the id this first
    // AddMacro gets.
    ASSERT_GT(db_.SaveKeyAssignment(Assignment(1, 0, 4, 5)), 0);
    const int macro = db_.AddMacro(L"m");
    ASSERT_TRUE(db_.ReplaceMacroEvents(macro, {{.value = 1, .desc = L""}}));
    ASSERT_EQ(db_.AddProfile({.name = L"one"}), 1);
    ASSERT_EQ(db_.AddProfile({.name = L"two"}), 2);
    ASSERT_TRUE(db_.SetCurrentProfile(1));
    ASSERT_GT(db_.AddLightSetting(Light(1)), 0);
    ASSERT_GT(db_.AddLightSetting(Light(2)), 0);
    ASSERT_TRUE(db_.SetActiveLightMode(1));
    // For each case: check the seeded state, add the trigger, expect the write to fail, check
    // again, then drop the trigger so the next case runs without it.
    for (const Case& c : cases) {
        ASSERT_TRUE(c.unchanged(db_)) << c.name;
        ASSERT_EQ(db_.Execute(c.trigger), 0) << c.name;
        EXPECT_FALSE(c.write(db_)) << c.name;
        EXPECT_TRUE(c.unchanged(db_)) << c.name;
        ASSERT_EQ(db_.Execute("DROP TRIGGER refuse"), 0) << c.name;
    }
}

TEST_F(TableOperations, KeyAssignmentListsFilterByProfileAndLayer) {
    for (const KeyAssignment& a : {Assignment(1, 0, 4, 1), Assignment(1, 0, 5, 1),
                                   Assignment(1, 1, 4, 1), Assignment(2, 0, 4, 1)}) {
        ASSERT_GT(db_.SaveKeyAssignment(a), 0);
    }
    // It starts with nine elements; each list resizes it to the matches, and the final empty
    // result leaves it empty.
    std::vector<KeyAssignment> list(9);
    EXPECT_EQ(db_.ListKeyAssignments(1, 0, list), 2);
    EXPECT_EQ(list.size(), 2U);
    EXPECT_EQ(db_.ListKeyAssignments(1, 1, list), 1);
    // All layers of profile 1: two rows on layer 0 and one on layer 1.
    EXPECT_EQ(db_.ListProfileKeyAssignments(1, list), 3);
    EXPECT_EQ(db_.ListProfileKeyAssignments(3, list), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(TableOperations, KeyActionsStoreTheirParameters) {
    // The first action gets id 1; both texts and the type are stored as given.
    const int id = db_.AddKeyAction(L"notepad", L"C:\\Windows\\notepad.exe", 8);
    ASSERT_EQ(id, 1);
    std::wstring desc;
    std::wstring param;
    int type = 0;
    EXPECT_TRUE(db_.GetKeyAction(id, desc, param, type));
    EXPECT_EQ(desc, L"notepad");
    EXPECT_EQ(param, L"C:\\Windows\\notepad.exe");
    EXPECT_EQ(type, 8);

    // A missing row still reports true and leaves what the caller preset.
    std::wstring preset_desc = L"preset";
    std::wstring preset_param = L"p";
    int preset_type = -1;
    EXPECT_TRUE(db_.GetKeyAction(id + 1, preset_desc, preset_param, preset_type));
    EXPECT_EQ(preset_desc, L"preset");
    EXPECT_EQ(preset_param, L"p");
    EXPECT_EQ(preset_type, -1);
}

// Lighting ----------------------------------------------------------------------------------

TEST_F(TableOperations, LightSettingsRoundTripAndUpdateOnlyTheirValues) {
    // CountLightSettings counts profile 1 only, as the mode added below for profile 2 shows.
    EXPECT_EQ(db_.CountLightSettings(), 0);
    for (int mode = 0; mode < 3; ++mode) {
        // Modes 0, 1 and 2 get ids 1, 2 and 3.
        EXPECT_EQ(db_.AddLightSetting(Light(mode)), mode + 1);
    }
    ASSERT_GT(db_.AddLightSetting(Light(1, 2)), 0);  // another profile: never seen
    EXPECT_EQ(db_.CountLightSettings(), 3);

    LightSetting read;
    // GetLightSetting looks up by mode, not by id: mode 2 is the row with id 3.
    ASSERT_TRUE(db_.GetLightSetting(2, read));
    const LightSetting expected = Light(2);
    EXPECT_EQ(read.light_id, 3);
    EXPECT_EQ(read.profile, 1);
    EXPECT_EQ(read.name, expected.name);
    EXPECT_EQ(read.mode, 2);
    EXPECT_EQ(read.brightness, expected.brightness);
    EXPECT_EQ(read.speed, expected.speed);
    EXPECT_EQ(read.direction, expected.direction);
    EXPECT_EQ(read.colorful, expected.colorful);
    EXPECT_EQ(read.colorindex, expected.colorindex);
    EXPECT_EQ(read.color_value, expected.color_value);
    EXPECT_EQ(read.config_func, expected.config_func);
    EXPECT_EQ(read.reserved, expected.reserved);
    // Light() gives status 0, and none of the adds marked a mode active.
    EXPECT_EQ(read.status, 0);

    // name, mode and status differ from the stored row to show that the update leaves them alone;
    // the other values are all new.
    const LightSetting update{.name = L"ignored",
                              .mode = 0,
                              .brightness = 55,
                              .speed = 4,
                              .direction = 0,
                              .colorful = 0,
                              .colorindex = 3,
                              .color_value = 0x000000FF,
                              .config_func = 7,
                              .reserved = 9,
                              .status = 1};
    EXPECT_TRUE(db_.UpdateLightSetting(2, update));
    ASSERT_TRUE(db_.GetLightSetting(2, read));
    // The update is keyed on mode 2 and keeps the mode, name and status, while every other value
    // takes its new setting.
    EXPECT_EQ(read.mode, 2);
    EXPECT_EQ(read.name, expected.name);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.brightness, 55);
    EXPECT_EQ(read.speed, 4);
    EXPECT_EQ(read.direction, 0);
    EXPECT_EQ(read.colorful, 0);
    EXPECT_EQ(read.colorindex, 3);
    EXPECT_EQ(read.color_value, 0x000000FF);
    EXPECT_EQ(read.config_func, 7);
    EXPECT_EQ(read.reserved, 9);
    ASSERT_TRUE(db_.GetLightSetting(1, read));
    EXPECT_EQ(read.brightness, Light(1).brightness);  // other modes untouched

    std::vector<LightSetting> list;
    // Three rows, because profile 2's setting is left out.
    EXPECT_EQ(db_.ListLightSettings(list), 3);
    EXPECT_FALSE(db_.GetLightSetting(9, read));
}

TEST_F(TableOperations, OneLightModeIsActiveAndProfilesDoNotMatter) {
    for (int mode = 0; mode < 3; ++mode) {
        ASSERT_GT(db_.AddLightSetting(Light(mode)), 0);
    }
    EXPECT_EQ(db_.GetActiveLightMode(), 0);  // nothing active reads as 0
    EXPECT_TRUE(db_.SetActiveLightMode(2));
    EXPECT_EQ(db_.GetActiveLightMode(), 2);
    EXPECT_TRUE(db_.SetActiveLightMode(1));
    EXPECT_EQ(db_.GetActiveLightMode(), 1);
    // Only mode 1 carries status 1 after the switch from mode 2.
    EXPECT_EQ(QueryInt(db_, "SELECT count(*) FROM t_light_data WHERE status = 1"), 1);

    ASSERT_GT(db_.AddProfile({.name = L"a"}), 0);
    ASSERT_GT(db_.AddProfile({.name = L"b"}), 0);
    // Making profile 2 current does not change which light rows are read: the row for mode 1 is
    // still profile 1's and is still active.
    ASSERT_TRUE(db_.SetCurrentProfile(2));
    LightSetting read;
    ASSERT_TRUE(db_.GetLightSetting(1, read));
    EXPECT_EQ(read.profile, 1);
    EXPECT_EQ(db_.GetActiveLightMode(), 1);
}

// Per-key colours ---------------------------------------------------------------------------

TEST_F(TableOperations, KeyColoursAreStoredListedAndDeletedByMode) {
    std::vector<KeyColour> colours;
    colours.reserve(110);
    // 109 colours for light_id 0: key k gets key code k + 4 and colour k * 0x010203, so the last
    // one, k = 108, has key code 112.
    for (int key = 0; key < 109; ++key) {
        colours.push_back(
            {.profile = 1, .light_id = 0, .key_code = key + 4, .key_rgb = key * 0x010203});
    }
    // A single colour under light_id 5 shows that listing and deleting select by light_id.
    colours.push_back({.profile = 1, .light_id = 5, .key_code = 4, .key_rgb = 0x00FFFFFF});
    // AddKeyColours reports how many rows it stored: 110 here.
    EXPECT_EQ(db_.AddKeyColours(colours), 110);

    std::vector<KeyColour> read;
    ASSERT_EQ(db_.ListKeyColours(0, read), 109);
    // Rows come back in insert order, with ids starting at 1.
    EXPECT_EQ(read[0].keylight_id, 1);
    EXPECT_EQ(read[0].profile, 1);
    EXPECT_EQ(read[0].light_id, 0);
    EXPECT_EQ(read[108].key_code, 112);
    EXPECT_EQ(read[108].key_rgb, 108 * 0x010203);

    // Deleting light_id 0 leaves the row under light_id 5 in place.
    EXPECT_TRUE(db_.DeleteKeyColours(0));
    EXPECT_EQ(db_.ListKeyColours(0, read), 0);
    ASSERT_EQ(db_.ListKeyColours(5, read), 1);
    EXPECT_EQ(read[0].key_rgb, 0x00FFFFFF);
}

TEST_F(TableOperations, EmptyColourListCommitsAnEmptyTransaction) {
    // An empty list stores nothing and returns 0.
    EXPECT_EQ(db_.AddKeyColours({}), 0);
    // Nothing was left open: a new transaction can begin.
    EXPECT_EQ(db_.Execute("BEGIN; END;"), 0);
}

TEST_F(TableOperations, BulkInsertCountsOnlyStoredRowsAndLeavesNoTransactionOpen) {
    // With the table dropped every insert fails, so the count is 0; the BEGIN below would fail if
    // the failed batch had left its transaction open.
    ASSERT_EQ(db_.Execute("DROP TABLE t_key_light_data"), 0);
    EXPECT_EQ(db_.AddKeyColours({{.key_code = 4}, {.key_code = 5}}), 0);
    EXPECT_EQ(db_.Execute("BEGIN; END;"), 0);
}

// Macros ------------------------------------------------------------------------------------

TEST_F(TableOperations, MacrosKeepEveryFieldInItsColumn) {
    // AddMacro takes only a name; the macro plays once, with delay type 1, no delay and no links.
    const int added = db_.AddMacro(L"宏 1");
    ASSERT_EQ(added, 1);
    MacroInfo read;
    ASSERT_TRUE(db_.GetMacro(added, read));
    EXPECT_EQ(read.macro_id, 1);
    EXPECT_EQ(read.name, L"宏 1");
    EXPECT_EQ(read.play_times, 1);
    EXPECT_EQ(read.delay_type, 1);
    EXPECT_EQ(read.delay_time, 0);
    EXPECT_EQ(read.link_count, 0);

    // Distinct values in every field catch a column read into the wrong field.
    const int inserted = db_.InsertMacro({.macro_id = 50,
                                          .name = L"imported",
                                          .link_count = 2,
                                          .play_times = 3,
                                          .delay_type = 4,
                                          .delay_time = 5});
    // InsertMacro does not keep the record's macro_id of 50; the table assigns 2.
    ASSERT_EQ(inserted, 2);
    std::vector<MacroInfo> macros;
    ASSERT_EQ(db_.ListMacros(macros), 2);
    EXPECT_EQ(macros[1].macro_id, 2);
    EXPECT_EQ(macros[1].name, L"imported");
    EXPECT_EQ(macros[1].link_count, 2);
    EXPECT_EQ(macros[1].play_times, 3);
    EXPECT_EQ(macros[1].delay_type, 4);
    EXPECT_EQ(macros[1].delay_time, 5);

    EXPECT_TRUE(db_.RenameMacro(2, L"renamed"));
    // SetMacroLinkCount changes only the link count; the name set just before stays.
    EXPECT_TRUE(db_.SetMacroLinkCount(2, 6));
    ASSERT_TRUE(db_.GetMacro(2, read));
    EXPECT_EQ(read.name, L"renamed");
    EXPECT_EQ(read.link_count, 6);
    EXPECT_FALSE(db_.GetMacro(3, read));
}

// A profile file carries a macro key's id and name, and a key is only taken back when both
// still match: the keys that play a macro follow its renames, all or nothing.
TEST_F(TableOperations, RenamingAMacroRenamesTheKeysThatPlayIt) {
    const int renamed = db_.AddMacro(L"old");
    const int other = db_.AddMacro(L"other");
    // A macro key has macro_type 3, the macro's id as its macro_value, and the macro's name as its
    // description.
    const auto macro_key = [](int profile, int key_code, int macro_id, const wchar_t* name) {
        KeyAssignment row = Assignment(profile, 0, key_code, macro_id, name);
        row.macro_type = 3;
        return row;
    };
    ASSERT_GT(db_.SaveKeyAssignment(macro_key(1, 0x3A, renamed, L"old")), 0);
    ASSERT_GT(db_.SaveKeyAssignment(macro_key(2, 0x3B, renamed, L"old")), 0);
    ASSERT_GT(db_.SaveKeyAssignment(macro_key(1, 0x3C, other, L"other")), 0);
    // A keyboard key whose usage equals the macro's id is not the macro's.
    ASSERT_GT(db_.SaveKeyAssignment(Assignment(1, 0, 0x3D, renamed, L"old")), 0);
    // Reads the description of a layer-0 key, or an empty one when the key has no row.
    const auto desc = [this](int profile, int key_code) {
        KeyAssignment row;
        db_.GetKeyAssignment(profile, 0, key_code, row);
        return row.macro_desc;
    };

    ASSERT_TRUE(db_.RenameMacro(renamed, L"new"));
    // Keys in both profiles follow the rename, since they are matched by macro id and old name,
    // not by profile.
    EXPECT_EQ(desc(1, 0x3A), L"new");
    EXPECT_EQ(desc(2, 0x3B), L"new");
    EXPECT_EQ(desc(1, 0x3C), L"other");
    // The key at 0x3D has macro_type 2 from Assignment, so it keeps "old" although its value and
    // name match.
    EXPECT_EQ(desc(1, 0x3D), L"old");

    // A key row that cannot be written keeps the macro's old name too.
    ASSERT_EQ(db_.Execute("CREATE TRIGGER no_update BEFORE UPDATE ON t_key_macro_data "
                          "BEGIN SELECT RAISE(ABORT, 'locked'); END"),
              0);
    // The trigger aborts the key update, so the macro row's rename is rolled back too and
    // RenameMacro reports false.
    EXPECT_FALSE(db_.RenameMacro(renamed, L"newer"));
    MacroInfo read;
    ASSERT_TRUE(db_.GetMacro(renamed, read));
    EXPECT_EQ(read.name, L"new");
    EXPECT_EQ(desc(1, 0x3A), L"new");
    // An id with no macro matches no rows, and the rename still reports success.
    EXPECT_TRUE(db_.RenameMacro(renamed + 100, L"no such macro"));
}

TEST_F(TableOperations, MacroStepsComeBackInRecordOrder) {
    const int macro = db_.AddMacro(L"m");
    // The steps are inserted out of record order, and one belongs to macro 99, which has no macro
    // row.
    db_.AddMacroEvents({{.macro_id = macro,
                         .type = 3,
                         .record_index = 2,
                         .value = 4,
                         .delay_time = 30,
                         .desc = L"A ↑"},
                        {.macro_id = macro,
                         .type = 2,
                         .record_index = 0,
                         .value = 4,
                         .delay_time = 10,
                         .desc = L"A ↓"},
                        {.macro_id = macro,
                         .type = 2,
                         .record_index = 1,
                         .value = 5,
                         .delay_time = 20,
                         .desc = L"B"},
                        {.macro_id = 99,
                         .type = 2,
                         .record_index = 0,
                         .value = 6,
                         .delay_time = 1,
                         .desc = L"other"}});
    // CountAllMacroEvents counts the steps of every macro, macro 99 included.
    EXPECT_EQ(db_.CountAllMacroEvents(), 4);

    std::vector<MacroEvent> events;
    // The list is sorted by record_index; the step with index 0 was inserted second, so its
    // record_id is 2.
    ASSERT_EQ(db_.ListMacroEvents(macro, events), 3);
    EXPECT_EQ(events[0].record_index, 0);
    EXPECT_EQ(events[1].record_index, 1);
    EXPECT_EQ(events[2].record_index, 2);
    EXPECT_EQ(events[0].record_id, 2);
    EXPECT_EQ(events[0].macro_id, macro);
    EXPECT_EQ(events[0].type, 2);
    EXPECT_EQ(events[0].value, 4);
    EXPECT_EQ(events[0].delay_time, 10);
    EXPECT_EQ(events[0].desc, L"A ↓");
    EXPECT_EQ(events[2].type, 3);
    EXPECT_EQ(events[2].delay_time, 30);

    // DeleteMacroEvents removes only this macro's three steps; macro 99's step remains.
    EXPECT_TRUE(db_.DeleteMacroEvents(macro));
    EXPECT_EQ(db_.ListMacroEvents(macro, events), 0);
    EXPECT_EQ(db_.CountAllMacroEvents(), 1);
}

TEST_F(TableOperations, DeletingAMacroTakesOnlyItsSteps) {
    const int kept = db_.AddMacro(L"kept");
    const int gone = db_.AddMacro(L"gone");
    db_.AddMacroEvents(
        {{.macro_id = kept, .value = 1, .desc = L""}, {.macro_id = gone, .value = 2, .desc = L""}});
    // DeleteMacro removes the macro row and its steps, and leaves the other macro and its step
    // alone.
    EXPECT_TRUE(db_.DeleteMacro(gone));
    MacroInfo read;
    EXPECT_FALSE(db_.GetMacro(gone, read));
    EXPECT_TRUE(db_.GetMacro(kept, read));
    std::vector<MacroEvent> events;
    EXPECT_EQ(db_.ListMacroEvents(gone, events), 0);
    EXPECT_EQ(db_.ListMacroEvents(kept, events), 1);
}

TEST_F(TableOperations, FailedMacroDeleteLeavesTheSteps) {
    const int macro = db_.AddMacro(L"m");
    db_.AddMacroEvents({{.macro_id = macro, .value = 1, .desc = L""}});
    // A trigger makes the first delete fail; the steps must then stay.
    ASSERT_EQ(db_.Execute("CREATE TRIGGER no_delete BEFORE DELETE ON t_macro_data "
                          "BEGIN SELECT RAISE(ABORT, 'locked'); END"),
              0);
    // DeleteMacro reports failure when the macro row cannot be deleted.
    EXPECT_FALSE(db_.DeleteMacro(macro));
    EXPECT_EQ(db_.CountAllMacroEvents(), 1);
}

// Music -------------------------------------------------------------------------------------

TEST_F(TableOperations, MusicLayerStartsWithItsDefaultsAndUpdates) {
    EXPECT_EQ(db_.CountMusicLayers(), 0);
    // The first layer gets id 1 under profile 1, and its sel column starts at 0.
    ASSERT_EQ(db_.AddMusicLayer(L"音乐律动"), 1);
    EXPECT_EQ(db_.CountMusicLayers(), 1);
    EXPECT_EQ(QueryInt(db_, "SELECT sel FROM t_musiclayer_data"), 0);

    MusicLayer layer;
    ASSERT_TRUE(db_.GetMusicLayer(1, layer));
    EXPECT_EQ(layer.layer_id, 1);
    EXPECT_EQ(layer.profile, 1);
    EXPECT_EQ(layer.name, L"音乐律动");
    EXPECT_EQ(layer.deviceindex, 0);
    // The values not passed to AddMusicLayer are its own: foremode 13, fore_amplitude 100,
    // backmode 0, backb_right 10 and deviceindex 0.
    EXPECT_EQ(layer.foremode, 13);
    EXPECT_EQ(layer.fore_amplitude, 100);
    EXPECT_EQ(layer.backmode, 0);
    EXPECT_EQ(layer.backb_right, 10);

    // The record's id, profile and name differ, to show that the update skips them and writes only
    // the other five values.
    EXPECT_TRUE(db_.UpdateMusicLayer(1, {.layer_id = 7,
                                         .profile = 7,
                                         .name = L"x",
                                         .deviceindex = 1,
                                         .foremode = 2,
                                         .fore_amplitude = 3,
                                         .backmode = 4,
                                         .backb_right = 5}));
    ASSERT_TRUE(db_.GetMusicLayer(1, layer));
    EXPECT_EQ(layer.layer_id, 1);
    EXPECT_EQ(layer.profile, 1);
    EXPECT_EQ(layer.name, L"音乐律动");
    EXPECT_EQ(layer.deviceindex, 1);
    EXPECT_EQ(layer.foremode, 2);
    EXPECT_EQ(layer.fore_amplitude, 3);
    EXPECT_EQ(layer.backmode, 4);
    EXPECT_EQ(layer.backb_right, 5);
    // Only one layer exists, so id 2 is not found.
    EXPECT_FALSE(db_.GetMusicLayer(2, layer));
}

// Ids ---------------------------------------------------------------------------------------

// When the id counter has reached the top of 32 bits, an insert must fail rather than hand out
// a truncated id that names another row, and it must leave no row behind.
TEST_F(TableOperations, InsertsBeyondThirtyTwoBitIdsFailCleanly) {
    struct Case {
        const char* table;
        std::function<int(ConfigDatabase&)> insert;
    };
    const Case cases[] = {
        {"t_profile_data", [](ConfigDatabase& db) { return db.AddProfile({.name = L"p"}); }},
        {"t_key_macro_data",
         [key = 4](ConfigDatabase& db) mutable {
             // The lambda keeps its own key code and raises it on each call, so the second save is
             // a new key that needs a new id rather than a replacement of the first.
             return db.SaveKeyAssignment(Assignment(1, 0, key++, 5));
         }},
        {"t_key_otherdata", [](ConfigDatabase& db) { return db.AddKeyAction(L"a", L"", 9); }},
        {"t_light_data", [](ConfigDatabase& db) { return db.AddLightSetting(Light(1)); }},
        {"t_macro_data", [](ConfigDatabase& db) { return db.AddMacro(L"m"); }},
        {"t_musiclayer_data", [](ConfigDatabase& db) { return db.AddMusicLayer(L"music"); }},
    };
    for (const Case& c : cases) {
        const std::string table = c.table;
        // Seeds the table's AUTOINCREMENT counter at 2147483646, so the next row gets 2147483647
        // (INT_MAX) and the one after would need 2147483648, which an int cannot hold.
        ASSERT_EQ(db_.Execute(("INSERT INTO sqlite_sequence(name, seq) VALUES ('" + table +
                               "', 2147483646)")
                                  .c_str()),
                  0);
        EXPECT_EQ(c.insert(db_), INT_MAX) << table;  // the last id that fits
        // The second insert has to report a value below 1 instead of a wrapped id.
        EXPECT_LT(c.insert(db_), 1) << table;
        // Only the INT_MAX row is in the table: the failed insert left nothing behind.
        EXPECT_EQ(QueryInt(db_, ("SELECT count(*) FROM " + table).c_str()), 1) << table;
    }
}

}  // namespace
}  // namespace keyloom::store_test
