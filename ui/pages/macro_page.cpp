/*
 * Shows the stored macros in a list and the selected macro's steps in a record list, and lets the
 * user add, rename, import, export and delete macros, edit, insert and delete steps, and record
 * keystrokes. Each change goes to the database through Host().Database() first. FinishStoredChange
 * then receives the result together with the worker tasks that carry it to the keyboard:
 * kWriteMacros for the macro area, and also kWriteKeyMap when a deletion frees keys. The record
 * list is the working copy of the selected macro's steps, and SaveSteps writes it back whole.
 * Keyboard messages reach OnWindowMessage, which gives them to an active recording first and to
 * the key field's capture second. Build must run before Layout, ApplyTexts or Fill, because every
 * lookup goes through the stored layout.
 */
#include "ui/pages/macro_page.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <pugixml.hpp>

#include "exchange/macro_file.h"
#include "exchange/xml_file.h"
#include "localization/load_text.h"
#include "macros/macro_memory.h"
#include "macros/macro_store.h"
#include "platform/file_dialogs.h"
#include "protocol/macro_area.h"
#include "store/config_database.h"
#include "tessera/controls/button.h"
#include "tessera/controls/check_buttons.h"
#include "tessera/controls/combo_box.h"
#include "tessera/controls/edit.h"
#include "tessera/controls/picture.h"
#include "tessera/controls/text.h"
#include "tessera/core/manager.h"
#include "tessera/core/menu_wnd.h"
#include "tessera/core/panel.h"
#include "tessera/keyboard/image_list.h"
#include "tessera/keyboard/macro_list_box.h"
#include "tessera/keyboard/record_list.h"
#include "tessera/platform/platform.h"
#include "ui/control_helpers.h"
#include "ui/dialogs/name_edit_dlg.h"
#include "ui/dialogs/record_edit_dlg.h"
#include "ui/key_capture.h"
#include "ui/page_host.h"
#include "ui/pages/macro_texts.h"
#include "ui/pages/stored_change.h"

