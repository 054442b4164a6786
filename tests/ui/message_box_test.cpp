// The message box over a headless window: long messages in every language are shown whole,
// the box grows for them but stays on the screen, and the buttons still answer.

#include "ui/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "localization/load_text.h"
#include "tessera/platform/null/null_platform.h"
#include "tessera/platform/text_fit_log.h"
#include "tests/ui/dialog_fixture.h"
#include "text/utf_convert.h"
#include "ui/pages/key_page_messages.h"

namespace keyloom {
namespace {

using Tessera::CPoint;
using Tessera::CRect;

// Logs every text cut short while painting, and puts CurrentLcid back to 2052 when done, since it
// is process-wide.
class MessageBoxTest : public DialogTest {
protected:
    MessageBoxTest() { Tessera::EnableTextFitLog(true); }
    ~MessageBoxTest() override {
        Tessera::EnableTextFitLog(false);
        CurrentLcid = 2052;
    }

    // What one showing of the box gave: its window rect, the text-fit faults logged while it was
    // painted, and the button result, -1 until answered.
    struct Seen {
        CRect window;
        std::vector<Tessera::TextFitFault> cut;
        int result = -1;
    };
    // Shows the box, looks at it once it is painted, then answers with the first button.
    Seen Show(const std::wstring& message, const std::wstring& caption, int style) {
        Seen seen;
        Tessera::ClearTextFitLog();
        seen.result = RunWith([&] { return ShowMessageBox(&owner_, message, caption, style); },
                              [&](Tessera::NativeWindow& box) {
                                  platform_->PaintAll();
                                  seen.window = box.GetWindowRect();
                                  seen.cut = Tessera::GetTextFitLog();
                                  const CRect client = box.GetClientRect();
                                  const int x =
                                      style == 4 ? client.Width() / 2 - 90 : client.Width() / 2;
                                  platform_->Click(box, CPoint(x, client.Height() - 42));
                              });
        return seen;
    }
};

TEST_F(MessageBoxTest, LongMessagesAreShownWholeInEveryLanguage) {
    struct Message {
        const char* what;
        std::wstring (*text)();
        int caption;
        int style;
    };
    // Three long messages, each tried in five languages; every logged cut becomes a failure naming
    // the cut text and the size of the rect it had to fit.
    const Message messages[] = {
        {"restore factory question", [] { return LoadText(380); }, 370, 4},
        {"upgrade", [] { return FillText(LoadText(510), {L"V1.02"}); }, 501, 0},
        {"import result", [] { return KeyPageText(KeyPageMessage::kImportKeysDropped, L"12"); }, 18,
         0},
    };
    for (const int lcid : {2052, 1033, 1036, 1049, 1054}) {
        CurrentLcid = lcid;
        for (const Message& m : messages) {
            const Seen seen = Show(m.text(), LoadText(m.caption), m.style);
            EXPECT_EQ(seen.result, 1) << m.what << " in " << lcid;
            for (const Tessera::TextFitFault& fault : seen.cut) {
                ADD_FAILURE() << m.what << " in " << lcid << " cut: \"" << WideToUtf8(fault.text)
                              << "\" in " << fault.rect.Width() << " x " << fault.rect.Height();
            }
        }
    }
}

TEST_F(MessageBoxTest, GrowsToItsTextWithinTheWorkArea) {
    const std::wstring shortText = L"Please connect the device!";
    std::wstring longText;
    for (int i = 0; i < 60; ++i) {
        longText += L"A sentence that keeps the box growing. ";
    }
    // A short text keeps the base size 380 x 200 on a 1920 x 1040 work area, sixty repeated
    // sentences grow both sides, and in a 500 x 300 area the box stays within it.
    const CRect screen(0, 0, 1920, 1040);
    EXPECT_EQ(MessageBoxSize(shortText, L"Tip", screen), Tessera::CSize(380, 200));
    const Tessera::CSize grown = MessageBoxSize(longText, L"Tip", screen);
    EXPECT_GT(grown.cx, 380);
    EXPECT_GT(grown.cy, 200);
    const Tessera::CSize small = MessageBoxSize(longText, L"Tip", CRect(0, 0, 500, 300));
    EXPECT_LE(small.cx, 500);
    EXPECT_LE(small.cy, 300);
    // A line break is a line more.
    EXPECT_GT(MessageBoxSize(L"one\ntwo\nthree\nfour\nfive", L"Tip", screen).cy,
              MessageBoxSize(L"one two three four five", L"Tip", screen).cy);
}

}  // namespace
}  // namespace keyloom
