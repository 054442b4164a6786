// Deleting a profile or a macro asks first, naming what goes; No keeps it, Yes deletes it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tessera/controls/combo_box.h"
#include "tessera/keyboard/macro_list_box.h"
#include "tests/ui/all_pages.h"

namespace keyloom::ui_test {
namespace {

// Each case runs on a fresh AllPages, so the profile deletion cannot change the counts the macro
// case starts from.
TEST(DeleteQuestionTest, DeletingAProfileOrAMacroAsksFirst) {
    // remove triggers the page's delete, count reads how many entries its list shows, and
    // shown_name reads entry 0, the name the question must contain.
    struct Case {
        const char* name;
        std::function<void(AllPages&)> remove;
        std::function<int(AllPages&)> count;
        std::function<std::wstring(AllPages&)> shown_name;
    };
    const Case cases[] = {
        {"profile", [](AllPages& p) { p.key->DeleteProfile(); },
         [](AllPages& p) { return p.key->ProfileList()->GetItemCount(); },
         [](AllPages& p) { return p.key->ProfileList()->GetItemText(0); }},
        {"macro", [](AllPages& p) { p.macro->DeleteMacro(); },
         [](AllPages& p) { return p.macro->MacroList()->GetItemCount(); },
         [](AllPages& p) { return p.macro->MacroList()->GetItemText(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pages = std::make_unique<AllPages>();
        const int before = c.count(*pages);
        const std::wstring name = c.shown_name(*pages);

        // The host answers the one expected question with No. The delete must stop after asking:
        // count unchanged and no keyboard job posted.
        pages->host->message_answers = {kMessageResultNo};
        c.remove(*pages);
        ASSERT_EQ(pages->host->messages.size(), 1u);
        EXPECT_EQ(pages->host->messages[0].style, kMessageYesNo);
        EXPECT_NE(pages->host->messages[0].message.find(name), std::wstring::npos);
        EXPECT_EQ(c.count(*pages), before);
        EXPECT_TRUE(pages->host->jobs.empty());

        // With this answer the delete goes through. The second remove asks again (two messages in
        // all), the list loses exactly one entry and at least one job is posted.
        pages->host->message_answers = {kMessageResultOk};
        c.remove(*pages);
        EXPECT_EQ(pages->host->messages.size(), 2u);
        EXPECT_EQ(c.count(*pages), before - 1);
        EXPECT_FALSE(pages->host->jobs.empty());
    }
}

}  // namespace
}  // namespace keyloom::ui_test