namespace keyloom {
namespace {

// Used for the labels, the memory gauge and the text of the macro fields.
constexpr Tessera::ARGB kLabelColour = 0xFFFFFFFF;
constexpr Tessera::ARGB kNoteColour = 0xFFFF3300;
constexpr Tessera::COLORREF kMacroFieldBackground = 0x222222;
// Character limits of the two number-only fields. BuildSettingControls picks one by id: five
// characters for the delay field, three for the loop count.
constexpr int kDelayFieldLimit = 5;
constexpr int kLoopCountLimit = 3;
// Corner and width handed to MenuWnd::Create for the macro menu.
constexpr int kMenuCorner = 30;
constexpr int kMenuWidth = 150;
// Item data of the command-kind combo's single item. OnNotify treats selection index 0 as the
// keyboard command.
constexpr long kKeyboardCommand = 1;
// Its text is filled with the macro's shown name through FillText before it is asked.
constexpr int kTextDeleteMacroQuestion = 541;

// The macro list's "more" button strip and the record list's step icons.
constexpr const wchar_t* kMoreStrip = L"btn_macro_more.png";
// Frame count of kMoreStrip, passed along with it to MacroListBox::SetImage.
constexpr int kMoreFrames = 4;
// Added to the record list's image list in this order, each drawn at 30 by 30 pixels.
constexpr const wchar_t* kStepIcons[] = {
    L"icon/icon_record_key_down.png", L"icon/icon_record_key_up.png",
    L"icon/icon_record_mouse_down.png", L"icon/icon_record_mouse_up.png"};

// Mouse buttons of the (unused) mouse-button list: text id and data.
constexpr std::pair<int, long> kMouseButtons[] = {{218, 1}, {219, 2}, {222, 3}, {220, 4}, {221, 5}};

// Fixed places of the page's controls (client coordinates); the rest have none.
struct Place {
    // Control id looked up in the layout. The rect is the control's place in client coordinates.
    unsigned id = 0;
    Tessera::CRect rect;
};
// Layout moves only the controls listed here. The key field and the mouse-button list share one
// rectangle, because OnNotify shows just one of them at a time.
constexpr Place kPlaces[] = {
    {MacroPage::kBackgroundId, {55, 160, 1149, 691}},
    {MacroPage::kListTitleId, {70, 165, 265, 203}},
    {MacroPage::kAddMacroId, {315, 170, 337, 191}},
    {MacroPage::kMemoryGaugeId, {70, 205, 362, 235}},
    {MacroPage::kMacroListId, {70, 240, 362, 690}},
    // Up to the step buttons: "Enregistrer" and the Thai text need more than 80 pixels.
    {MacroPage::kRecordButtonId, {480, 169, 650, 199}},
    {MacroPage::kDeleteStepId, {660, 174, 682, 196}},
    {MacroPage::kClearStepsId, {690, 174, 710, 195}},
    {MacroPage::kInsertStepId, {720, 174, 742, 195}},
    {MacroPage::kRecordingNoteId, {452, 205, 757, 235}},
    {MacroPage::kRecordListId, {452, 240, 757, 690}},
    {MacroPage::kSettingTitleId, {880, 170, 1090, 200}},
    {MacroPage::kDelayTitleId, {870, 280, 1070, 310}},
    {MacroPage::kDelayFieldId, {870, 310, 1080, 340}},
    {MacroPage::kCommandTitleId, {870, 400, 1070, 430}},
    {MacroPage::kCommandKindId, {870, 430, 1080, 460}},
    {MacroPage::kKeyTitleId, {880, 530, 1070, 560}},
    {MacroPage::kKeyFieldId, {870, 560, 1080, 590}},
    {MacroPage::kMouseButtonId, {870, 560, 1080, 590}},
};

// Labels (id, text id).
constexpr std::pair<unsigned, int> kLabels[] = {
    {MacroPage::kListTitleId, 201},    {MacroPage::kSettingTitleId, 210},
    {MacroPage::kLoopTypeId, 260},     {MacroPage::kDelayTitleId, 211},
    {MacroPage::kCommandTitleId, 212}, {MacroPage::kKeyTitleId, 215},
};

// Once a key is captured, OnKeyFieldKey treats these two virtual keys as closing the field rather
// than replacing the key.
bool IsFieldClosingKey(unsigned virtual_key) {
    constexpr unsigned kEnter = 13;
    constexpr unsigned kEscape = 27;
    return virtual_key == kEnter || virtual_key == kEscape;
}

// WM_CHAR is counted too, so typed characters are swallowed during recording and capture, not only
// key downs and ups.
bool IsWindowKeyMessage(unsigned msg) {
    return IsKeyMessage(msg) || msg == Tessera::WM_CHAR;
}

// The platform's millisecond clock cut to 32 bits. ExportMacro uses it only as the suffix of the
// suggested file name.
std::uint32_t TickCount() {
    return static_cast<std::uint32_t>(Tessera::CurrentPlatform().NowMs());
}

// Setting a field's text does not redraw the closed field's look by itself.
void ShowFieldText(Tessera::MEdit* field, const std::wstring& text) {
    // A null field is ignored, so callers may pass fields that Build failed to make.
    if (field != nullptr) {
        field->SetEditText(text);
        field->UpdateControl(1, 0);
    }
}

void SetTooltipText(Tessera::MControl* control, int text_id) {
    // The text is loaded at call time, so calling this again from ApplyTexts after a language
    // change gives the new language.
    if (control != nullptr) {
        control->SetTooltip(LoadText(text_id));
    }
}

}  // namespace

// ---- building and texts -------------------------------------------------------------------

MacroPage::MacroPage(PageHost& host) : Page(host) {
    // The dialogs are kept as callables. RenameMacro and EditStep return early when theirs is
    // empty.
    dialogs_.ask_name = [this](const std::wstring& current) {
        return AskForName(Host().MainWindow(), LoadText(32), current);
    };
    // Returns the edited step, or nothing when the dialog yields none. EditStep also ignores a
    // result with empty text.
    dialogs_.edit_step = [this](const MacroStep& step) {
        return EditRecordStep(Host().MainWindow(), step);
    };
}

MacroPage::~MacroPage() = default;

void MacroPage::Build(Tessera::MPanel& layout) {
    // Kept for Control(), which returns null for every id until this point.
    layout_ = &layout;
    if (auto* background = MakeControl<Tessera::MPicture>(layout, L"MPicture", kBackgroundId)) {
        background->SetImage(L"img_macro_bkg.png", 1);
    }
    // Labels get only their colour here. Their titles come from ApplyTexts through the same
    // kLabels table.
    for (const auto& [id, text] : kLabels) {
        if (auto* label = MakeControl<Tessera::MText>(layout, L"MText", id)) {
            label->SetTextColor(kLabelColour);
        }
    }
    // Decorations the skin carries but the page does not place.
    for (const auto& [id, image] : {std::pair{kDecorationId, L"img_pic_macro_bkg.png"},
                                    {kRecordTopId, L"img_pic_record_top.png"},
                                    {kRecordBackgroundId, L"img_pic_record_bkg.png"},
                                    {kConfigTopId, L"img_pic_config_top.png"},
                                    {kDecorationId, L"img_pic_config_bkg.png"}}) {
        if (auto* picture = MakeControl<Tessera::MPicture>(layout, L"MPicture", id)) {
            picture->SetImage(image, 1);
        }
    }
    // Any pointer made here may be null when MakeControl fails, and later uses check for that.
    add_button_ = MakeControl<Tessera::MButton>(layout, L"CImageButton", kAddMacroId);
    SetStateImages(add_button_, L"btn_record_insert");
    macro_list_ = MakeControl<Tessera::MacroListBox>(layout, L"MacroListBox", kMacroListId);
    if (macro_list_ != nullptr) {
        // The strip gives each line its "more" button, the only way to the macro's menu.
        macro_list_->SetImage(kMoreStrip, kMoreFrames);
    }
    memory_gauge_ = MakeControl<Tessera::MText>(layout, L"MText", kMemoryGaugeId);
    if (memory_gauge_ != nullptr) {
        memory_gauge_->SetTextColor(kLabelColour);
        memory_gauge_->SetFontWidth(14);
    }
    // Step controls come before setting controls, and delay_field_ is set in BuildSettingControls.
    // The closing EnableStepControls(false) therefore reaches every step control, which stays
    // disabled until a macro is selected.
    BuildStepControls(layout);
    BuildSettingControls(layout);
    EnableStepControls(false);
}

void MacroPage::BuildStepControls(Tessera::MPanel& layout) {
    record_button_ = MakeControl<Tessera::MButton>(layout, L"CTextButton", kRecordButtonId);
    delete_step_button_ = MakeControl<Tessera::MButton>(layout, L"CImageButton", kDeleteStepId);
    SetStateImages(delete_step_button_, L"btn_record_del");
    clear_button_ = MakeControl<Tessera::MButton>(layout, L"CImageButton", kClearStepsId);
    SetStateImages(clear_button_, L"btn_record_clear");
    insert_button_ = MakeControl<Tessera::MButton>(layout, L"CImageButton", kInsertStepId);
    SetStateImages(insert_button_, L"btn_record_insert");
    recording_note_ = MakeControl<Tessera::MText>(layout, L"MText", kRecordingNoteId, {}, L"", 0);
    if (recording_note_ != nullptr) {
        recording_note_->SetTextColor(kNoteColour);
        recording_note_->SetFontWidth(14);
    }
    record_list_ = MakeControl<Tessera::CRecordList>(layout, L"CRecordList", kRecordListId);
    // The page owns the image list through a unique_ptr, and the record list receives only its raw
    // pointer.
    record_icons_ = std::make_unique<Tessera::MImageList>();
    for (const wchar_t* icon : kStepIcons) {
        record_icons_->AddImage(Tessera::Manager::GetSkinFolder() + icon, 0, 1);
    }
    record_icons_->SetDrawImgSize(30, 30);
    if (record_list_ != nullptr) {
        record_list_->SetImageList(record_icons_.get());
    }
}

void MacroPage::BuildSettingControls(Tessera::MPanel& layout) {
    // The three loop-type choices share one group name and one set of checkbox images.
    for (unsigned id : {kPlayOnceId, kStopOnPressId, kLoopTimesId}) {
        auto* choice = MakeControl<Tessera::CRadioButton>(layout, L"CRadioButton", id);
        if (choice != nullptr) {
            SetStateImages(choice, L"btn_checkbox.png", L"btn_checkbox.png",
                           L"btn_checkbox_check.png", L"btn_checkbox.png");
            choice->SetGroupName(L"IDC_MACRO_STC_LOOPTYPE");
        }
    }
    // Both fields are number-only, and their length limit is chosen by id.
    for (unsigned id : {kLoopCountId, kDelayFieldId}) {
        auto* field = MakeControl<Tessera::MEdit>(layout, L"MEdit", id);
        if (field != nullptr) {
            SetAllStateImages(field, L"img_macro_edit.png");
            field->SetEditBKColor(kMacroFieldBackground);
            field->SetTextColor(kLabelColour);
            field->SetNumberOnly(1);
            field->SetLimitText(id == kDelayFieldId ? kDelayFieldLimit : kLoopCountLimit);
        }
    }
    // The loop above keeps no pointers, so the delay field is looked up again by id. dynamic_cast
    // yields null if that control is not an MEdit.
    delay_field_ = dynamic_cast<Tessera::MEdit*>(Control(kDelayFieldId));
    command_kind_ = MakeControl<Tessera::MComboBox>(layout, L"MComboBox2", kCommandKindId);
    if (command_kind_ != nullptr) {
        // The combo's own looks, as the settings dialog's language list has; the open list
        // keeps the default drop-down sheet, on which its rows can be read.
        SetAllStateImages(command_kind_, L"img_macro_combox.png");
        // The single item sits at index 0, which OnNotify reads as the keyboard command.
        command_kind_->AddItem(LoadText(216), kKeyboardCommand);
        command_kind_->SetCurSel(0);
    }
    key_field_ = MakeControl<Tessera::MEdit>(layout, L"MEdit", kKeyFieldId);
    if (key_field_ != nullptr) {
        SetAllStateImages(key_field_, L"img_macro_edit.png");
        key_field_->SetEditBKColor(kMacroFieldBackground);
        key_field_->SetTextColor(kLabelColour);
        // The field names the pressed key; typed characters never land in it. Key names are
        // longer than three characters, so it has no length limit.
        key_field_->EnableCharMessage(0);
    }
    // Made in the same rectangle as the key field. OnNotify switches between the two when the
    // command kind changes.
    mouse_button_ =
        MakeControl<Tessera::MComboBox>(layout, L"MComboBox2", kMouseButtonId, {}, L"", 0);
    if (mouse_button_ != nullptr) {
        SetAllStateImages(mouse_button_, L"img_macro_combox.png");
        for (const auto& [text, data] : kMouseButtons) {
            mouse_button_->AddItem(LoadText(text), data);
        }
        mouse_button_->SetCurSel(0);
    }
    // The save button is made and skinned only; no notification in OnNotify handles kSaveMacroId.
    if (auto* save = MakeControl<Tessera::MButton>(layout, L"MButton", kSaveMacroId)) {
        SetAllStateImages(save, L"btn_button.png");
    }
}

Tessera::MControl* MacroPage::Control(unsigned id) const {
    return layout_ != nullptr ? layout_->GetControl(id) : nullptr;
}

// The client rectangle is ignored, because every control has a fixed place in kPlaces.
void MacroPage::Layout(const Tessera::CRect&) {
    if (layout_ == nullptr) {
        return;
    }
    for (const Place& place : kPlaces) {
        if (Tessera::MControl* control = Control(place.id)) {
            control->SetControlRect(place.rect);
        }
    }
}

// Runs after a language change, and also from StartRecording and EndRecording so the record
// button's title and the recording note follow the recording state.
void MacroPage::ApplyTexts() {
    if (layout_ == nullptr) {
        return;
    }
    for (const auto& [id, text] : kLabels) {
        if (auto* label = dynamic_cast<Tessera::MControlFont*>(Control(id))) {
            label->SetTitle(LoadText(text));
        }
    }
    SetTooltipText(add_button_, 202);
    SetTooltipText(delete_step_button_, 16);
    SetTooltipText(clear_button_, 22);
    SetTooltipText(insert_button_, 23);
    if (record_button_ != nullptr) {
        // One title while recording and another otherwise, so the same button reads as start or
        // stop.
        record_button_->SetTitle(LoadText(IsRecording() ? 206 : 205));
    }
    if (macro_list_ != nullptr) {
        macro_list_->SetLinkDesc(MacroMessage(MacroText::kLinkWord));
        macro_list_->UpdateControl(1, 0);
    }
    const std::pair<unsigned, int> choices[] = {
        {kPlayOnceId, 261}, {kStopOnPressId, 262}, {kLoopTimesId, 263}, {kSaveMacroId, 264}};
    for (const auto& [id, text] : choices) {
        if (auto* control = dynamic_cast<Tessera::MControlFont*>(Control(id))) {
            control->SetTitle(LoadText(text));
        }
    }
    if (command_kind_ != nullptr) {
        command_kind_->SetItemText(0, LoadText(216));
    }
    if (mouse_button_ != nullptr) {
        // Items are renamed by position. kMouseButtons must keep the order in which
        // BuildSettingControls added them.
        int index = 0;
        for (const auto& [text, data] : kMouseButtons) {
            mouse_button_->SetItemText(index++, LoadText(text));
        }
    }
    // The note names the scope StartRecording obtained: the whole seat, or the window only.
    if (IsRecording() && recording_note_ != nullptr) {
        recording_note_->SetTitle(MacroMessage(recording_scope_ == KeyboardGrabScope::kWholeSeat
                                                   ? MacroText::kRecordingWholeSeat
                                                   : MacroText::kRecordingWindowOnly));
    }
    UpdateMemoryGauge();
}

// ---- filling ------------------------------------------------------------------------------

void MacroPage::Fill() {
    if (macro_list_ == nullptr) {
        return;
    }
    // StopRecording saves the recording to the selected macro. It must run before DeleteAllItems,
    // because with no selection SaveSteps finds no macro and the recorded steps would be lost.
    StopRecording();
    macro_list_->DeleteAllItems();
    ClearStepList();
    EnableStepControls(false);
    std::vector<MacroInfo> macros;
    Host().Database().ListMacros(macros);
    for (const MacroInfo& macro : macros) {
        macro_list_->AddString(macro.name, macro.link_count, macro.macro_id);
    }
    // Counts are set after the lines exist, since SetLinkCount addresses lines by macro id.
    UpdateLinkCounts();
    if (!macros.empty()) {
        // Selecting the first macro shows its steps and enables the step controls. An empty store
        // leaves them disabled.
        SelectMacro(0);
    }
    UpdateMemoryGauge();
    WarnOfMacrosLeftOut(macros);
}

void MacroPage::WarnOfMacrosLeftOut(const std::vector<MacroInfo>& macros) {
    // A store from elsewhere (an older program, a copied database) may hold more than the
    // area: say which macros the keyboard will not play rather than lose them in silence.
    std::vector<MacroSteps> all;
    for (const MacroInfo& macro : macros) {
        MacroSteps entry;
        entry.macro_id = macro.macro_id;
        Host().Database().ListMacroEvents(macro.macro_id, entry.events);
        all.push_back(std::move(entry));
    }
    // The area is built from the events of every macro in list order, and area.left_out holds the
    // ids of the macros it cannot hold.
    const MacroArea area = BuildMacroArea(all);
    if (area.left_out.empty()) {
        return;
    }
    std::wstring names;
    for (const int id : area.left_out) {
        const auto macro = std::find_if(macros.begin(), macros.end(),
                                        [id](const MacroInfo& m) { return m.macro_id == id; });
        // Names are joined with a comma and a space, e.g. macros "A" and "B" left out give "A, B".
        names += (names.empty() ? L"" : L", ") + macro->name;
    }
    // Not from inside the reload sequence: the message waits for the user.
    Host().Defer([this, names] { Tell(MacroMessage(MacroText::kAreaOverflow, names)); });
}

void MacroPage::Reset() {
    // The store was just emptied: a recording in progress has no macro left to go to.
    EndRecording();
    if (macro_list_ != nullptr) {
        macro_list_->DeleteAllItems();
    }
    ClearStepList();
    ShowFieldText(delay_field_, L"");
    ShowFieldText(key_field_, L"");
    // The capture state is cleared so that InsertCapturedKey sees no key until a new one is
    // captured.
    capturing_key_ = false;
    captured_key_ = 0;
    captured_text_.clear();
    EnableStepControls(false);
    UpdateMemoryGauge();
}

void MacroPage::OnEnter() {
    // Link counts and memory are recomputed every time the page is shown, from the current profile
    // and the database.
    UpdateLinkCounts();
    UpdateMemoryGauge();
}

void MacroPage::OnLeave() {
    StopRecording();
}

// ResetLinkCount runs first so macros no longer assigned to any key show zero. Counted macros then
// get their count both in the database and on their line.
void MacroPage::UpdateLinkCounts() {
    if (macro_list_ == nullptr) {
        return;
    }
    std::vector<KeyAssignment> assignments;
    Host().Database().ListProfileKeyAssignments(Host().Session().current_profile, assignments);
    macro_list_->ResetLinkCount();
    for (const auto& [macro_id, count] : CountMacroLinks(assignments)) {
        Host().Database().SetMacroLinkCount(macro_id, count);
        macro_list_->SetLinkCount(macro_id, count);
    }
    macro_list_->UpdateControl(1, 0);
}

void MacroPage::UpdateMemoryGauge() {
    if (memory_gauge_ == nullptr) {
        return;
    }
    // The gauge shows steps used against kMacroAreaStepCapacity and macros used against
    // kMacroAreaMacroCapacity.
    const MacroMemory memory = ReadMacroMemory(Host().Database());
    memory_gauge_->SetTitle(MacroMessage(
        MacroText::kMemoryGauge,
        {memory.steps, kMacroAreaStepCapacity, memory.macros, kMacroAreaMacroCapacity}));
}

// ---- the macro list and its menu ----------------------------------------------------------

int MacroPage::SelectedMacroId() const {
    // Returns -1 with no list or no selection. Otherwise the selected line's item data is the
    // macro id.
    if (macro_list_ == nullptr || macro_list_->GetCurSel() < 0) {
        return -1;
    }
    return static_cast<int>(macro_list_->GetItemData(macro_list_->GetCurSel()));
}

void MacroPage::AddMacro() {
    // Refused while recording, because the macro list is the recording's target.
    if (macro_list_ == nullptr || IsRecording()) {
        return;
    }
    if (!ReadMacroMemory(Host().Database()).CanAddMacro()) {
        Tell(MacroMessage(MacroText::kTooManyMacros, {kMacroAreaMacroCapacity}));
        return;
    }
    // The name counts the lines before the new one, e.g. three lines give "Macro 3". After
    // deletions such a name can repeat an existing one.
    const std::wstring name = L"Macro " + std::to_wstring(macro_list_->GetItemCount());
    const int id = Host().Database().AddMacro(name);
    // A new macro takes an entry of the area's offset table.
    if (!FinishStoredChange(Host(), id > 0, {WorkerTask::kWriteMacros}, {}, LoadText(32))) {
        return;
    }
    // AddString returns the new line's index, which is then selected so its empty step list is
    // shown.
    SelectMacro(macro_list_->AddString(name, 0, id));
    UpdateMemoryGauge();
}

void MacroPage::SelectMacro(int index) {
    if (macro_list_ == nullptr) {
        return;
    }
    macro_list_->SetCurSel(index);
    const int macro_id = SelectedMacroId();
    // An index of -1, or one with no line, clears the step list and disables the step controls.
    if (macro_id < 0) {
        ClearStepList();
        EnableStepControls(false);
        return;
    }
    ShowSteps(macro_id);
}

void MacroPage::ShowSteps(int macro_id) {
    ClearStepList();
    // Position -1 makes InsertLines append every stored step in order.
    InsertLines(-1, LoadMacroSteps(Host().Database(), macro_id));
    EnableStepControls(true);
    UpdateMemoryGauge();
}

void MacroPage::OpenMacroMenu(int index) {
    // Indices outside the list are ignored, so a stale notification opens no menu.
    if (macro_list_ == nullptr || index < 0 || index >= macro_list_->GetItemCount()) {
        return;
    }
    // The menu acts on the selected macro: the pressed line must be it.
    SelectMacro(index);
    // The menu's commands may remove this very line; run it once the list's own press
    // handling is over.
    Host().Defer([this] { RunMacroMenu(); });
}

void MacroPage::RunMacroMenu() {
    // Checked again because the deferred call runs later, when the selection may have gone.
    if (SelectedMacroId() < 0) {
        return;
    }
    Tessera::MDialog& window = Host().MainWindow();
    Tessera::MenuWnd menu(&window);
    // The menu reports its choice as kMenuMessage with the command in lParam. OnWindowMessage
    // dispatches it while ShowModal is running.
    if (!menu.Create(window.GetSafeHwnd(), Tessera::CurrentPlatform().GetCursorPos(), kMenuMessage,
                     L"img_menubkg.png", kMenuCorner, kMenuWidth, Tessera::BACKMODE_FRAME)) {
        return;
    }
    menu.AddMenu(LoadText(207), kRenameCommand);
    menu.AddMenu(LoadText(208), kImportCommand);
    menu.AddMenu(LoadText(209), kExportCommand);
    menu.AddMenu(LoadText(16), kDeleteCommand);
    menu.SetMenuPoint();
    menu.ShowModal(Tessera::SW_SHOW);
    // The menu window is destroyed right after the modal loop ends, since the menu object lives
    // only for this call.
    menu.DestroyWindow();
}

void MacroPage::RenameMacro() {
    const int macro_id = SelectedMacroId();
    if (macro_id < 0 || !dialogs_.ask_name) {
        return;
    }
    const int index = macro_list_->GetCurSel();
    // The dialog starts from the line's shown text. A cancelled or empty answer leaves the macro
    // unchanged.
    const std::optional<std::wstring> name = dialogs_.ask_name(macro_list_->GetItemText(index));
    if (!name || name->empty()) {
        return;
    }
    // No worker task is passed, so only the database and the list change.
    if (FinishStoredChange(Host(), Host().Database().RenameMacro(macro_id, *name), {}, {},
                           LoadText(32))) {
        macro_list_->ModifyItemString(index, *name);
        // The keys that play it show its name in their tips.
        Host().RefreshKeyPictures();
    }
}

void MacroPage::ImportMacro() {
    if (macro_list_ == nullptr || IsRecording()) {
        return;
    }
    // Refused while recording, like AddMacro, since a new line would change the list under the
    // recording.
    FileDialogRequest request;
    request.title = LoadText(208);
    request.filters.push_back({L"Macros (*.xml)", {L"*.xml"}});
    const std::optional<std::wstring> file = Host().Files().OpenFile(request);
    if (!file || file->empty()) {
        return;
    }
    const MacroMemory memory = ReadMacroMemory(Host().Database());
    if (!memory.CanAddMacro()) {
        Tell(MacroMessage(MacroText::kTooManyMacros, {kMacroAreaMacroCapacity}));
        return;
    }
    // Look before storing: a file the area cannot hold is refused whole.
    const LoadedXml loaded = LoadXmlFile(*file, "macro");
    if (!loaded.ok()) {
        Tell(MacroMessage(loaded.error == XmlLoadError::kWrongRoot ? MacroText::kImportNotMacroFile
                                                                   : MacroText::kImportUnreadable));
        return;
    }
    // Counts the <item> children of <macroitems> under the root. E.g. 40 items with 30 steps left
    // are refused and reported with both numbers.
    const auto items = static_cast<int>(
        CountChildElements(loaded.document->document_element().child("macroitems"), "item"));
    if (items > memory.StepsLeft()) {
        Tell(MacroMessage(MacroText::kImportTooLong, {items, memory.StepsLeft()}));
        return;
    }
    // Qualified with the namespace so the free import function is called, not this member of the
    // same name.
    const ImportOutcome outcome = keyloom::ImportMacro(Host().Database(), *file);
    if (outcome.error != XmlLoadError::kNone) {
        Tell(MacroMessage(MacroText::kImportUnreadable));
        return;
    }
    // Stored without a worker task: the keyboard is written only after the delays have been
    // checked below.
    if (!FinishStoredChange(Host(), outcome.id > 0, {}, {}, LoadText(32))) {
        return;
    }
    // Delays outside what a step holds become its nearest bound, so the list shows what the
    // keyboard will wait.
    std::vector<MacroStep> steps = LoadMacroSteps(Host().Database(), outcome.id);
    bool clamped = false;
    for (MacroStep& step : steps) {
        const int delay = ClampStepDelay(step.delay);
        // clamped becomes true as soon as any step's delay lies outside the bounds ClampStepDelay
        // keeps.
        clamped = clamped || delay != step.delay;
        step.delay = delay;
    }
    macro_list_->AddString(outcome.name, 0, outcome.id);
    // Refused bounds leave the file's delays stored (and unsent): the list shows the stored
    // steps when the macro is chosen.
    FinishStoredChange(Host(), !clamped || SaveMacroSteps(Host().Database(), outcome.id, steps),
                       {WorkerTask::kWriteMacros}, {}, LoadText(32));
    UpdateMemoryGauge();
}

void MacroPage::ExportMacro() {
    const int macro_id = SelectedMacroId();
    if (macro_id < 0) {
        return;
    }
    const std::wstring shown = macro_list_->GetItemText(macro_list_->GetCurSel());
    FileDialogRequest request;
    request.title = LoadText(209);
    request.filters.push_back({L"Macros (*.xml)", {L"*.xml"}});
    // The usual "<name>-<ticks>.xml", with characters a file name cannot hold replaced.
    request.suggested_name =
        std::filesystem::path(ExportFileName(L".", shown, TickCount())).filename().wstring();
    request.default_extension = L"xml";
    const std::optional<std::wstring> file = Host().Files().SaveFile(request);
    if (!file || file->empty()) {
        return;
    }
    MacroInfo info;
    Host().Database().GetMacro(macro_id, info);
    std::vector<MacroEvent> events;
    Host().Database().ListMacroEvents(macro_id, events);
    // Events are ordered by record_index so the file lists steps as recorded. The stable sort
    // keeps the database order among equal indices.
    std::stable_sort(events.begin(), events.end(), [](const MacroEvent& a, const MacroEvent& b) {
        return a.record_index < b.record_index;
    });
    if (!SaveFile(*file, BuildMacroXml(info, events))) {
        Tell(MacroMessage(MacroText::kExportFailed, *file));
    }
}

void MacroPage::DeleteMacro() {
    const int macro_id = SelectedMacroId();
    // Refused while recording, so the recording's target cannot vanish.
    if (macro_id < 0 || IsRecording()) {
        return;
    }
    const int index = macro_list_->GetCurSel();
    // Only the OK result of the yes/no question goes on to delete.
    if (Host().ShowMessage(
            FillText(LoadText(kTextDeleteMacroQuestion), {macro_list_->GetItemText(index)}),
            LoadText(32), kMessageYesNo) != kMessageResultOk) {
        return;
    }
    const MacroDeletion deletion =
        DeleteMacroAndFreeKeys(Host().Database(), macro_id, Host().Session().current_profile);
    // The macros after it move up a place in the area, and the keys that played it are
    // Default now: both tables go to the keyboard.
    if (!FinishStoredChange(Host(), deletion.deleted,
                            {WorkerTask::kWriteMacros, WorkerTask::kWriteKeyMap}, {},
                            LoadText(32))) {
        return;
    }
    macro_list_->DeleteItem(index);
    // The line before takes the selection and shows its own steps; the first line leaves
    // nothing selected, and nothing to edit.
    SelectMacro(index - 1);
    // Key pictures are redrawn only when the deletion reset some keys.
    if (deletion.keys_freed > 0) {
        Host().RefreshKeyPictures();
    }
    UpdateLinkCounts();
    UpdateMemoryGauge();
}

// ---- steps --------------------------------------------------------------------------------

void MacroPage::ClearStepList() {
    if (record_list_ != nullptr) {
        record_list_->DeleteAllItems();
    }
}

// Converts every line of the record list into a MacroStep, in list order, which is the order
// SaveSteps stores.
std::vector<MacroStep> MacroPage::StepsInList() const {
    std::vector<MacroStep> steps;
    if (record_list_ == nullptr) {
        return steps;
    }
    for (const Tessera::RecordItem* item : record_list_->GetRecordItems()) {
        steps.push_back({item->text, item->kind, item->value, item->delay});
    }
    return steps;
}

void MacroPage::InsertLines(int position, const std::vector<MacroStep>& steps) {
    if (record_list_ == nullptr) {
        return;
    }
    for (const MacroStep& step : steps) {
        if (position < 0 || position >= record_list_->GetItemCount()) {
            record_list_->AddString(step.text, step.kind, step.value, step.delay);
        } else {
            record_list_->InsertString(position++, step.text, step.kind, step.value, step.delay);
        }
    }
}

// The list's steps replace the macro's stored steps. FinishStoredChange also receives a callback
// that reloads the stored steps into the list.
void MacroPage::SaveSteps() {
    const int macro_id = SelectedMacroId();
    if (macro_id < 0) {
        return;
    }
    // Sent also when the list is empty: the keyboard must stop playing cleared steps.
    FinishStoredChange(
        Host(), SaveMacroSteps(Host().Database(), macro_id, StepsInList()),
        {WorkerTask::kWriteMacros}, [this, macro_id] { ShowSteps(macro_id); }, LoadText(32));
    UpdateMemoryGauge();
}

void MacroPage::DeleteStep() {
    if (record_list_ == nullptr || SelectedMacroId() < 0 || IsRecording()) {
        return;
    }
    // No selected line means nothing to delete.
    const int line = record_list_->GetCurSel();
    if (line < 0) {
        return;
    }
    record_list_->DeleteItem(line);
    record_list_->SetCurSel(line - 1);
    SaveSteps();
}

void MacroPage::ClearSteps() {
    if (SelectedMacroId() < 0 || IsRecording()) {
        return;
    }
    ClearStepList();
    SaveSteps();
}

void MacroPage::InsertCapturedKey() {
    if (record_list_ == nullptr || SelectedMacroId() < 0 || IsRecording() || captured_key_ == 0 ||
        captured_text_.empty()) {
        return;
    }
    // A key insert needs two steps, the down and the up, so fewer than two left is refused.
    const int steps_left = ReadMacroMemory(Host().Database()).StepsLeft();
    if (steps_left < 2) {
        // A negative count is reported as zero.
        Tell(MacroMessage(MacroText::kNoRoomToInsert, {std::max(steps_left, 0)}));
        return;
    }
    // Both new steps take the delay typed in the delay field, or 0 when the field is missing.
    const int delay = delay_field_ != nullptr ? ParseStepDelay(delay_field_->GetTitle()) : 0;
    const int selected = record_list_->GetCurSel();
    const int value = static_cast<int>(captured_key_);
    // The pair goes just after the selected line, or at the end when no line is selected.
    InsertLines(selected < 0 ? -1 : selected + 1, {{captured_text_, kStepKeyDown, value, delay},
                                                   {captured_text_, kStepKeyUp, value, delay}});
    SaveSteps();
}

void MacroPage::EditStep(int index) {
    if (record_list_ == nullptr || SelectedMacroId() < 0 || IsRecording() || !dialogs_.edit_step) {
        return;
    }
    MacroStep step;
    // A line whose record cannot be read is left alone.
    if (!record_list_->GetRecordInfo(index, step.text, step.kind, step.value, step.delay)) {
        return;
    }
    const std::optional<MacroStep> edited = dialogs_.edit_step(step);
    if (!edited || edited->text.empty()) {
        return;
    }
    // Only key steps are edited here; the step keeps its kind whatever the dialog did.
    if (step.kind == kStepKeyDown || step.kind == kStepKeyUp) {
        // The dialog's delay is clamped here, so the list holds only delays a step can carry.
        record_list_->SetRecordInfo(index, edited->text, step.kind, edited->value,
                                    ClampStepDelay(edited->delay));
    }
    SaveSteps();
}

// ---- notifications ------------------------------------------------------------------------

long MacroPage::OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) {
    (void)lParam;
    // For list notifications wParam carries the line index.
    const int index = static_cast<int>(wParam);
    switch (id) {
        case kAddMacroId:
            if (code == Tessera::NOTIFY_CLICK) {
                AddMacro();
                return 1;
            }
            break;
        case kMacroListId:
            if (code == Tessera::NOTIFY_DOWN) {
                SelectMacro(index);
                return 1;
            }
            if (code == Tessera::NOTIFY_SUBDOWN) {
                OpenMacroMenu(index);
                return 1;
            }
            break;
        case kRecordButtonId:
            if (code == Tessera::NOTIFY_CLICK) {
                // The one button toggles recording. StopRecording also saves the recorded steps.
                IsRecording() ? StopRecording() : StartRecording();
                return 1;
            }
            break;
        case kDeleteStepId:
            if (code == Tessera::NOTIFY_CLICK) {
                DeleteStep();
                return 1;
            }
            break;
        case kClearStepsId:
            if (code == Tessera::NOTIFY_CLICK) {
                ClearSteps();
                return 1;
            }
            break;
        case kInsertStepId:
            if (code == Tessera::NOTIFY_CLICK) {
                InsertCapturedKey();
                return 1;
            }
            break;
        case kRecordListId:
            if (code == Tessera::NOTIFY_DBLCLK) {
                EditStep(index);
                return 1;
            }
            break;
        case kKeyFieldId:
            // Opening the field starts a fresh capture. Between EDITBEGIN and EDITEND, key
            // messages go through OnWindowMessage to OnKeyFieldKey.
            if (code == Tessera::NOTIFY_EDITBEGIN) {
                capturing_key_ = true;
                captured_key_ = 0;
                captured_text_.clear();
                ShowFieldText(key_field_, L"");
                return 1;
            }
            if (code == Tessera::NOTIFY_EDITEND) {
                capturing_key_ = false;
                return 1;
            }
            break;
        case kCommandKindId:
            if (code == Tessera::NOTIFY_CLICK && command_kind_ != nullptr &&
                key_field_ != nullptr && mouse_button_ != nullptr) {
                // Index 0 is the keyboard command and shows the key field. Any other index shows
                // the mouse-button list in the same place.
                const bool keyboard = command_kind_->GetCurSel() == 0;
                key_field_->SetVisible(keyboard ? 1 : 0);
                mouse_button_->SetVisible(keyboard ? 0 : 1);
                return 1;
            }
            break;
        default:
            break;
    }
    return 0;
}

