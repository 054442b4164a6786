// The autostart entry: what it says, when it counts as on, and what a refused write reports.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/autorun.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace keyloom {
namespace {

using test_support::ReadBytes;
using test_support::ScopedEnvironment;
using test_support::TempFolder;
using test_support::WriteBytes;

// Each test gets a temporary folder holding a shell script named keyloom as the program. The entry
// file lies in an autostart subfolder, which does not exist until TurnOn creates it.
class AutorunTest : public ::testing::Test {
protected:
    AutorunTest() {
        WriteBytes(program_, "#!/bin/sh\n");
        // The script gets owner read, write and execute permission.
        std::filesystem::permissions(program_, std::filesystem::perms::owner_all);
    }
    std::filesystem::path EntryFile() const { return folder_.File("autostart/keyloom.desktop"); }

    TempFolder folder_{L"autorun"};
    std::filesystem::path program_ = folder_.File("keyloom");
};

// TurnOn writes a Desktop Entry group with Type=Application and an Exec line holding the program.
// TurnOff deletes the file, and a second TurnOff still reports done.
TEST_F(AutorunTest, TurningOnWritesAnEntryThatStartsThisProgramAndOffRemovesIt) {
    const AutorunEntry autorun(EntryFile(), program_);
    EXPECT_FALSE(autorun.IsOn());
    const AutorunChange on = autorun.TurnOn();
    ASSERT_TRUE(on.done) << on.reason;
    EXPECT_TRUE(autorun.IsOn());
    const std::string text = ReadBytes(EntryFile());
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=" + program_.string() + "\n"), std::string::npos) << text;

    EXPECT_TRUE(autorun.TurnOff().done);
    EXPECT_FALSE(std::filesystem::exists(EntryFile()));
    EXPECT_FALSE(autorun.IsOn());
    // Turning off what is not there is no failure.
    EXPECT_TRUE(autorun.TurnOff().done);
}

// EntryText quotes and escapes blanks, quotes, dollar and percent signs, backslashes, backquotes
// and semicolons so that StartedProgram reads back the same path. Each backslash becomes four in
// the file, which the C++ literal below spells as eight.
TEST_F(AutorunTest, ProgramPathsWithReservedCharactersSurviveTheExecLine) {
    for (const char* path : {"/opt/key loom/bin/keyloom", "/home/a\"b/$HOME/keyloom",
                             "/srv/100%/keyloom", "/srv/back\\slash/keyloom", "/t/`x`/k;l"}) {
        const std::string text = AutorunEntry::EntryText(path);
        EXPECT_EQ(AutorunEntry::StartedProgram(text), std::filesystem::path(path)) << text;
    }
    EXPECT_NE(
        AutorunEntry::EntryText("/opt/key loom/keyloom").find("Exec=\"/opt/key loom/keyloom\""),
        std::string::npos);
    EXPECT_NE(
        AutorunEntry::EntryText("/srv/back\\slash/k").find("Exec=\"/srv/back\\\\\\\\slash/k\""),
        std::string::npos);
}

// Each broken case yields an empty path: Hidden=true, X-GNOME-Autostart-enabled=false, no Exec,
// Exec only in a group before Desktop Entry, an unclosed quote, or empty text. A valid Exec with
// arguments, a field code and a CRLF ending yields only the program.
TEST_F(AutorunTest, EntriesThatAreSwitchedOffOrBrokenStartNothing) {
    const std::string head = "[Desktop Entry]\nType=Application\n";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"hidden", head + "Exec=/usr/bin/keyloom\nHidden=true\n"},
        {"switched off", head + "Exec=/usr/bin/keyloom\nX-GNOME-Autostart-enabled=false\n"},
        {"no Exec", head + "Name=Keyloom\n"},
        {"Exec of another group", "[Desktop Action x]\nExec=/usr/bin/keyloom\n" + head},
        {"unclosed quote", head + "Exec=\"/usr/bin/keyloom\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(AutorunEntry::StartedProgram(c.text).empty()) << c.name;
    }
    EXPECT_EQ(AutorunEntry::StartedProgram(head + "Exec=/usr/bin/keyloom --demo %U\r\n"),
              std::filesystem::path("/usr/bin/keyloom"));
}

TEST_F(AutorunTest, ABareProgramNameIsFoundInPath) {
    // PATH lists a missing directory before the test folder, so the search has to move past it to
    // find the script.
    const ScopedEnvironment path("PATH", "/nonexistent:" + folder_.path().string());
    EXPECT_EQ(AutorunEntry::StartedProgram("[Desktop Entry]\nExec=keyloom\n"), program_);
}

TEST_F(AutorunTest, AnEntryForAnotherProgramIsOffAndTurningOnReplacesIt) {
    std::filesystem::create_directories(EntryFile().parent_path());
    // An entry written for another program counts as off, and TurnOn overwrites it.
    WriteBytes(EntryFile(), AutorunEntry::EntryText("/opt/old-copy/keyloom"));
    const AutorunEntry autorun(EntryFile(), program_);
    EXPECT_FALSE(autorun.IsOn());
    ASSERT_TRUE(autorun.TurnOn().done);
    EXPECT_TRUE(autorun.IsOn());
}

TEST_F(AutorunTest, RefusedWritesSayWhatFailedAndLeaveTheEntryOff) {
    // The autostart folder is a file.
    WriteBytes(folder_.File("autostart"), "not a folder");
    const AutorunEntry blocked(EntryFile(), program_);
    const AutorunChange folder_refused = blocked.TurnOn();
    EXPECT_FALSE(folder_refused.done);
    EXPECT_NE(folder_refused.reason.find(folder_.File("autostart").string()), std::string::npos)
        << folder_refused.reason;
    EXPECT_FALSE(blocked.IsOn());
    EXPECT_TRUE(blocked.TurnOff().done);

    // The entry's name is taken by a folder.
    const std::filesystem::path taken = folder_.File("other/keyloom.desktop");
    // A directory at the entry's path makes the write fail, and the reason names the entry path.
    std::filesystem::create_directories(taken);
    const AutorunEntry occupied(taken, program_);
    const AutorunChange entry_refused = occupied.TurnOn();
    EXPECT_FALSE(entry_refused.done);
    EXPECT_NE(entry_refused.reason.find(taken.string()), std::string::npos);
    EXPECT_FALSE(occupied.IsOn());
}

TEST_F(AutorunTest, TheDefaultEntryLiesInTheUsersAutostartFolder) {
    // With XDG_CONFIG_HOME set, the default entry is kAutorunEntryName inside its autostart
    // subfolder, and Default() also carries a non-empty program.
    const ScopedEnvironment config_home("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(AutorunEntry::DefaultEntryFile(),
              std::filesystem::path("/somewhere/config/autostart") / kAutorunEntryName);
    EXPECT_FALSE(AutorunEntry::Default().Program().empty());
}

}  // namespace
}  // namespace keyloom
