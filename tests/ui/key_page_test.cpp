// The key assignment page driven as the user drives it (clicks on the picture and the buttons,
// keys pressed into the capture fields), with the posted jobs run on the virtual keyboard so
// each case ends at the bytes the keyboard holds.

#include "ui/pages/key_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "localization/load_text.h"
#include "tessera/controls/button.h"
#include "tessera/controls/combo_box.h"
#include "tessera/controls/edit.h"
#include "tessera/controls/layer_button.h"
#include "tessera/keyboard/keyboard_ctrl.h"
#include "tests/ui/key_keyboard_rig.h"
#include "tests/ui/page_fixture.h"
#include "ui/key_capture.h"
#include "ui/keyboard_pictures.h"
#include "ui/pages/key_catalogue.h"
#include "ui/pages/key_page_messages.h"

namespace keyloom {
namespace {

using Tessera::LPARAM;

// Usage codes the picture's keys carry in their value and the stored rows use as key_code. Entry
// also maps them to the keyboard's byte table.
constexpr unsigned kF1 = 0x3A;
constexpr unsigned kF2 = 0x3B;
constexpr unsigned kF3 = 0x3C;
constexpr unsigned kKeyA = 0x04;

// A key as the window reports it: virtual key and scan code.
struct Press {
    unsigned vk;
    unsigned scan;
};
// The side of a modifier travels in the scan code: right Alt's 100 matches the RAlt case of the
// capture tests.
constexpr Press kLeftCtrl{17, 29};
constexpr Press kLeftShift{16, 42};
constexpr Press kRightAlt{18, 100};
constexpr Press kLeftWindows{91, 125};
constexpr Press kA{'A', 30};

// Expected field text for a key, taken from CaptureKey itself. The optional is dereferenced
// unchecked, so only keys CaptureKey accepts may be passed.
std::wstring NameOf(Press press) {
    return CaptureKey(Tessera::WM_KEYDOWN, press.vk, static_cast<LPARAM>(press.scan) << 16)->text;
}

// Each test starts with the picture filled, the profiles and fields loaded, and the job list
// emptied, so host_->jobs holds only what the test's own actions post.
class KeyPageTest : public ui_test::PageFixture<KeyPage> {
protected:
    KeyPageTest() {
        FillKeyboardPictures({page_->Picture(), nullptr, nullptr, nullptr});
        page_->FillProfiles();
        page_->Fill();
        host_->jobs.clear();
    }

    void Notify(unsigned id, unsigned code, unsigned wParam = 0, long lParam = 0) {
        layout_->OnBaseMessage(id, code, wParam, lParam);
    }
    // Key rects are relative to the picture, so the picture's top-left is added to the key's
    // centre. A picture at (1,120) and a key spanning 10..50 by 20..40 give a click at (31,150).
    // FAIL when no key has that usage.
    void ClickKey(unsigned usage) {
        const Tessera::CRect picture = page_->Picture()->GetRect();
        for (const Tessera::KEY_INFO* key : page_->Picture()->GetKeyItems()) {
            if (key->value == usage) {
                Click(Tessera::CPoint(picture.left + (key->rect.left + key->rect.right) / 2,
                                      picture.top + (key->rect.top + key->rect.bottom) / 2));
                return;
            }
        }
        FAIL() << "no key " << usage;
    }
    // The list is driven by row, not by value: FindData turns the function constant into its row
    // index, which the click notification carries in wParam.
    void Choose(int function) {
        Notify(KeyPage::kFunctionListId, Tessera::NOTIFY_CLICK,
               static_cast<unsigned>(page_->FunctionList()->FindData(function)));
    }
    void ChooseOption(long value) {
        Notify(KeyPage::kOptionListId, Tessera::NOTIFY_CLICK,
               static_cast<unsigned>(page_->OptionList()->FindData(value)));
    }
    // Opens the field, presses and releases the keys in order, closes it with Enter.
    void Capture(Tessera::MEdit* field, std::initializer_list<Press> presses) {
        ClickControl(*field);
        ASSERT_TRUE(page_->IsCapturing());
        Tessera::LRESULT result = 0;
        // Every key goes down before any comes up, so a combination is held all at once. Each
        // key-down must be taken by the page (true).
        for (Press press : presses) {
            const LPARAM scan = static_cast<LPARAM>(press.scan) << 16;
            EXPECT_TRUE(page_->OnWindowMessage(Tessera::WM_KEYDOWN, press.vk, scan | 1, result));
        }
        for (Press press : presses) {
            const LPARAM scan = static_cast<LPARAM>(press.scan) << 16;
            // Key-up lParam sets bits 30 and 31 as a real release does.
            page_->OnWindowMessage(Tessera::WM_KEYUP, press.vk, scan | 1 | (LPARAM{3} << 30),
                                   result);
        }
        ASSERT_NE(field->GetEditHwnd(), nullptr);
        // Enter pressed in the native edit closes the field; capture must be over afterwards.
        Tessera::NullPlatform::PressEditKey(*field->GetEditHwnd(), Tessera::VK_RETURN);
        EXPECT_FALSE(page_->IsCapturing());
    }
    // Clicking the field makes its native edit, and the text is typed there and confirmed with
    // Enter.
    void TypeParameter(const std::wstring& text) {
        ClickControl(*page_->ParameterField());
        Tessera::NativeEdit* edit = page_->ParameterField()->GetEditHwnd();
        ASSERT_NE(edit, nullptr);
        Tessera::NullPlatform::TypeInto(*edit, text);
        Tessera::NullPlatform::PressEditKey(*edit, Tessera::VK_RETURN);
    }
    void Save() { ClickControl(*page_->SaveButton()); }