bool MacroPage::OnWindowMessage(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam,
                                Tessera::LRESULT& result) {
    if (msg == kMenuMessage) {
        // The command comes in lParam from the menu built in RunMacroMenu. An unknown command
        // leaves the message unhandled.
        switch (static_cast<unsigned>(lParam)) {
            case kRenameCommand:
                RenameMacro();
                break;
            case kImportCommand:
                ImportMacro();
                break;
            case kExportCommand:
                ExportMacro();
                break;
            case kDeleteCommand:
                DeleteMacro();
                break;
            default:
                return false;
        }
        result = 1;
        return true;
    }
    // Recording is checked before capture. StartRecording clears capturing_key_, so both are not
    // active at once.
    if (IsRecording() && IsWindowKeyMessage(msg)) {
        // Every key is the recording's; none reaches the window's other handlers.
        if (IsKeyMessage(msg)) {
            OnRecordedKey(msg, wParam, lParam);
        }
        result = 0;
        return true;
    }
    if (capturing_key_ && IsWindowKeyMessage(msg)) {
        OnKeyFieldKey(msg, wParam, lParam);
        result = 0;
        return true;
    }
    return false;
}

// ---- key field capture --------------------------------------------------------------------

void MacroPage::OnKeyFieldKey(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam) {
    const std::optional<CapturedKey> key = CaptureKey(msg, wParam, lParam);
    // Enter and Escape close a field that holds its key; into an empty field they are the key.
    if (!key || (IsFieldClosingKey(key->virtual_key) && captured_key_ != 0)) {
        return;
    }
    captured_key_ = key->virtual_key;
    captured_text_ = key->text;
    ShowFieldText(key_field_, key->text);
}

