// The Run value under HKEY_CURRENT_USER, in a throw-away key of the test's own.

#include <gtest/gtest.h>
#include <process.h>

#include <string>

#include "platform/autorun.h"
#include "platform/windows/user_registry.h"

namespace keyloom {
namespace {

// Each test uses a key named after the process id, deleted both before and after. Runs in separate
// processes then do not share a key, and a key left by an earlier run is cleared.
class AutorunRunValueTest : public ::testing::Test {
protected:
    AutorunRunValueTest() { DeleteUserRegistryKey(key_); }
    ~AutorunRunValueTest() override { DeleteUserRegistryKey(key_); }

    // Reads the value back directly, without AutorunRunValue, accepting up to 4096 characters.
    std::wstring Value() const { return ReadUserRegistryText(key_, kName, 4096).text; }

    const std::wstring key_ = L"SOFTWARE\\Keyloom tests\\run-" + std::to_wstring(::_getpid());
    static constexpr const wchar_t* kName = L"Ostrel X9 Driver";
    // Blanks and a name beyond ASCII, as a user's program folder may have.
    const std::filesystem::path program_ = L"C:\\Program Files\\Ostrel \u00e9\u6f22\\keyloom.exe";
};

TEST_F(AutorunRunValueTest, TurningOnStoresTheQuotedProgramAndOffRemovesIt) {
    const AutorunRunValue autorun(key_, kName, program_);
    EXPECT_FALSE(autorun.IsOn());
    EXPECT_TRUE(autorun.TurnOff().done) << "nothing to remove is no failure";

    const AutorunChange on = autorun.TurnOn();
    EXPECT_TRUE(on.done) << on.reason;
    // The path is stored in double quotes so its blanks do not split it.
    EXPECT_EQ(Value(), L"\"" + program_.wstring() + L"\"");
    EXPECT_TRUE(autorun.IsOn());

    EXPECT_TRUE(autorun.TurnOff().done);
    EXPECT_FALSE(autorun.IsOn());
    EXPECT_TRUE(IsRegistryNotFound(ReadUserRegistryText(key_, kName, 4096).value_status));
}

TEST_F(AutorunRunValueTest, OnlyAValueStartingThisProgramCountsAsOn) {
    struct Case {
        std::wstring value;
        bool on;
    };
    const std::wstring path = program_.wstring();
    // IsOn compares the value's first word, unquoted, with the program. Leading blanks, trailing
    // arguments and a different letter case still match. Another path, a path cut at a blank, and
    // an empty value do not.
    for (const Case& c : {
             Case{L"\"" + path + L"\" --minimized", true},
             Case{L"  \"C:\\PROGRAM FILES\\OSTREL \u00e9\u6f22\\KEYLOOM.EXE\"", true},
             Case{L"\"C:\\old copy\\keyloom.exe\"", false},
             Case{L"C:\\Program", false},
             Case{L"", false},
         }) {
        // The key is created before each write because the fixture deleted it.
        ASSERT_EQ(CreateUserRegistryKey(key_), kRegistrySuccess);
        ASSERT_EQ(WriteUserRegistryText(key_, kName, c.value), kRegistrySuccess);
        EXPECT_EQ(AutorunRunValue(key_, kName, program_).IsOn(), c.on);
    }
    // Turning on replaces another program's value.
    EXPECT_TRUE(AutorunRunValue(key_, kName, program_).TurnOn().done);
    EXPECT_EQ(Value(), L"\"" + path + L"\"");
}

// A quoted first word runs to its closing quote and an unquoted one to the first blank. An
// unclosed quote runs to the end, and an empty value gives an empty path.
TEST_F(AutorunRunValueTest, StartedProgramIsTheFirstWordUnquoted) {
    EXPECT_EQ(AutorunRunValue::StartedProgram(L"\"C:\\a b\\k.exe\" /x"),
              std::filesystem::path(L"C:\\a b\\k.exe"));
    EXPECT_EQ(AutorunRunValue::StartedProgram(L"C:\\k.exe /min"),
              std::filesystem::path(L"C:\\k.exe"));
    EXPECT_EQ(AutorunRunValue::StartedProgram(L"\"C:\\unterminated"),
              std::filesystem::path(L"C:\\unterminated"));
    EXPECT_TRUE(AutorunRunValue::StartedProgram(L"").empty());
}

TEST_F(AutorunRunValueTest, ARefusedWriteSaysWhereAndWhyAndChangesNothing) {
    // Registry key names are limited to 255 characters.
    const std::wstring bad_key = key_ + L"\\" + std::wstring(300, L'k');
    const AutorunRunValue autorun(bad_key, kName, program_);
    const AutorunChange refused = autorun.TurnOn();
    EXPECT_FALSE(refused.done);
    EXPECT_NE(refused.reason.find("HKEY_CURRENT_USER\\SOFTWARE\\Keyloom tests"), std::string::npos)
        << refused.reason;
    EXPECT_NE(refused.reason.find("(0x"), std::string::npos) << refused.reason;
    EXPECT_FALSE(autorun.IsOn());
}

}  // namespace
}  // namespace keyloom