    // nullopt means no stored row for the key on this layer of the current profile, which is how a
    // key left at its default shows.
    std::optional<KeyAssignment> Row(int layer, unsigned usage) {
        KeyAssignment row;
        if (!host_->database.GetKeyAssignment(host_->session.current_profile, layer,
                                              static_cast<int>(usage), row)) {
            return std::nullopt;
        }
        return row;
    }
    struct Action {
        std::wstring desc;
        std::wstring param;
        int type = 0;
    };
    // Reading an unused id leaves type 0. Tests use this to show that no action row was written.
    Action ActionRow(int id) {
        Action action;
        host_->database.GetKeyAction(id, action.desc, action.param, action.type);
        return action;
    }
    // Asserts that every posted job succeeded on the virtual keyboard; the job list is emptied
    // either way.
    void RunJobs() { ASSERT_TRUE(rig_.Run(host_->jobs, host_->session)); }
    std::wstring LastMessage() const {
        return host_->messages.empty() ? L"" : host_->messages.back().message;
    }

    // Built on the fixture's database, which already exists because the base class is constructed
    // before this member.
    ui_test::VirtualKeyboardRig rig_{host_->database};
};

// ---- Keyboard function: what the capture fields catch and what reaches the key map ----

TEST_F(KeyPageTest, CapturedKeysReachTheKeyMap) {
    struct Case {
        const char* name;
        bool combination;
        std::initializer_list<Press> presses;
        unsigned key;
        std::wstring text;
        int value;
        int value2;
        std::vector<std::uint8_t> entry;
    };
    // In the first case Ctrl and Shift are both held before A, yet only Shift is expected in the
    // text, in value2 (0xE1) and in the entry. The Windows key, not a combination modifier,
    // becomes the key itself with Shift.
    const Case cases[] = {
        {"Ctrl, Shift, then A",
         true,
         {kLeftCtrl, kLeftShift, kA},
         kF1,
         L"Shift + " + NameOf(kA),
         0x04,
         0xE1,
         {0x10, 0x02, 0x04}},
        {"Left Ctrl alone", false, {kLeftCtrl}, kF2, L"Ctrl", 0xE0, 0, {0x10, 0x00, 0x01}},
        {"Windows key counts as the key",
         true,
         {kLeftWindows, kLeftShift},
         kF3,
         L"Shift + Windows",
         0xE3,
         0xE1,
         {0x10, 0x02, 0xE3}},
    };
    // All cases share one page, each on its own key, so anything carried over from an earlier case
    // would show in the row or the bytes.
    for (const Case& c : cases) {
        ClickKey(c.key);
        Choose(kFunctionKeyboard);
        Capture(c.combination ? page_->ComboField() : page_->SingleField(), c.presses);
        EXPECT_EQ((c.combination ? page_->ComboField() : page_->SingleField())->GetEditText(),
                  c.text)
            << c.name;
        Save();
        const auto row = Row(0, c.key);
        ASSERT_TRUE(row.has_value()) << c.name;
        EXPECT_EQ(row->macro_type, kFunctionKeyboard) << c.name;
        EXPECT_EQ(row->macro_value, c.value) << c.name;
        EXPECT_EQ(row->macro_value2, c.value2) << c.name;
        EXPECT_EQ(row->macro_desc, c.text) << c.name;
        // A save posts exactly one key map write and nothing else.
        EXPECT_EQ(host_->jobs, std::vector<WorkerTask>{WorkerTask::kWriteKeyMap}) << c.name;
        RunJobs();
        EXPECT_EQ(rig_.Entry(0, c.key), c.entry) << c.name;
    }
    // None of the captures above is refused.
    EXPECT_TRUE(host_->messages.empty());
}

// F1 is first stored as Disable so there is a row the refused save must leave alone.
TEST_F(KeyPageTest, RightAltAloneIsRefusedAndTheStoredRowStays) {
    ClickKey(kF1);
    Choose(kFunctionDisable);
    Save();
    host_->jobs.clear();

    ClickKey(kF1);
    Choose(kFunctionKeyboard);
    Capture(page_->ComboField(), {kRightAlt});
    EXPECT_EQ(page_->ComboField()->GetEditText(), L"RAlt");
    // RAlt alone is shown in the field but refused on save with a message naming it: the row stays
    // Disable and no job is posted.
    Save();
    EXPECT_NE(LastMessage().find(L"RAlt"), std::wstring::npos);
    ASSERT_TRUE(Row(0, kF1).has_value());
    EXPECT_EQ(Row(0, kF1)->macro_type, kFunctionDisable);
    EXPECT_TRUE(host_->jobs.empty());
}

TEST_F(KeyPageTest, ShowingAKeyRestoresItsCaptureAndNothingCarriesOverToTheNextKey) {
    ClickKey(kF1);
    Choose(kFunctionKeyboard);
    Capture(page_->ComboField(), {kLeftShift, kA});
    Save();
    host_->jobs.clear();

    // Another key, Keyboard chosen, nothing pressed: the earlier capture must not be stored.
    ClickKey(kF2);
    // A key without a stored row shows Default.
    EXPECT_EQ(page_->FunctionList()->GetCurData(), kFunctionDefault);
    Choose(kFunctionKeyboard);
    // Keyboard with an empty capture is refused with one message and writes no row for F2.
    Save();
    EXPECT_FALSE(Row(0, kF2).has_value());
    EXPECT_TRUE(host_->jobs.empty());
    EXPECT_EQ(host_->messages.size(), 1u);

    // Back on the first key its combination is shown and saved again unchanged.
    ClickKey(kF1);
    // The stored row restores function, text and capture mode, and saving it again writes the same
    // values.
    EXPECT_EQ(page_->FunctionList()->GetCurData(), kFunctionKeyboard);
    EXPECT_EQ(page_->ComboField()->GetEditText(), L"Shift + " + NameOf(kA));
    EXPECT_EQ(page_->Capture(), KeyPage::CaptureMode::kCombination);
    Save();
    ASSERT_TRUE(Row(0, kF1).has_value());
    EXPECT_EQ(Row(0, kF1)->macro_value, 0x04);
    EXPECT_EQ(Row(0, kF1)->macro_value2, 0xE1);
}

TEST_F(KeyPageTest, EnterClosesAFieldThatHoldsItsKeyAndIsTheKeyOfAnEmptyOne) {
    constexpr Press kEnter{13, 28};
    ClickKey(kF1);
    Choose(kFunctionKeyboard);
    // Enter pressed after A while capturing is neither taken as the key nor lets the field close
    // early; A stays the key.
    Capture(page_->ComboField(), {kLeftShift, kA, kEnter});
    EXPECT_EQ(page_->ComboField()->GetEditText(), L"Shift + " + NameOf(kA));
    // With only Shift held before Enter, Enter becomes the key of the combination.
    Capture(page_->ComboField(), {kLeftShift, kEnter});
    EXPECT_EQ(page_->ComboField()->GetEditText(), L"Shift + " + NameOf(kEnter));
    Capture(page_->SingleField(), {kEnter});
    EXPECT_EQ(page_->SingleField()->GetEditText(), NameOf(kEnter));
    Save();
    ASSERT_TRUE(Row(0, kF1).has_value());
    // 0x28 is the HID usage of Enter, the single field's key that was saved last.
    EXPECT_EQ(Row(0, kF1)->macro_value, 0x28);
}

// ---- functions with an option list, Disable and Default ----

TEST_F(KeyPageTest, OptionFunctionsReachTheKeyMapAndDefaultRestoresTheKey) {
    struct Case {
        int function;
        long option;  // -1: no option list
        std::vector<std::uint8_t> entry;
    };
    // Option values are the option list's item data; the trailing comments name the option.
    const Case cases[] = {
        {kFunctionMouse, 6, {0x21, 0x00, 0xFF}},       // Scroll Down
        {kFunctionMouse, 3, {0x20, 0x02, 0x00}},       // Right Button
        {kFunctionMultimedia, 7, {0x30, 0xE2, 0x00}},  // Mute
        {kFunctionShortcut, 6, {0x10, 0x01, 0x06}},    // Copy
        {kFunctionDisable, -1, {0x10, 0x00, 0x00}},
    };
    // Bytes F1 holds before any save, used at the end to check that Default restores them.
    const auto factory = rig_.Entry(0, kF1);
    for (const Case& c : cases) {
        ClickKey(kF1);
        Choose(c.function);
        if (c.option >= 0) {
            ChooseOption(c.option);
        }
        Save();
        RunJobs();
        EXPECT_EQ(rig_.Entry(0, kF1), c.entry) << c.function << "/" << c.option;
        const auto row = Row(0, kF1);
        ASSERT_TRUE(row.has_value());
        // The picture's tip names what the key does now.
        for (const Tessera::KEY_INFO* key : page_->Picture()->GetKeyItems()) {
            if (key->value == kF1) {
                EXPECT_EQ(key->tip2, row->macro_desc);
            }
        }
    }
    // Default removes the row, and the key map write puts back the bytes F1 had at the start.
    ClickKey(kF1);
    Choose(kFunctionDefault);
    Save();
    RunJobs();
    EXPECT_FALSE(Row(0, kF1).has_value());
    EXPECT_EQ(rig_.Entry(0, kF1), factory);
}

TEST_F(KeyPageTest, AKeyWhoseMacroIsGoneIsNotGivenAnotherOne) {
    const int first = host_->database.AddMacro(L"First");
    const int second = host_->database.AddMacro(L"Second");
    ClickKey(kF1);
    Choose(kFunctionMacro);
    // For the macro function the option data is the macro id.
    ChooseOption(second);
    Save();
    ASSERT_EQ(Row(0, kF1)->macro_value, second);
    // The macro is deleted directly in the store, outside the page.
    host_->database.DeleteMacro(second);

    ClickKey(kF1);
    // When the stored macro no longer exists, no option is selected.
    EXPECT_EQ(page_->OptionList()->GetCurSel(), -1);
    // Saving is refused with a message and the row keeps the old id. The page does not fall back
    // to some other macro; only an explicit choice replaces it.
    Save();
    EXPECT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(Row(0, kF1)->macro_value, second);
    ChooseOption(first);
    Save();
    EXPECT_EQ(Row(0, kF1)->macro_value, first);
    EXPECT_EQ(Row(0, kF1)->macro_desc, L"First");
}

TEST_F(KeyPageTest, SaveWithoutAKeyAsksForOne) {
    Choose(kFunctionDisable);
    Save();
    ASSERT_EQ(host_->messages.size(), 1u);
    // Before any key is clicked, save gives this text and caption and posts no job.
    EXPECT_EQ(host_->messages[0].message, LoadText(180));
    EXPECT_EQ(host_->messages[0].caption, LoadText(181));
    EXPECT_TRUE(host_->jobs.empty());
}

TEST_F(KeyPageTest, TheOnScreenKeyboardButtonHasNoPlaceButStartsOneWhenReached) {
    Tessera::MControl* button = layout_->GetControl(KeyPage::kOnScreenKeyboardId);
    ASSERT_NE(button, nullptr);
    // The button has an empty rect, so it is never drawn, but its click notification still starts
    // the on-screen keyboard without any message.
    EXPECT_TRUE(button->GetRect().IsRectEmpty());
    Notify(KeyPage::kOnScreenKeyboardId, Tessera::NOTIFY_CLICK);
    EXPECT_TRUE(host_->computer.on_screen_keyboard);
    EXPECT_TRUE(host_->messages.empty());
}

// ---- application, website and text keys ----

TEST_F(KeyPageTest, KeyActionIdsStayWithinOneByte) {
    // Ids 1..255 all used by keys of profile 2.
    for (int id = 1; id <= 255; ++id) {
        // Every id from 1 to 255 holds an action row referenced by a key of profile 2, so the
        // table has no free id.
        ASSERT_TRUE(host_->database.PutKeyAction(id, L"t" + std::to_wstring(id), L"", 10));
        KeyAssignment row;
        row.profile = 2;
        row.key_code = id;
        row.macro_type = kFunctionSendText;
        row.macro_value = id;
        ASSERT_GT(host_->database.SaveKeyAssignment(row), 0);
    }
    ClickKey(kF1);
    Choose(kFunctionSendText);
    TypeParameter(L"hello");
    Save();
    // With no free id the save is refused with one message. No row 256 is written, so ids never go
    // past one byte, and F1 gets no row.
    EXPECT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(ActionRow(256).type, 0);
    EXPECT_FALSE(Row(0, kF1).has_value());
    EXPECT_TRUE(host_->jobs.empty());

    // Once no key refers to 77 any more, its row is written over.
    KeyAssignment freed;
    // A row for key 77 of profile 2 without an action replaces the old one, so no key refers to
    // action 77 any more.
    freed.profile = 2;
    freed.key_code = 77;
    host_->database.SaveKeyAssignment(freed);
    // F1 still has SendText and "hello" on the page, so saving again now takes the freed id 77.
    Save();
    ASSERT_TRUE(Row(0, kF1).has_value());
    EXPECT_EQ(Row(0, kF1)->macro_value, 77);
    EXPECT_EQ(ActionRow(77).desc, L"hello");
    EXPECT_EQ(ActionRow(77).type, kFunctionSendText);
    RunJobs();
    // The key map entry carries the action id as its second byte.
    EXPECT_EQ(rig_.Entry(0, kF1), (std::vector<std::uint8_t>{0x60, 77, 0x00}));

    // An identical action shares the row, full table or not.
    ClickKey(kF2);
    Choose(kFunctionSendText);
    TypeParameter(L"hello");
    Save();
    ASSERT_TRUE(Row(0, kF2).has_value());
    EXPECT_EQ(Row(0, kF2)->macro_value, 77);
}

TEST_F(KeyPageTest, ParameterFieldIsCheckedBeforeAnyActionRowIsWritten) {
    struct Case {
        int function;
        std::wstring typed;
        bool stored;
    };
    // 120 characters are accepted, as the last case shows.
    const std::wstring long_text(120, L'x');
    const Case cases[] = {
        {kFunctionWebsite, L"", false},
        {kFunctionSendText, L"", false},
        {kFunctionWebsite, L"two words.com", false},
        {kFunctionWebsite, L"javascript:alert(1)", false},
        {kFunctionWebsite, L" bücher.de ", true},
        {kFunctionSendText, long_text, true},
    };
    int rows = 0;
    // Each case uses the next usage, F1 up to 0x3F, so no case sees another's row.
    unsigned key = kF1;  // a key of its own for each case
    for (const Case& c : cases) {
        host_->messages.clear();
        ClickKey(key);
        Choose(c.function);
        // This value is 1 for website and text and 0 for application (see the program test).
        EXPECT_EQ(page_->ParameterField()->GetCharMessage(), 1);
        if (!c.typed.empty()) {
            TypeParameter(c.typed);
        }
        Save();
        EXPECT_EQ(host_->messages.empty(), c.stored);
        EXPECT_EQ(Row(0, key).has_value(), c.stored);
        rows += c.stored ? 1 : 0;
        // No row is left behind by a refused save.
        EXPECT_EQ(ActionRow(rows + 1).type, 0);
        ++key;
    }
    // The website is stored without its surrounding spaces.
    EXPECT_EQ(ActionRow(1).desc, L"bücher.de");
    EXPECT_EQ(ActionRow(2).desc, long_text);
}

TEST_F(KeyPageTest, AnApplicationIsSavedOnlyWithAProgramChosenForThisKey) {
    // A name with quotes and spaces, so the stored path cannot depend on quoting.
    const std::filesystem::path program = host_->folder.File("my \"prog\" x");
    test_support::WriteBytes(program, "#!/bin/sh\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    ClickKey(kF1);
    Choose(kFunctionApplication);
    EXPECT_EQ(page_->ParameterField()->GetCharMessage(), 0);
    // The queued answer is what the file chooser returns on the next click.
    host_->files.QueueAnswer(FromFsPath(program));
    ClickControl(*page_->ChooserButton());
    // The field shows the file's name, while the stored parameter is the full path.
    EXPECT_EQ(page_->ParameterField()->GetEditText(), L"my \"prog\" x");
    Save();
    const auto row = Row(0, kF1);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(ActionRow(row->macro_value).param, FromFsPath(program));
    EXPECT_EQ(ActionRow(row->macro_value).type, kFunctionApplication);
    RunJobs();
    EXPECT_EQ(rig_.Entry(0, kF1),
              (std::vector<std::uint8_t>{0x50, static_cast<std::uint8_t>(row->macro_value), 0}));

    // The next key does not inherit the program.
    ClickKey(kF2);
    Choose(kFunctionApplication);
    Save();
    EXPECT_FALSE(Row(0, kF2).has_value());
    EXPECT_EQ(host_->messages.size(), 1u);

    // A program deleted since is not saved again.
    std::filesystem::remove(program);
    ClickKey(kF1);
    EXPECT_EQ(page_->ParameterField()->GetEditText(), L"my \"prog\" x");
    Save();
    // On save the file's existence is checked again, and the refusal message contains the full
    // path.
    EXPECT_EQ(host_->messages.size(), 2u);
    EXPECT_NE(LastMessage().find(FromFsPath(program)), std::wstring::npos);
}

TEST_F(KeyPageTest, TheChooserTakesProgramsAndDesktopEntriesByTheirNames) {
    struct Case {
        const char* file;
        const char* content;
        bool executable;
        std::wstring shown;  // empty: refused with a message
    };
    // The desktop file's name comes from its [Desktop Entry] section, not from the action section
    // before it. An executable shows its file name. A plain, non-executable text file is refused.
    const Case cases[] = {
        {"editor.desktop", "[Desktop Action x]\nName=Not this\n[Desktop Entry]\nName=Text Editor\n",
         false, L"Text Editor"},
        {"run me", "#!/bin/sh\n", true, L"run me"},
        {"notes.txt", "plain words\n", false, L""},
    };
    ClickKey(kF1);
    Choose(kFunctionApplication);
    for (const Case& c : cases) {
        host_->messages.clear();
        // Reset before each choice, so a refused choice shows as an unchanged field.
        page_->ParameterField()->SetTitle(L"before");
        const std::filesystem::path file = host_->folder.File(c.file);
        test_support::WriteBytes(file, c.content);
        if (c.executable) {
            std::filesystem::permissions(file, std::filesystem::perms::owner_exec,
                                         std::filesystem::perm_options::add);
        }
        host_->files.QueueAnswer(FromFsPath(file));
        ClickControl(*page_->ChooserButton());
        EXPECT_EQ(page_->ParameterField()->GetEditText(), c.shown.empty() ? L"before" : c.shown)
            << c.file;
        EXPECT_EQ(host_->messages.empty(), !c.shown.empty()) << c.file;
    }
    // A cancelled chooser changes nothing.
    host_->files.QueueAnswer(L"");
    ClickControl(*page_->ChooserButton());
    EXPECT_EQ(page_->ParameterField()->GetEditText(), L"before");
}

// ---- layers and profiles ----

TEST_F(KeyPageTest, ACombinationOnTheFnLayerOfASecondProfileReachesThatLayer) {
    // wParam 1 picks list row 1. That profile becomes current both in the session and in the
    // store.
    Notify(KeyPage::kProfileListId, Tessera::NOTIFY_CLICK, 1);
    const int second = static_cast<int>(page_->ProfileList()->GetItemData(1));
    EXPECT_EQ(host_->session.current_profile, second);
    EXPECT_EQ(host_->database.GetCurrentProfile(), second);
    // Choosing layer 1 unchecks the layer 0 button.
    ClickControl(*page_->LayerButtonOf(1));
    EXPECT_EQ(host_->session.current_layer, 1);
    EXPECT_EQ(page_->LayerButtonOf(0)->GetCheck(), 0);
    ClickKey(kF1);
    Choose(kFunctionKeyboard);
    Capture(page_->ComboField(), {kLeftCtrl, kA});
    Save();
    RunJobs();
    EXPECT_EQ(rig_.Entry(1, kF1), (std::vector<std::uint8_t>{0x10, 0x01, 0x04}));
    // The same key holds different bytes on the two layers.
    EXPECT_NE(rig_.Entry(0, kF1), rig_.Entry(1, kF1));
    // The standard layer of the first profile knows nothing of it.
    Notify(KeyPage::kProfileListId, Tessera::NOTIFY_CLICK, 0);
    EXPECT_EQ(host_->session.current_layer, 1);
    EXPECT_FALSE(Row(1, kF1).has_value());
}

TEST_F(KeyPageTest, DeletingSelectsTheProfileBeforeOrTheNewFirstAndNeverTheLast) {
    Tessera::MComboBox* list = page_->ProfileList();
    // The default store holds three profiles.
    ASSERT_EQ(list->GetItemCount(), 3);
    const long second = list->GetItemData(1);
    Notify(KeyPage::kProfileListId, Tessera::NOTIFY_CLICK, 0);
    host_->jobs.clear();
    // Deleting the first selects the new first (the former second), makes it current and posts a
    // key map write.
    Notify(KeyPage::kDeleteProfileId, Tessera::NOTIFY_CLICK);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(host_->session.current_profile, second);
    EXPECT_EQ(host_->database.GetCurrentProfile(), second);
    EXPECT_EQ(host_->jobs, std::vector<WorkerTask>{WorkerTask::kWriteKeyMap});

    Notify(KeyPage::kProfileListId, Tessera::NOTIFY_CLICK, 1);
    // With two left, deleting row 1 selects the one before it. A further delete is refused, so the
    // last profile is never removed, in the list or in the store.
    Notify(KeyPage::kDeleteProfileId, Tessera::NOTIFY_CLICK);
    EXPECT_EQ(list->GetCurSel(), 0);
    Notify(KeyPage::kDeleteProfileId, Tessera::NOTIFY_CLICK);
    EXPECT_EQ(list->GetItemCount(), 1);
    std::vector<ProfileInfo> profiles;
    EXPECT_EQ(host_->database.ListProfiles(profiles), 1);
}

TEST_F(KeyPageTest, AddAndRenameProfiles) {
    Notify(KeyPage::kAddProfileId, Tessera::NOTIFY_CLICK);
    Tessera::MComboBox* list = page_->ProfileList();
    // The new profile is appended, selected and current, and named with text 110 and its position,
    // 4.
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(list->GetItemText(3), LoadText(110) + L" 4");
    EXPECT_EQ(host_->session.current_profile, list->GetItemData(3));

    // Thirty copies of one Thai letter, stored and shown unchanged.
    const std::wstring thai(30, L'\u0E01');
    // The script acts only the first time the modal rename dialog waits. It clicks, sets the text
    // of the edit the platform made last, and clicks again.
    platform_->SetIdleScript([&, done = false]() mutable {
        if (done) {
            return false;
        }
        done = true;
        Tessera::NativeWindow& dialog = *platform_->Windows().back();
        platform_->Click(dialog, Tessera::CPoint(160, 83));
        platform_->LastEdit()->SetText(thai);
        platform_->Click(dialog, Tessera::CPoint(164, 147));
        return true;
    });
    Notify(KeyPage::kRenameProfileId, Tessera::NOTIFY_CLICK);
    // The script is removed so it cannot act on a later dialog.
    platform_->SetIdleScript(nullptr);
    EXPECT_EQ(list->GetItemText(3), thai);
    std::vector<ProfileInfo> profiles;
    host_->database.ListProfiles(profiles);
    EXPECT_EQ(profiles.back().name, thai);
}

// ---- profile files ----

class KeyPageFileTest : public KeyPageTest {
protected:
    // Queues the path as the chooser's answer before clicking Export; returns it for a later
    // Import.
    std::wstring Export() {
        const std::wstring path = FromFsPath(files_.File("out.xml"));
        host_->files.QueueAnswer(path);
        Notify(KeyPage::kExportId, Tessera::NOTIFY_CLICK);
        return path;
    }
    void Import(const std::wstring& path) {
        host_->files.QueueAnswer(path);
        Notify(KeyPage::kImportId, Tessera::NOTIFY_CLICK);
    }
    std::vector<KeyAssignment> RowsOf(int profile) {
        std::vector<KeyAssignment> rows;
        host_->database.ListProfileKeyAssignments(profile, rows);
        return rows;
    }
    test_support::TempFolder files_{L"files"};
};

TEST_F(KeyPageFileTest, ExportThenImportIntoTheSameStoreChangesNoId) {
    ClickKey(kF1);
    Choose(kFunctionSendText);
    TypeParameter(L"hi & <bye>");
    Save();
    ClickKey(kF2);
    Choose(kFunctionDisable);
    Save();
    // Id of F1's text action, expected to survive the round trip.
    const int text_id = Row(0, kF1)->macro_value;

    const std::wstring file = Export();
    ASSERT_TRUE(std::filesystem::exists(ToFsPath(file)));
    host_->jobs.clear();
    Import(file);
    EXPECT_TRUE(host_->messages.empty());
    Tessera::MComboBox* list = page_->ProfileList();
    ASSERT_EQ(list->GetItemCount(), 4);
    // A name of its own, and chosen as a choice in the list is: current, shown and sent.
    EXPECT_EQ(list->GetItemText(3), list->GetItemText(0) + L" (2)");
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(host_->session.current_profile, list->GetItemData(3));
    EXPECT_EQ(host_->database.GetCurrentProfile(), list->GetItemData(3));
    EXPECT_EQ(host_->jobs, std::vector<WorkerTask>{WorkerTask::kWriteKeyMap});
    const auto rows = RowsOf(static_cast<int>(list->GetItemData(3)));
    ASSERT_EQ(rows.size(), 2u);
    // The action row with this id still holds the same text, so the import reuses the id.
    EXPECT_EQ(rows[0].macro_value, text_id);
    EXPECT_EQ(rows[0].macro_desc, L"hi & <bye>");

    // The row the id names here now holds another text: the import makes its own.
    ASSERT_TRUE(host_->database.PutKeyAction(text_id, L"other", L"", kFunctionSendText));
    Import(file);
    EXPECT_EQ(list->GetItemText(4), list->GetItemText(0) + L" (3)");
    const auto again = RowsOf(static_cast<int>(list->GetItemData(4)));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again[0].macro_value, text_id);
    EXPECT_EQ(ActionRow(again[0].macro_value).desc, L"hi & <bye>");
}

// A profile carried through its own file on the same computer comes back whole, a key of a
// macro renamed after it was assigned included.
TEST_F(KeyPageFileTest, AKeyboardAWebsiteAndARenamedMacroKeyComeBackFromTheFile) {
    const int macro = host_->database.AddMacro(L"Macro 0");
    ClickKey(kF1);
    Choose(kFunctionKeyboard);
    Capture(page_->SingleField(), {kA});
    Save();
    ClickKey(kF2);
    Choose(kFunctionWebsite);
    TypeParameter(L"example.org");
    Save();
    ClickKey(kF3);
    Choose(kFunctionMacro);
    ChooseOption(macro);
    Save();
    ASSERT_TRUE(host_->database.RenameMacro(macro, L"Jump"));
    // key_id and profile always differ between the two copies, so they are zeroed and only the key
    // contents are compared.
    const auto without_ids = [](std::vector<KeyAssignment> rows) {
        for (KeyAssignment& row : rows) {
            row.key_id = 0;
            row.profile = 0;
        }
        return rows;
    };
    const auto before = without_ids(RowsOf(host_->session.current_profile));
    ASSERT_EQ(before.size(), 3u);

    Import(Export());
    EXPECT_TRUE(host_->messages.empty());
    Tessera::MComboBox* list = page_->ProfileList();
    ASSERT_EQ(list->GetItemCount(), 4);
    const auto after = without_ids(RowsOf(static_cast<int>(list->GetItemData(3))));
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].key_code, before[i].key_code) << i;
        EXPECT_EQ(after[i].macro_type, before[i].macro_type) << i;
        EXPECT_EQ(after[i].macro_value, before[i].macro_value) << i;
        EXPECT_EQ(after[i].macro_value2, before[i].macro_value2) << i;
        EXPECT_EQ(after[i].macro_desc, before[i].macro_desc) << i;
    }
    // The macro key carries the macro's new name, not the one it had when assigned.
    EXPECT_EQ(after[2].macro_desc, L"Jump");
}

