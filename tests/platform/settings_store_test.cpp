/*
 * Tests the INI-file side of SettingsFile: which section and key lines the language is read from,
 * and how a write changes only the LCID line while keeping comments, other sections, CRLF line
 * ends and a BOM. Files that cannot be used (a folder in the file's place, a file in its folder's
 * place, no read permission, over 2 MiB) give 2052, and a write to them is refused and leaves them
 * as they were. Writes go through a symbolic link to its target, keep the target's permissions and
 * leave no extra file behind. A failed ReplaceFileContent keeps the old content. geteuid ties the
 * file to POSIX systems.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/atomic_file.h"
#include "tests/support/temp_folder.h"

namespace keyloom {
namespace {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

// The value's own reading is the contract's (settings_store_contract_test.cpp); these are the
// file's sections and line ends.
TEST(SettingsStore, ReadsTheLanguageFromItsSection) {
    struct Case {
        const char* what;
        // nullopt means no file is written before the read.
        std::optional<std::string> content;  // nullopt: no file
        int expected;
    };
    const Case cases[] = {
        {"no file yet", std::nullopt, 0},
        {"empty file", "", 0},
        {"no value", "[Settings]\nOTHER=5\n", 0},
        {"number then text", "[settings]\r\n lcid = 1049x\r\n", 1049},
        {"value in another section", "[Other]\nLCID=1036\n", 0},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        const auto file = temp.path() / "Varnel V21 Driver.ini";
        if (c.content) {
            WriteBytes(file, *c.content);
        }
        EXPECT_EQ(SettingsFile(file).ReadLanguage(), c.expected) << c.what;
        // Reading creates the file when it was missing, whatever the content turned out to be.
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << c.what;
    }
}

TEST(SettingsStore, FirstStartCreatesTheStoreAndKeepsTheLanguage) {
    TempFolder temp;
    // Two missing folders on the way; the first read creates them along with the file.
    const auto file = temp.path() / "fresh" / ".config" / "Varnel V21 Driver.ini";
    const SettingsFile store(file);
    EXPECT_FALSE(store.WriteLanguage(1033)) << "no store yet: nothing is written";
    EXPECT_FALSE(std::filesystem::exists(file));

    EXPECT_EQ(store.ReadLanguage(), 0);
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_TRUE(store.WriteLanguage(1033));
    // A fresh store gets one section holding one line, each ending in LF.
    EXPECT_EQ(ReadBytes(file), "[Settings]\nLCID=1033\n");
    EXPECT_EQ(store.ReadLanguage(), 1033);
    // A negative value is written and read back unchanged.
    EXPECT_TRUE(store.WriteLanguage(-5));
    EXPECT_EQ(store.ReadLanguage(), -5);
}

TEST(SettingsStore, UnusableStoreGives2052AndIsLeftAlone) {
    TempFolder temp;
    // A folder where the file should be: it exists but cannot be read.
    const auto folder_in_the_way = temp.path() / "Varnel V21 Driver.ini";
    std::filesystem::create_directory(folder_in_the_way);
    // The folder exists but cannot be read as a file: reading gives 2052, the write is refused,
    // and the folder is not removed.
    EXPECT_EQ(SettingsFile(folder_in_the_way).ReadLanguage(), 2052);
    EXPECT_FALSE(SettingsFile(folder_in_the_way).WriteLanguage(1033));
    EXPECT_TRUE(std::filesystem::is_directory(folder_in_the_way));

    // A file where its folder should be: the store cannot be created.
    WriteBytes(temp.path() / "not_a_folder", "x");
    // The store's folder cannot be created under a file, so reading gives 2052.
    EXPECT_EQ(SettingsFile(temp.path() / "not_a_folder" / "s.ini").ReadLanguage(), 2052);
}

TEST(SettingsStore, UnreadableFileGives2052) {
    // Root ignores file permissions, so the read would succeed and the test could not show the
    // failure.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root: file permissions do not keep root out";
    }
    TempFolder temp;
    const auto file = temp.path() / "s.ini";
    WriteBytes(file, "[Settings]\nLCID=1036\n");
    // With no permissions left the file cannot be opened for reading or writing.
    std::filesystem::permissions(file, std::filesystem::perms::none);
    EXPECT_EQ(SettingsFile(file).ReadLanguage(), 2052);
    EXPECT_FALSE(SettingsFile(file).WriteLanguage(1033));
}

TEST(SettingsStore, WriteChangesOnlyTheLanguageLine) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"replaces", "; mine\n[Settings]\nA=1\nLCID=2052\nB=2\n[X]\nLCID=7\n",
         "; mine\n[Settings]\nA=1\nLCID=1049\nB=2\n[X]\nLCID=7\n"},
        {"adds to the section", "[X]\nK=1\n[settings]\nA=1\n",
         "[X]\nK=1\n[settings]\nLCID=1049\nA=1\n"},
        {"adds the section", "[X]\nK=1", "[X]\nK=1\n[Settings]\nLCID=1049\n"},
        {"keeps CRLF and BOM", "\xEF\xBB\xBF[Settings]\r\nLCID = 1\r\n",
         "\xEF\xBB\xBF[Settings]\r\nLCID=1049\r\n"},
        {"skips comments", "[Settings]\n;LCID=3\n", "[Settings]\nLCID=1049\n;LCID=3\n"},
        {"header as last line", "[Settings]", "[Settings]\nLCID=1049\n"},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        const auto file = temp.path() / "s.ini";
        WriteBytes(file, c.before);
        EXPECT_TRUE(SettingsFile(file).WriteLanguage(1049)) << c.what;
        EXPECT_EQ(ReadBytes(file), c.after) << c.what;
        EXPECT_EQ(SettingsFile(file).ReadLanguage(), 1049) << c.what;
    }
}

TEST(SettingsStore, WriteFollowsALinkAndKeepsPermissions) {
    TempFolder temp;
    const auto real = temp.path() / "real.ini";
    const auto link = temp.path() / "link.ini";
    WriteBytes(real, "[Settings]\nLCID=1\n");
    // Permissions differing from the default show that the write keeps the target's mode and does
    // not recreate the file with defaults.
    std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    std::filesystem::create_symlink(real, link);
    // The write goes to the link's target; the link itself stays a symbolic link.
    EXPECT_TRUE(SettingsFile(link).WriteLanguage(1054));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "[Settings]\nLCID=1054\n");
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(SettingsStore, FailedReplaceKeepsTheOldFile) {
    TempFolder temp;
    const auto file = temp.path() / "s.ini";
    WriteBytes(file, "[Settings]\nLCID=1036\n");
    // A missing parent folder and a folder as the target both make ReplaceFileContent return
    // false.
    EXPECT_FALSE(ReplaceFileContent(temp.path() / "missing" / "s.ini", "x"));
    EXPECT_FALSE(ReplaceFileContent(temp.path(), "x")) << "a folder is not replaced";
    if (::geteuid() != 0) {
        // A folder without write permission lets no file be created or renamed in it, so the write
        // fails; root would not be held back.
        std::filesystem::permissions(
            temp.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(SettingsFile(file).WriteLanguage(1033));
        // Write permission is given back so the temporary folder can be removed.
        std::filesystem::permissions(temp.path(), std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(ReadBytes(file), "[Settings]\nLCID=1036\n");
}

TEST(SettingsStore, OversizedFileIsNeitherReadNorCut) {
    TempFolder temp;
    const auto file = temp.path() / "s.ini";
    // Just over 2 MiB, with a valid LCID at the top, to show that size alone makes the file
    // unusable.
    const std::string big = "[Settings]\nLCID=1036\n" + std::string(2 * 1024 * 1024, ';') + "\n";
    WriteBytes(file, big);
    EXPECT_EQ(SettingsFile(file).ReadLanguage(), 2052);
    EXPECT_FALSE(SettingsFile(file).WriteLanguage(1033));
    // The refused write leaves the file at its full original size.
    EXPECT_EQ(std::filesystem::file_size(file), big.size());
}

}  // namespace
}  // namespace keyloom
