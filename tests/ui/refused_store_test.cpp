// Every page action that writes, against a store that takes no writes (a read-only folder, a
// full disk): the action is never shown as done. Its controls show what is stored again, the
// user is told once (text 528), and nothing is sent to the keyboard.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lighting/light_modes.h"
#include "localization/load_text.h"
#include "macros/macro_store.h"
#include "music/music_settings.h"
#include "tessera/controls/check_buttons.h"
#include "tessera/controls/combo_box.h"
#include "tessera/controls/edit.h"
#include "tessera/controls/slider.h"
#include "tessera/keyboard/keyboard_ctrl.h"
#include "tessera/keyboard/macro_list_box.h"
#include "tessera/keyboard/record_list.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/all_pages.h"
#include "ui/keyboard_pictures.h"
#include "ui/pages/key_catalogue.h"
#include "ui/pages/key_page.h"
#include "ui/pages/lighting_page.h"
#include "ui/pages/macro_page.h"
#include "ui/pages/music_page.h"
#include "ui/pages/setting_page.h"

namespace keyloom::ui_test {
namespace {

// The key that the key-assignment and custom-colour cases pick; it is also matched against the
// codes in lighting->KeyColours().
constexpr unsigned kF1 = 0x3A;
// Every case must show this text exactly once, counted by comparing each shown message with
// LoadText of this id.
constexpr int kTextNotSaved = 528;

// One action under refusal: prepare runs while the store still writes, act runs after
// RefuseWrites, and shows_stored then checks the controls against the store.
struct Case {
    const char* name;
    // Run while the store still takes writes (may be empty).
    std::function<void(AllPages&)> prepare;
    std::function<void(AllPages&)> act;
    // The controls show what is stored (EXPECTs).
    std::function<void(AllPages&)> shows_stored;
};

using Tessera::NOTIFY_CLICK;

// Each case builds its own AllPages, so what one refused write leaves in the controls cannot reach
// the next case.
TEST(RefusedStoreTest, NoPageShowsOrSendsAChangeTheStoreRefused) {
    const std::wstring thai_name(12, L'\u0E01');
    const Case cases[] = {
        // ---- SETTING ----
        {"game box",
         {},
         [](AllPages& p) {
             // The box is checked before the click notification; after the refusal it must read 0
             // again.
             p.setting->GameBox(0)->SetCheck(1);
             p.Notify(*p.setting, SettingPage::kDisableWindowsKeyId, NOTIFY_CLICK);
         },
         [](AllPages& p) { EXPECT_EQ(p.setting->GameBox(0)->GetCheck(), 0); }},
        {"restore factory",
         {},
         [](AllPages& p) {
             // The queued OK confirms the question that the restore asks, so the action reaches
             // the store.
             p.host->message_answers = {kMessageResultOk};
             p.setting->RestoreFactory();
         },
         [](AllPages& p) {
             std::vector<ProfileInfo> profiles;
             // Still three profiles, the count the profile cases below also expect, and the macro
             // page was never told to reset.
             EXPECT_EQ(p.host->database.ListProfiles(profiles), 3);
             EXPECT_EQ(p.host->macro_page_resets, 0);
         }},
        // ---- lighting ----
        {"light mode",
         {},
         [](AllPages& p) {
             // The third notify argument is the list index of mode 7, as FindData gives it; the
             // list and the session's current mode must both fall back to kFirstActiveLightMode.
             auto* list = p.ControlOf<Tessera::MComboBox>(*p.lighting, LightingPage::kModeListId);
             p.Notify(*p.lighting, LightingPage::kModeListId, NOTIFY_CLICK,
                      static_cast<unsigned>(list->FindData(7)));
         },
         [](AllPages& p) {
             auto* list = p.ControlOf<Tessera::MComboBox>(*p.lighting, LightingPage::kModeListId);
             EXPECT_EQ(list->GetCurData(), kFirstActiveLightMode);
             EXPECT_EQ(p.host->session.current_light_mode, kFirstActiveLightMode);
         }},
        {"preset colour",
         {},
         [](AllPages& p) { p.Notify(*p.lighting, LightingPage::kFirstPresetId, NOTIFY_CLICK); },
         [](AllPages& p) {
             // The red box shows the stored colour's low byte and the blue box its bits 16 to 23:
             // for 0x102030, the colour the wheel case sends, they would read 48 and 16.
             EXPECT_EQ(p.FieldText(*p.lighting, LightingPage::kRedBoxId),
                       std::to_wstring(p.ActiveLight().color_value & 0xFF));
         }},
        {"colour wheel",
         {},
         [](AllPages& p) {
             p.Notify(*p.lighting, LightingPage::kWheelId, Tessera::NOTIFY_COLOR, 0, 0x102030);
         },
         [](AllPages& p) {
             EXPECT_EQ(p.FieldText(*p.lighting, LightingPage::kBlueBoxId),
                       std::to_wstring((p.ActiveLight().color_value >> 16) & 0xFF));
         }},
        {"red box",
         {},
         [](AllPages& p) {
             // Typing is imitated by setting the field's title and sending the text-change
             // notification that the field would send.
             p.ControlOf<Tessera::MEdit>(*p.lighting, LightingPage::kRedBoxId)->SetTitle(L"7");
             p.Notify(*p.lighting, LightingPage::kRedBoxId, Tessera::NOTIFY_TEXTCHANGE);
         },
         [](AllPages& p) {
             EXPECT_EQ(p.FieldText(*p.lighting, LightingPage::kRedBoxId),
                       std::to_wstring(p.ActiveLight().color_value & 0xFF));
         }},
        {"hexadecimal colour",
         {},
         [](AllPages& p) {
             // The edit is changed and then ended, as when a user leaves the field; either way the
             // field must not keep #123456.
             p.ControlOf<Tessera::MEdit>(*p.lighting, LightingPage::kHexFieldId)
                 ->SetTitle(L"#123456");
             p.Notify(*p.lighting, LightingPage::kHexFieldId, Tessera::NOTIFY_TEXTCHANGE);
             p.Notify(*p.lighting, LightingPage::kHexFieldId, Tessera::NOTIFY_EDITEND);
         },
         [](AllPages& p) {
             EXPECT_NE(p.FieldText(*p.lighting, LightingPage::kHexFieldId), L"#123456");
         }},
        {"multicolour box",
         {},
         [](AllPages& p) {
             auto* box =
                 p.ControlOf<Tessera::CCheckButton>(*p.lighting, LightingPage::kColorfulBoxId);
             // Flips the box from whatever it shows, so the act is a change from either starting
             // state.
             box->SetCheck(box->GetCheck() != 0 ? 0 : 1);
             p.Notify(*p.lighting, LightingPage::kColorfulBoxId, NOTIFY_CLICK);
         },
         [](AllPages& p) {
             EXPECT_EQ(p.ControlOf<Tessera::CCheckButton>(*p.lighting, LightingPage::kColorfulBoxId)
                           ->GetCheck(),
                       p.ActiveLight().colorful);
         }},
        {"brightness slider",
         {},
         [](AllPages& p) {
             // The act is the click notification with the new position already set; afterwards the
             // slider must match the stored brightness, not 20.
             p.ControlOf<Tessera::MSlider>(*p.lighting, LightingPage::kBrightnessSliderId)
                 ->SetProgress(20);
             p.Notify(*p.lighting, LightingPage::kBrightnessSliderId, NOTIFY_CLICK);
         },
         [](AllPages& p) {
             EXPECT_EQ(p.ControlOf<Tessera::MSlider>(*p.lighting, LightingPage::kBrightnessSliderId)
                           ->GetProgress(),
                       p.ActiveLight().brightness);
         }},
        {"speed slider",
         {},
         [](AllPages& p) {
             p.ControlOf<Tessera::MSlider>(*p.lighting, LightingPage::kSpeedSliderId)
                 ->SetProgress(0);
             p.Notify(*p.lighting, LightingPage::kSpeedSliderId, NOTIFY_CLICK);
         },
         [](AllPages& p) {
             EXPECT_EQ(p.ControlOf<Tessera::MSlider>(*p.lighting, LightingPage::kSpeedSliderId)
                           ->GetProgress(),
                       p.ActiveLight().speed);
         }},
        {"direction",
         {},
         [](AllPages& p) {
             // Picks the button the stored direction does not check: with direction 1 the act
             // checks kRightId, and the expectation looks for kLeftId still checked.
             const unsigned other =
                 p.ActiveLight().direction == 1 ? LightingPage::kRightId : LightingPage::kLeftId;
             p.ControlOf<Tessera::CRadioButton>(*p.lighting, other)->SetControlCheck(1);
             p.Notify(*p.lighting, other, NOTIFY_CLICK);
         },
         [](AllPages& p) {
             const unsigned stored =
                 p.ActiveLight().direction == 1 ? LightingPage::kLeftId : LightingPage::kRightId;
             EXPECT_EQ(p.ControlOf<Tessera::CRadioButton>(*p.lighting, stored)->GetCheck(), 1);
         }},
        {"a key's custom colour",
         [](AllPages& p) {
             auto* list = p.ControlOf<Tessera::MComboBox>(*p.lighting, LightingPage::kModeListId);
             p.Notify(*p.lighting, LightingPage::kModeListId, NOTIFY_CLICK,
                      static_cast<unsigned>(list->FindData(kCustomLightMode)));
             p.lighting->Picture()->SetKeyCheck(kF1, 1);
         },
         [](AllPages& p) { p.Notify(*p.lighting, LightingPage::kFirstPresetId, NOTIFY_CLICK); },
         [](AllPages& p) {
             // Only F1's entry is compared: its colour must not be kPresetColours[0], the colour
             // checked against the first preset's click.
             for (const auto& [code, colour] : p.lighting->KeyColours().Entries()) {
                 if (code == static_cast<int>(kF1)) {
                     EXPECT_NE(colour, kPresetColours[0]);
                 }
             }
         }},
        // ---- MUSIC ----
        {"music mode",
         {},
         [](AllPages& p) {
             // Index 2 is set and also sent as the notify argument; the list must return to index
             // 0, which holds mode 13 in the list the music page test checks.
             p.music->ForegroundList()->SetCurSel(2);
             p.Notify(*p.music, MusicPage::kForegroundListId, NOTIFY_CLICK, 2);
         },
         [](AllPages& p) { EXPECT_EQ(p.music->ForegroundList()->GetCurSel(), 0); }},
        {"music amplitude",
         {},
         [](AllPages& p) {
             // The slider position is the stored fore_amplitude divided by kAmplitudeStep; the
             // music page test's 100 at position 5 and 800 at position 40 both give 20 per
             // position.
             p.music->AmplitudeSlider()->SetProgress(1);
             p.Notify(*p.music, MusicPage::kAmplitudeSliderId, NOTIFY_CLICK);
         },
         [](AllPages& p) {
             MusicLayer layer;
             // An ASSERT inside the lambda leaves the lambda only; the loop's other checks for
             // this case still run.
             ASSERT_TRUE(p.host->database.GetMusicLayer(kMusicLayerId, layer));
             EXPECT_EQ(p.music->AmplitudeSlider()->GetProgress(),
                       layer.fore_amplitude / kAmplitudeStep);
         }},
        // ---- MACRO ----
        {"add macro",
         {},
         [](AllPages& p) { p.macro->AddMacro(); },
         [](AllPages& p) { EXPECT_EQ(p.macro->MacroList()->GetItemCount(), 1); }},
        {"import macro",
         [](AllPages& p) {
             // The import file is written and queued as the file dialog's answer before the
             // refusal, so ImportMacro has a file to read and only storing it is refused.
             p.host->files.QueueAnswer(p.host->folder.Write(
                 "m.xml", "<macro><macroinfo name=\"Imported\"/><macroitems/></macro>"));
         },
         [](AllPages& p) { p.macro->ImportMacro(); },
         [](AllPages& p) { EXPECT_EQ(p.macro->MacroList()->GetItemCount(), 1); }},
        {"rename macro",
         {},
         [](AllPages& p) {
             p.macro->UseDialogs(
                 {[](const std::wstring&) { return std::optional<std::wstring>(L"Jump"); }, {}});
             p.macro->RenameMacro();
         },
         [](AllPages& p) { EXPECT_EQ(p.macro->MacroList()->GetItemText(0), L"Macro 0"); }},
        {"delete macro",
         {},
         [](AllPages& p) {
             p.host->message_answers = {kMessageResultOk};
             p.macro->DeleteMacro();
         },
         [](AllPages& p) { EXPECT_EQ(p.macro->MacroList()->GetItemCount(), 1); }},
        {"delete step",
         {},
         [](AllPages& p) {
             p.macro->RecordList()->SetCurSel(0);
             p.macro->DeleteStep();
         },
         [](AllPages& p) { EXPECT_EQ(p.RecordLines(), 2); }},
        {"clear steps",
         {},
         [](AllPages& p) { p.macro->ClearSteps(); },
         [](AllPages& p) { EXPECT_EQ(p.RecordLines(), 2); }},
        {"edit step",
         {},
         [](AllPages& p) {
             // The step stub returns the step with delay 500; the first record must keep its delay
             // 10.
             p.macro->UseDialogs({{}, [](const MacroStep& step) {
                                      MacroStep edited = step;
                                      edited.delay = 500;
                                      return std::optional<MacroStep>(edited);
                                  }});
             p.macro->EditStep(0);
         },
         [](AllPages& p) { EXPECT_EQ(p.macro->RecordList()->GetRecordItems()[0]->delay, 10); }},
        {"insert a captured key",
         {},
         [](AllPages& p) {
             // The key field is opened, fed one WM_KEYDOWN for 'B' and closed; its lParam holds a
             // repeat count of 1 in the low word and 48 in bits 16 to 23, where a Win32 key
             // message keeps the scan code.
             p.Notify(*p.macro, MacroPage::kKeyFieldId, Tessera::NOTIFY_EDITBEGIN);
             Tessera::LRESULT result = 0;
             p.macro->OnWindowMessage(Tessera::WM_KEYDOWN, 'B', 1 | (48 << 16), result);
             p.Notify(*p.macro, MacroPage::kKeyFieldId, Tessera::NOTIFY_EDITEND);
             p.macro->InsertCapturedKey();
         },
         [](AllPages& p) { EXPECT_EQ(p.RecordLines(), 2); }},
        {"recording",
         {},
         [](AllPages& p) {
             // Recording a single key press between start and stop must leave the two stored lines
             // as they are.
             p.macro->StartRecording();
             Tessera::LRESULT result = 0;
             p.macro->OnWindowMessage(Tessera::WM_KEYDOWN, 'B', 1 | (48 << 16), result);
             p.macro->StopRecording();
         },
         [](AllPages& p) { EXPECT_EQ(p.RecordLines(), 2); }},
        // ---- key assignment ----
        {"save a key",
         {},
         [](AllPages& p) {
             // The function is chosen by its list index from FindData and then saved; after the
             // refusal the list shows kFunctionDefault again.
             p.key->SelectKey(kF1);
             p.key->ChooseFunction(p.key->FunctionList()->FindData(kFunctionDisable));
             p.key->SaveAssignment();
         },
         [](AllPages& p) { EXPECT_EQ(p.key->FunctionList()->GetCurData(), kFunctionDefault); }},
        {"save a website key",
         {},
         [](AllPages& p) {
             p.key->SelectKey(kF1);
             p.key->ChooseFunction(p.key->FunctionList()->FindData(kFunctionWebsite));
             // A parameter is filled in as well, so the website path, with its address, is refused
             // too.
             p.key->ParameterField()->SetTitle(L"example.org");
             p.key->SaveAssignment();
         },
         [](AllPages& p) { EXPECT_EQ(p.key->FunctionList()->GetCurData(), kFunctionDefault); }},
        {"choose a profile",
         {},
         [](AllPages& p) { p.key->SelectProfile(1); },
         [](AllPages& p) {
             EXPECT_EQ(p.key->ProfileList()->GetCurSel(), 0);
             EXPECT_EQ(p.host->session.current_profile, 1);
         }},
        {"add a profile",
         {},
         [](AllPages& p) { p.key->AddProfile(); },
         [](AllPages& p) { EXPECT_EQ(p.key->ProfileList()->GetItemCount(), 3); }},
        {"rename a profile",
         {},
         [&thai_name](AllPages& p) {
             // The idle script plays the user in the real modal name editor: on its first idle
             // call it clicks the name field and the save button of the newest window, and from
             // then on it returns false.
             p.platform_->SetIdleScript([&p, &thai_name, done = false]() mutable {
                 if (done) {
                     return false;
                 }
                 done = true;
                 Tessera::NativeWindow& dialog = *p.platform_->Windows().back();
                 p.platform_->Click(dialog, Tessera::CPoint(160, 83));
                 // SetText replaces the whole name with twelve Thai characters instead of typing
                 // after the old one.
                 p.platform_->LastEdit()->SetText(thai_name);
                 p.platform_->Click(dialog, Tessera::CPoint(164, 147));
                 return true;
             });
             p.key->RenameProfile();
             // Cleared once RenameProfile has returned, so no later modal run meets the script.
             p.platform_->SetIdleScript(nullptr);
         },
         [&thai_name](AllPages& p) { EXPECT_NE(p.key->ProfileList()->GetItemText(0), thai_name); }},
        {"delete a profile",
         {},
         [](AllPages& p) {
             // The queued OK confirms the deletion, so the action reaches the store.
             p.host->message_answers = {kMessageResultOk};
             p.key->DeleteProfile();
         },
         [](AllPages& p) { EXPECT_EQ(p.key->ProfileList()->GetItemCount(), 3); }},
        {"import a profile",
         [](AllPages& p) {
             p.host->files.QueueAnswer(p.host->folder.Write(
                 "p.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><profileinfo "
                 "name=\"Away\"/><keyitems/></profile>"));
         },
         [](AllPages& p) { p.key->ImportProfile(); },
         [](AllPages& p) { EXPECT_EQ(p.key->ProfileList()->GetItemCount(), 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pages = std::make_unique<AllPages>();
        if (c.prepare) {
            c.prepare(*pages);
        }
        // Clears what building the pages and prepare posted or showed, so the checks below count
        // only the jobs and messages of the act.
        pages->host->jobs.clear();
        pages->host->messages.clear();
        pages->RefuseWrites();
        c.act(*pages);
        c.shows_stored(*pages);
        EXPECT_TRUE(pages->host->jobs.empty());
        // Counts the shown messages that carry the not-saved text; other messages, such as
        // confirmations, do not count, but this one must appear exactly once.
        int told = 0;
        for (const ShownMessage& shown : pages->host->messages) {
            told += shown.message == LoadText(kTextNotSaved) ? 1 : 0;
        }
        EXPECT_EQ(told, 1);
    }
}

}  // namespace
}  // namespace keyloom::ui_test