TEST_F(KeyPageFileTest, KeysWhoseProgramOrMacroIsMissingAreLeftDefaultAndCounted) {
    // Three items for keys 58, 59 and 60 (F1 to F3 as decimal usages). The first two refer to a
    // program and a macro this store lacks; the third is a website under an id beyond one byte.
    const std::wstring file = files_.Write(
        "foreign.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><profileinfo name=\"Away\"/>"
        "<keyitems>"
        "<item fn_layer=\"0\" key_code=\"58\" macro_type=\"8\" macro_value=\"5\" "
        "macro_desc=\"ghost\"/>"
        "<item fn_layer=\"0\" key_code=\"59\" macro_type=\"3\" macro_value=\"9\" "
        "macro_desc=\"no such macro\"/>"
        "<item fn_layer=\"0\" key_code=\"60\" macro_type=\"9\" macro_value=\"300\" "
        "macro_desc=\"example.org\"/>"
        "</keyitems></profile>");
    Import(file);
    ASSERT_EQ(host_->messages.size(), 1u);
    // One message tells the number of dropped keys, 2.
    EXPECT_NE(host_->messages[0].message.find(L"2"), std::wstring::npos);
    Tessera::MComboBox* list = page_->ProfileList();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(3), L"Away");
    const auto rows = RowsOf(static_cast<int>(list->GetItemData(3)));
    // Only the website key is kept; its text gets a fresh id within one byte instead of 300.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key_code, 60);
    EXPECT_GE(rows[0].macro_value, 1);
    EXPECT_LE(rows[0].macro_value, 255);
    EXPECT_EQ(ActionRow(rows[0].macro_value).desc, L"example.org");
}

