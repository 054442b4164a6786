// The name a new profile gets in the list: never one the list shows already.

#include "exchange/profile_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keyloom {
namespace {

TEST(ProfileNamesTest, AnImportedProfileGetsAFreeName) {
    struct Case {
        std::vector<std::wstring> shown;
        std::wstring wanted;
        std::wstring given;
    };
    const Case cases[] = {
        {{L"Profile 1", L"Profile 2"}, L"Games", L"Games"},
        {{L"Profile 1", L"Profile 2"}, L"Profile 1", L"Profile 1 (2)"},
        {{L"Profile 1", L"Profile 1 (2)"}, L"Profile 1", L"Profile 1 (3)"},
        // A copy of a copy is numbered from its base, not given a second number.
        {{L"Profile 1", L"Profile 1 (2)"}, L"Profile 1 (2)", L"Profile 1 (3)"},
        {{L"Profile 1"}, L"Profile 1 (2)", L"Profile 1 (2)"},
        // Parentheses that are not a copy number are part of the name.
        {{L"Work (old)"}, L"Work (old)", L"Work (old) (2)"},
        {{L"Mine ()"}, L"Mine ()", L"Mine () (2)"},
        {{L"Mine"}, L"  Mine \t", L"Mine (2)"},
        // Another case is another name.
        {{L"Mine"}, L"mine", L"mine"},
        // A file without a name: numbered as a profile the user adds.
        {{L"Profile 1", L"Profile 2", L"Profile 3"}, L"", L"Profile 4"},
        {{L"Profile 1", L"Profile 4"}, L" ", L"Profile 3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileNames(c.shown).Unique(c.wanted, L"Profile"), c.given) << c.wanted;
    }
}

TEST(ProfileNamesTest, AnAddedProfileIsNumberedAfterTheListAndSkipsTakenNumbers) {
    EXPECT_EQ(ProfileNames({}).Numbered(L"Profile"), L"Profile 1");
    EXPECT_EQ(ProfileNames({L"a", L"b"}).Numbered(L"Profile"), L"Profile 3");
    EXPECT_EQ(ProfileNames({L"a", L"Profile 3", L"Profile 4"}).Numbered(L"Profile"), L"Profile 5");
}

}  // namespace
}  // namespace keyloom
