// The macro page's own sentences exist in every interface language.

#include "ui/pages/macro_texts.h"

#include <gtest/gtest.h>

#include "localization/load_text.h"

namespace keyloom {
namespace {

// Every MacroText from 0 to kLinkWord is built with the same four arguments, first under 1033,
// then under each other language, which must give a non-empty sentence that differs from the
// English one; the saved CurrentLcid is restored at the end.
TEST(MacroTextsTest, EveryLanguageHasItsOwnSentence) {
    const int saved = CurrentLcid;
    for (int text = 0; text <= static_cast<int>(MacroText::kLinkWord); ++text) {
        CurrentLcid = 1033;
        const std::wstring english = MacroMessage(static_cast<MacroText>(text), {1, 2, 3, 4});
        for (const int lcid : {2052, 1036, 1049, 1054}) {
            CurrentLcid = lcid;
            const std::wstring own = MacroMessage(static_cast<MacroText>(text), {1, 2, 3, 4});
            EXPECT_FALSE(own.empty()) << text << " in " << lcid;
            EXPECT_NE(own, english) << text << " in " << lcid << " is the English sentence";
        }
    }
    CurrentLcid = saved;
}

}  // namespace
}  // namespace keyloom