// ---- recording ----------------------------------------------------------------------------

void MacroPage::UseKeyboardGrab(std::unique_ptr<KeyboardGrab> grab) {
    // Any recording is stopped and saved first, so the grab in use is never swapped mid-recording.
    StopRecording();
    grab_ = std::move(grab);
    // Marked as chosen even when grab is null, so StartRecording will not create a grab of its
    // own.
    grab_chosen_ = true;
}

void MacroPage::UseKeyNames(SystemKeyNamer namer) {
    // A new recorder with the given key names replaces the old one, after any recording has been
    // stopped.
    StopRecording();
    recorder_ = MacroRecorder(std::move(namer));
}

void MacroPage::StartRecording() {
    if (IsRecording() || record_list_ == nullptr) {
        return;
    }
    if (SelectedMacroId() < 0) {
        Tell(MacroMessage(MacroText::kSelectMacroFirst));
        return;
    }
    // The recording replaces the selected macro's steps: they make room for it.
    const int room = ReadMacroMemory(Host().Database()).RoomForMacro(record_list_->GetItemCount());
    if (room < kMinimumRecordingRoom) {
        Host().ShowMessage(LoadText(232), LoadText(231), kMessageOk);
        return;
    }
    if (key_field_ != nullptr && key_field_->IsEditOpen()) {
        // An open key field is closed and its capture dropped, so keys go to the recording alone.
        key_field_->CloseEdit();
    }
    capturing_key_ = false;

    // The grab is chosen once, at the first recording, and kept for later ones.
    if (!grab_chosen_) {
        // Only a desktop backend has a keyboard to take; headless, keys come to the window.
        if (std::string(Tessera::CurrentPlatform().Name()) == "gtk") {
            grab_ = CreateKeyboardGrab();
        }
        grab_chosen_ = true;
    }
    std::wstring caption;
    Host().MainWindow().GetWindowTextW(caption);
    recording_scope_ = KeyboardGrabScope::kWindowOnly;
    if (grab_ != nullptr) {
        // The grab can end the recording itself through this callback, which also saves the steps.
        recording_scope_ = grab_->Start(caption, [this] { StopRecording(); });
        if (recording_scope_ == KeyboardGrabScope::kNone) {
            // Without the grab the keys typed into the window are still recorded.
            recording_scope_ = KeyboardGrabScope::kWindowOnly;
        }
    }

    // The list is emptied because the recording replaces the macro's steps rather than adding to
    // them.
    ClearStepList();
    // The recorder is limited to room steps and reports outcome.full when it is reached.
    recorder_.Start(room);
    EnableRecordingControls(true);
    ApplyTexts();
    if (recording_note_ != nullptr) {
        recording_note_->SetVisible(1);
    }
    // The window-only notice is shown once per page, at the first recording that lacks the whole
    // seat.
    if (recording_scope_ != KeyboardGrabScope::kWholeSeat && !window_only_said_) {
        window_only_said_ = true;
        Tell(MacroMessage(MacroText::kWindowOnlyNotice));
    }
}