TEST_F(KeyPageFileTest, BadFilesAreNamedAndAddNothing) {
    // 17 MiB of spaces.
    const std::string big(17u * 1024u * 1024u, ' ');
    const std::pair<const char*, std::string> files[] = {
        {"empty.xml", ""},
        {"cut.xml", "<?xml version=\"1.0\"?><profile><profileinfo name=\"x\"/><keyitems><item"},
        {"text.xml", "just some words"},
        {"macro.xml", "<?xml version=\"1.0\"?><macro/>"},
        {"big.xml", big},
    };
    for (const auto& [name, bytes] : files) {
        host_->messages.clear();
        Import(files_.Write(name, bytes));
        // Each bad file gives exactly one message containing the file's name.
        ASSERT_EQ(host_->messages.size(), 1u) << name;
        EXPECT_NE(host_->messages[0].message.find(files_.File(name).filename().wstring()),
                  std::wstring::npos)
            << name;
    }
    // A missing file is also imported. Afterwards the list and the store still hold just the three
    // default profiles.
    Import(FromFsPath(files_.File("missing.xml")));
    EXPECT_EQ(page_->ProfileList()->GetItemCount(), 3);
    std::vector<ProfileInfo> profiles;
    EXPECT_EQ(host_->database.ListProfiles(profiles), 3);
}

