// The step editor run modally over a headless window: a re-captured key keeps the step's kind,
// the delay is kept within what a step holds, and closing changes nothing.

#include "ui/dialogs/record_edit_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "macros/macro_memory.h"
#include "tessera/controls/edit.h"
#include "tessera/core/manager.h"
#include "tessera/platform/null/null_platform.h"
#include "tests/ui/dialog_fixture.h"

namespace keyloom {
namespace {

using Tessera::CPoint;
using Tessera::CRect;

// Drives the step editor on the null backend by clicking client points of the dialog, so the four
// points below must follow the dialog's layout.
class RecordEditDlgTest : public DialogTest {
protected:
    // Runs EditRecordStep; `act` plays the user once the dialog is up.
    std::optional<MacroStep> Edit(const MacroStep& step,
                                  const std::function<void(Tessera::NativeWindow&)>& act) {
        return RunWith([&] { return EditRecordStep(owner_, step); }, act);
    }
    // Empties the delay field before typing, so each case types onto nothing, whatever delay the
    // step came with (7 in the delay test).
    void TypeDelay(Tessera::NativeWindow& window, const std::wstring& text) {
        platform_->Click(window, kDelayField);
        // An ASSERT here leaves this helper only, not the test that called it.
        ASSERT_NE(platform_->LastEdit(), nullptr);
        platform_->LastEdit()->SetText(L"");  // the user selects what the field holds
        Tessera::NullPlatform::TypeInto(*platform_->LastEdit(), text);
    }

    // kClose is the caption's close button, which ends the dialog with no step; kSave ends it with
    // the edited step.
    static constexpr CPoint kKeyField{235, 83};
    static constexpr CPoint kDelayField{235, 133};
    static constexpr CPoint kSave{180, 190};
    static constexpr CPoint kClose{330, 24};
};

// Capturing B by a press and a release must not turn the key-up step into a key-down one: the kind
// and the delay 40 stay, and the text and the value become B.
TEST_F(RecordEditDlgTest, ARecapturedKeyKeepsTheStepsKind) {
    const MacroStep key_up{L"A", kStepKeyUp, 'A', 40};
    const auto edited = Edit(key_up, [this](Tessera::NativeWindow& window) {
        platform_->Click(window, kKeyField);
        platform_->KeyDown(window, 'B');
        platform_->KeyUp(window, 'B');
        platform_->Click(window, kSave);
    });
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(*edited, (MacroStep{L"B", kStepKeyUp, 'B', 40}));
}

// Empty reads as 0, 250 and 31000 come back as typed, and 99999 is held at kMaxStepDelayMs; the
// step's own delay 7 never survives.
TEST_F(RecordEditDlgTest, TheDelayIsKeptWithinWhatAStepHolds) {
    const struct {
        const wchar_t* typed;
        int delay;
    } cases[] = {
        {L"", 0}, {L"0", 0}, {L"250", 250}, {L"31000", 31000}, {L"99999", kMaxStepDelayMs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay);
        std::wstring shown;
        const auto edited = Edit({L"A", kStepKeyDown, 'A', 7}, [&](Tessera::NativeWindow& window) {
            TypeDelay(window, c.typed);
            platform_->Click(window, kSave);
        });
        ASSERT_TRUE(edited.has_value());
        EXPECT_EQ(edited->delay, c.delay);
        EXPECT_EQ(edited->text, L"A");
    }
}

// A delay of 5 is typed, yet closing returns nothing, so the opener keeps its step unchanged.
TEST_F(RecordEditDlgTest, ClosingLeavesTheStepAlone) {
    EXPECT_FALSE(Edit({L"A", kStepKeyDown, 'A', 7}, [this](Tessera::NativeWindow& window) {
                     TypeDelay(window, L"5");
                     platform_->Click(window, kClose);
                 }).has_value());
}

// Created directly rather than run modally, so the test can read the fields and the capture state
// while the dialog is up.
TEST_F(RecordEditDlgTest, ShowsTheStepAndTakesNoTypedCharactersAsItsKey) {
    RecordEditDlg dialog(L"Edit Record", {L"Space", kStepKeyDown, 32, 12});
    ASSERT_NE(dialog.Create(owner_.GetSafeHwnd(), L"RecordEditDlg", 0x96000000, 0,
                            CRect(0, 0, RecordEditDlg::kWidth, RecordEditDlg::kHeight)),
              nullptr);
    EXPECT_EQ(dialog.KeyField()->GetEditText(), L"Space");
    EXPECT_EQ(dialog.DelayField()->GetEditText(), L"12");
    dialog.ShowWindow(Tessera::SW_SHOW);
    platform_->Click(*dialog.GetSafeHwnd(), kKeyField);
    EXPECT_TRUE(dialog.IsCapturing());
    ASSERT_NE(platform_->LastEdit(), nullptr);
    // Letters typed into the capturing field are characters, not key presses, so the key shown and
    // the step's value 32 stay as they were.
    Tessera::NullPlatform::TypeInto(*platform_->LastEdit(), L"xyz");
    // Closing the field without a key press shows the step's key again.
    EXPECT_EQ(dialog.KeyField()->GetTitle(), L"Space") << "typed letters are no key";
    EXPECT_EQ(dialog.Step().value, 32);
    // Not run modally, so the test destroys the dialog itself.
    dialog.DestroyWindow();
}

}  // namespace
}  // namespace keyloom