// StopRecording also saves the list as the macro's steps. EndRecording alone does not.
void MacroPage::StopRecording() {
    if (IsRecording()) {
        EndRecording();
        SaveSteps();
    }
}

void MacroPage::EndRecording() {
    if (!IsRecording()) {
        return;
    }
    // The grab is released before the final steps are appended.
    if (grab_ != nullptr) {
        grab_->Stop();
    }
    // Keys still held get their key-ups, so playback releases what it pressed.
    InsertLines(-1, recorder_.Stop());
    if (recording_note_ != nullptr) {
        recording_note_->SetVisible(0);
    }
    EnableRecordingControls(false);
    ApplyTexts();
}

void MacroPage::OnRecordedKey(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam) {
    // The SYSKEY messages mark keys pressed with Alt, and both up messages mark releases.
    const bool key_up = msg == Tessera::WM_KEYUP || msg == Tessera::WM_SYSKEYUP;
    const bool alt = msg == Tessera::WM_SYSKEYDOWN || msg == Tessera::WM_SYSKEYUP;
    const HookKeyCodes codes = HookKeyFromWindowKey(
        static_cast<unsigned>(wParam), static_cast<unsigned>((lParam >> 16) & 0xFF), key_up, alt);
    CapturedKeyEvent event;
    event.virtual_key = codes.virtual_key;
    event.scan_code = codes.scan_code;
    event.flags = codes.flags;
    event.source = KeyEventSource::kHook;
    const MacroRecorder::Outcome outcome =
        recorder_.OnKey(event, !key_up, Tessera::CurrentPlatform().NowMs());
    // previous_delay, when present, sets the delay of the last line already in the list before any
    // new line is added.
    if (outcome.previous_delay) {
        record_list_->UpdateDelayTime(*outcome.previous_delay);
    }
    if (outcome.step) {
        record_list_->AddString(outcome.step->text, outcome.step->kind, outcome.step->value,
                                outcome.step->delay);
    }
    // A full recorder ends the recording and saves what it holds.
    if (outcome.full) {
        StopRecording();
    }
}