TEST_F(KeyPageFileTest, AnExportThatCannotBeWrittenSaysSo) {
    // The folder does not exist, so writing fails and the message names the file.
    host_->files.QueueAnswer(FromFsPath(files_.File("no/such/folder/out.xml")));
    Notify(KeyPage::kExportId, Tessera::NOTIFY_CLICK);
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_NE(host_->messages[0].message.find(L"out.xml"), std::wstring::npos);
}

TEST(KeyPageTextTest, EveryMessageHasEveryLanguageAndKeepsItsArgument) {
    const int before = CurrentLcid;
    // Runs through every message up to kImportKeysDropped.
    for (int m = 0; m <= static_cast<int>(KeyPageMessage::kImportKeysDropped); ++m) {
        const auto message = static_cast<KeyPageMessage>(m);
        // The English text decides whether a message uses its argument. Each of the five languages
        // must give non-empty text and agree with it.
        CurrentLcid = 1033;
        const bool takes_argument =
            KeyPageText(message, L"@ARG@").find(L"@ARG@") != std::wstring::npos;
        for (int lcid : {2052, 1033, 1036, 1049, 1054}) {
            CurrentLcid = lcid;
            const std::wstring text = KeyPageText(message, L"@ARG@");
            EXPECT_FALSE(text.empty()) << m << " in " << lcid;
            EXPECT_EQ(text.find(L"@ARG@") != std::wstring::npos, takes_argument)
                << m << " in " << lcid;
        }
    }
    // CurrentLcid is global, so it is restored for the tests that follow.
    CurrentLcid = before;
}

}  // namespace
}  // namespace keyloom