// ---- helpers ------------------------------------------------------------------------------

void MacroPage::EnableStepControls(bool enable) {
    const int on = enable ? 1 : 0;
    // The mouse-button list is not among these, so its enabled state is never changed here.
    for (Tessera::MControl* control : std::initializer_list<Tessera::MControl*>{
             record_button_, record_list_, delete_step_button_, clear_button_, insert_button_,
             delay_field_, command_kind_, key_field_}) {
        if (control != nullptr) {
            control->SetEnabled(on);
        }
    }
}

void MacroPage::EnableRecordingControls(bool recording) {
    EnableStepControls(!recording);
    if (record_button_ != nullptr) {
        // The record button stays enabled while recording so the recording can be stopped.
        record_button_->SetEnabled(1);
    }
    for (Tessera::MControl* control :
         std::initializer_list<Tessera::MControl*>{add_button_, macro_list_}) {
        if (control != nullptr) {
            // The macro list and the add button are locked during recording, so the target macro
            // stays selected.
            control->SetEnabled(recording ? 0 : 1);
        }
    }
}

void MacroPage::Tell(const std::wstring& message) {
    // Every message from this page is shown with the same title text and an OK button only.
    Host().ShowMessage(message, LoadText(32), kMessageOk);
}

}  // namespace keyloom
