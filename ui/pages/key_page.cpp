// The key assignment sub-page.
//
// Sections:
//   building and texts        Build, Layout, ApplyTexts
//   routing                   OnNotify, OnWindowMessage, OnEnter/OnLeave
//   keys and functions        SelectKey, SelectLayer, ChooseFunction, ShowParameterControls
//   capture fields            BeginCapture, EndCapture, TakeCapturedKey
//   application chooser       ChooseApplication
//   saving                    SaveAssignment, CollectAssignment
//   profiles                  FillProfiles, Select/Add/Rename/Delete, Import/Export

#include "ui/pages/key_page.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "exchange/profile_file.h"
#include "exchange/profile_names.h"
#include "exchange/xml_file.h"
#include "keys/key_actions.h"
#include "keys/key_codes.h"
#include "localization/load_text.h"
#include "platform/computer_actions.h"
#include "platform/file_dialogs.h"
#include "platform/fs_path.h"
#include "store/config_database.h"
#include "store/default_profiles.h"
#include "tessera/controls/button.h"
#include "tessera/controls/combo_box.h"
#include "tessera/controls/edit.h"
#include "tessera/controls/layer_button.h"
#include "tessera/controls/picture.h"
#include "tessera/controls/text.h"
#include "tessera/core/panel.h"
#include "tessera/keyboard/keyboard_ctrl.h"
#include "tessera/platform/canvas.h"
#include "ui/control_helpers.h"
#include "ui/dialogs/name_edit_dlg.h"
#include "ui/key_capture.h"
#include "ui/keyboard_pictures.h"
#include "ui/page_host.h"
#include "ui/pages/key_action_slots.h"
#include "ui/pages/key_catalogue.h"
#include "ui/pages/key_page_messages.h"
#include "ui/pages/stored_change.h"

namespace keyloom {
namespace {

using Tessera::CRect;

// Compared with CurrentLcid in Layout to choose narrower placements for that language.
constexpr int kLcidChinese = 2052;
// Swallowed together with WM_CHAR while a capture runs, so no character message reaches the
// capture field.
constexpr unsigned kSysCharMessage = 0x0106;
constexpr unsigned kEnterKey = 13;
constexpr unsigned kEscapeKey = 27;
constexpr Tessera::ARGB kLabelColour = 0xFFFFFFFF;
constexpr Tessera::COLORREF kFieldBackground = 0x232323;
constexpr int kCaptionKeySetting = 181;
constexpr int kTextSelectKey = 180;
constexpr int kTextProfile = 110;
constexpr int kTextEditProfile = 130;
constexpr int kTextExportProfile = 131;
constexpr int kTextImport = 18;
constexpr int kTextDeleteProfileQuestion = 540;
constexpr int kTextSingleKey = 125;
constexpr int kTextCombination = 126;

// Index i of this array and of the tooltip array belongs to the button with id kAddProfileId + i.
// Both arrays must stay in the order of those ids.
const wchar_t* const kProfileButtonStems[5] = {L"btn_add", L"btn_edit", L"btn_del", L"btn_import",
                                               L"btn_export"};
constexpr int kProfileButtonTips[5] = {15, 17, 16, 18, 19};

// The one filter used by both export and import, so exported files are offered again on import.
FileFilter ProfileFileFilter() {
    return {L"KeyMacroInfo (*.xml)", {L"*.xml"}};
}

bool HasBlank(const std::wstring& text) {
    // Finds ASCII blanks and the ideographic space U+3000. It runs after TrimBlanks, so only an
    // inner blank, as in "a b.com", refuses an address.
    return text.find_first_of(L" \t\r\n\u3000") != std::wstring::npos;
}

// A program the desktop can start: a desktop entry, or a file someone may execute.
bool IsProgramFile(const std::filesystem::path& path) {
    // The error_code overloads turn a missing or unreadable path into false instead of an
    // exception.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    if (path.extension() == ".desktop") {
        return true;
    }
    using std::filesystem::perms;
    const perms mode = std::filesystem::status(path, error).permissions();
    // Any execute bit is enough; a plain 0644 file gives false.
    return (mode & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

// The name the user knows a program by: a desktop entry's Name, else the file name.
std::wstring ProgramName(const std::filesystem::path& path) {
    if (path.extension() == ".desktop") {
        std::ifstream entry(path);
        std::string line;
        bool in_entry = false;
        while (std::getline(entry, line)) {
            if (!line.empty() && line.front() == '[') {
                // A prefix test. Name lines in later groups, and localized lines such as
                // "Name[de]=", are never taken, since they either fall outside [Desktop Entry] or
                // do not start with "Name=".
                in_entry = line.rfind("[Desktop Entry]", 0) == 0;
            } else if (in_entry && line.rfind("Name=", 0) == 0 && line.size() > 5) {
                return Utf8ToWide(line.substr(5));
            }
        }
    }
    return FromFsPath(path.filename());
}

// Milliseconds of steady_clock cut to 32 bits, so the value wraps; it only feeds the suggested
// export file name.
std::uint32_t TickCount() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// MakeControl may return null, and these helpers keep every later call null-tolerant.
void Show(Tessera::MControl* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible ? 1 : 0);
    }
}

void Place(Tessera::MControl* control, const CRect& rect) {
    if (control != nullptr) {
        control->SetControlRect(rect);
    }
}

Tessera::MText* MakeLabel(Tessera::MPanel& layout, unsigned id, int visible = 1) {
    auto* label = MakeControl<Tessera::MText>(layout, L"MText", id, CRect(), L"", visible);
    if (label != nullptr) {
        label->SetTextColor(kLabelColour);
        label->SetVAlignment(4);
    }
    return label;
}

// Fields start hidden and without character messages: a capture field shows the captured key's
// name, not typed text. ShowParameterControls turns character messages back on only for the
// website and text parameter.
Tessera::MEdit* MakeField(Tessera::MPanel& layout, unsigned id) {
    auto* field = MakeControl<Tessera::MEdit>(layout, L"MEdit", id, CRect(), L"", 0);
    if (field != nullptr) {
        SetAllStateImages(field, L"img_edit.png");
        field->SetTextColor(kLabelColour);
        field->EnableCharMessage(0);
        field->SetEditBKColor(kFieldBackground);
    }
    return field;
}

Tessera::MComboBox* MakeList(Tessera::MPanel& layout, unsigned id, int visible = 1) {
    auto* list = MakeControl<Tessera::MComboBox>(layout, L"MComboBox", id, CRect(), L"", visible);
    SetAllStateImages(list, L"btn_combox.png");
    return list;
}

}  // namespace

KeyPage::KeyPage(PageHost& host) : Page(host) {}

KeyPage::~KeyPage() = default;

// ---- building and texts ----

void KeyPage::Build(Tessera::MPanel& layout) {
    // A non-null layout_ is what Layout and ApplyTexts take as "built".
    layout_ = &layout;
    const unsigned layer_ids[2] = {kStandardLayerId, kFnLayerId};
    for (int i = 0; i < 2; ++i) {
        layers_[i] = MakeControl<Tessera::LayerButton>(layout, L"LayerButton", layer_ids[i]);
        if (layers_[i] != nullptr) {
            layers_[i]->SetNormalIcon(L"icon\\icon_layerbutton_n.png");
            layers_[i]->SetHoverIcon(L"icon\\icon_layerbutton_n.png");
            layers_[i]->SetDisableIcon(L"icon\\icon_layerbutton_n.png");
            layers_[i]->SetDownIcon(L"icon\\icon_layerbutton_p.png");
        }
    }
    // The standard layer starts checked, matching SessionState's default current_layer of 0.
    if (layers_[0] != nullptr) {
        layers_[0]->SetCheck(1);
    }
    picture_ = CreateKeyboardPicture(layout, kPictureId, Tessera::KEYBOARD_TYPE_KEY);
    if (picture_ != nullptr) {
        picture_->EnableFrameSelect(0);
        picture_->EnableKBTips(true);
    }
    if (auto* area = MakeControl<Tessera::MPicture>(layout, L"MPicture", kAreaId)) {
        area->SetImage(L"img_config_area.png", 1);
    }
    profile_label_ = MakeLabel(layout, kProfileLabelId);
    profiles_ = MakeList(layout, kProfileListId);
    for (int i = 0; i < 5; ++i) {
        profile_buttons_[i] = MakeControl<Tessera::MButton>(
            layout, L"CImageButton", kAddProfileId + static_cast<unsigned>(i));
        SetStateImages(profile_buttons_[i], kProfileButtonStems[i]);
    }
    // No place on the page: it answers only where a layout gives it a rectangle.
    on_screen_keyboard_ =
        MakeControl<Tessera::MButton>(layout, L"CImageButton", kOnScreenKeyboardId);
    SetStateImages(on_screen_keyboard_, L"btn_openkb");
    key_set_label_ = MakeLabel(layout, kKeySetLabelId);
    functions_ = MakeList(layout, kFunctionListId);
    if (functions_ != nullptr) {
        // Item data is the function value, so selection and lookup work by value; index 0 is the
        // first catalogue entry, Default.
        for (const CatalogueEntry& entry : KeyFunctions()) {
            functions_->AddItem(LoadText(entry.text_id), entry.value);
        }
        functions_->SetCurSel(0);
    }
    // The option list starts hidden until a function with options is chosen.
    options_ = MakeList(layout, kOptionListId, 0);
    parameter_ = MakeField(layout, kParameterId);
    single_label_ = MakeLabel(layout, kSingleLabelId, 0);
    single_ = MakeField(layout, kSingleFieldId);
    combo_label_ = MakeLabel(layout, kComboLabelId, 0);
    combo_ = MakeField(layout, kComboFieldId);
    // Beyond the width the page can give them, the field labels take a second line.
    for (Tessera::MText* label : {single_label_, combo_label_}) {
        if (label != nullptr) {
            label->EnableMultiLine(1);
        }
    }
    for (Tessera::MEdit* field : {single_, combo_}) {
        if (field != nullptr) {
            field->SetFont(field->GetTextFont(), 15, field->GetFontStyle());
            field->SetAlignment(1, 4);
        }
    }
    chooser_ = MakeControl<Tessera::MButton>(layout, L"CImageButton", kChooserId, CRect(), L"", 0);
    SetStateImages(chooser_, L"btn_openfile");
    save_ = MakeControl<Tessera::MButton>(layout, L"CImageButton", kSaveId);
    SetStateImages(save_, L"btn_save");
}

void KeyPage::Layout(const CRect&) {
    // Does nothing before Build; the client rectangle is ignored since every place is fixed.
    if (layout_ == nullptr) {
        return;
    }
    const bool chinese = CurrentLcid.load() == kLcidChinese;
    // "Основной слой" fills the first button: the second one keeps its icon clear of it.
    Place(layers_[0], chinese ? CRect(240, 195, 400, 225) : CRect(240, 195, 440, 225));
    Place(layers_[1], chinese ? CRect(400, 195, 560, 225) : CRect(450, 195, 600, 225));
    // As wide as the profile list under it: the Thai label is longer than 120 pixels.
    Place(profile_label_, CRect(240, 580, 515, 610));
    Place(profiles_, CRect(230, 610, 515, 654));
    for (int i = 0; i < 5; ++i) {
        // Five 39-pixel buttons, 47 pixels apart: lefts 260, 307, 354, 401 and 448.
        const int left = 260 + 47 * i;
        Place(profile_buttons_[i], CRect(left, 660, left + 39, 699));
    }
    Place(key_set_label_, CRect(700, 580, 1000, 610));
    Place(functions_, CRect(690, 610, 975, 654));
    Place(options_, CRect(690, 660, 975, 704));
    // The option list and the parameter field share one rectangle; ShowParameterControls never
    // shows both, since no function both has options and uses a key action.
    Place(parameter_, CRect(690, 660, 975, 704));
    if (parameter_ != nullptr) {
        parameter_->SetTextRect(CRect(705, 675, 910, 693));
    }
    // The labels of the key fields take what their texts need ("Combinaison :", "Одна
    // клавиша:"), up to 130 pixels; the fields keep the rest.
    int label_width = chinese ? 80 : 90;
    if (single_label_ != nullptr) {
        // For example, a label text that measures 112 pixels gives 120, and the fields start at
        // 820. A 140-pixel text is held to 130, so the fields start at 830.
        for (const int text : {kTextSingleKey, kTextCombination}) {
            label_width = std::max(
                label_width,
                Tessera::Canvas::MeasureText(LoadText(text), single_label_->GetGDIFont()).cx + 8);
        }
    }
    const int field_left = 700 + std::min(label_width, 130);
    const int field_right = chinese ? 955 : 935;
    Place(single_label_, CRect(700, 660, field_left, 704));
    Place(combo_label_, CRect(700, 710, field_left, 754));
    Place(single_, CRect(field_left, 660, field_right, 704));
    Place(combo_, CRect(field_left, 710, field_right, 754));
    Place(chooser_, CRect(980, 668, 1017, 703));
    Place(save_, CRect(990, 622, 1012, 644));
}

void KeyPage::ApplyTexts() {
    // Before Build there are no controls to give texts to.
    if (layout_ == nullptr) {
        return;
    }
    if (layers_[0] != nullptr) {
        layers_[0]->SetTitle(LoadText(103));
    }
    if (layers_[1] != nullptr) {
        layers_[1]->SetTitle(LoadText(104));
    }
    const std::pair<Tessera::MText*, int> labels[] = {{profile_label_, kTextProfile},
                                                      {key_set_label_, 111},
                                                      {single_label_, kTextSingleKey},
                                                      {combo_label_, kTextCombination}};
    for (const auto& [label, text_id] : labels) {
        if (label != nullptr) {
            label->SetTitle(LoadText(text_id));
        }
    }
    for (int i = 0; i < 5; ++i) {
        if (profile_buttons_[i] != nullptr) {
            profile_buttons_[i]->SetTooltip(LoadText(kProfileButtonTips[i]));
        }
    }
    if (save_ != nullptr) {
        save_->SetTooltip(LoadText(21));
    }
    if (functions_ != nullptr) {
        int index = 0;
        for (const CatalogueEntry& entry : KeyFunctions()) {
            // This relies on the list still holding the catalogue's items in Build's order.
            functions_->SetItemText(index++, LoadText(entry.text_id));
        }
    }
    // The options follow the function chosen now; macro names are left as they are.
    SetOptionTexts();
    if (profiles_ != nullptr) {
        std::vector<ProfileInfo> stored;
        Host().Database().ListProfiles(stored);
        for (const ProfileInfo& profile : stored) {
            // Profiles are found by id, not position. A shown profile missing from the store keeps
            // its text.
            const int index = profiles_->FindData(profile.profile);
            if (index >= 0) {
                profiles_->SetItemText(index, ProfileDisplayName(profile.name, CurrentLcid));
            }
        }
    }
    // The layer buttons and capture fields are placed by language.
    Layout(CRect());
}

void KeyPage::SetOptionTexts() {
    if (options_ == nullptr) {
        return;
    }
    int index = 0;
    // For Macro, FunctionOptions is empty, so the user's macro names are never overwritten.
    for (const CatalogueEntry& entry : FunctionOptions(CurrentFunction())) {
        options_->SetItemText(index++, LoadText(entry.text_id));
    }
}

// ---- routing ----

long KeyPage::OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) {
    if (id == kPictureId) {
        // A press or a right click chooses the key whose usage comes in lParam. Every other code
        // from the picture is consumed too.
        if (code == Tessera::NOTIFY_DOWN || code == Tessera::NOTIFY_RCLICK) {
            SelectKey(static_cast<int>(lParam));
        }
        return 1;
    }
    if (id == kSingleFieldId || id == kComboFieldId) {
        if (code == Tessera::NOTIFY_EDITBEGIN) {
            BeginCapture(id == kSingleFieldId ? CaptureMode::kSingle : CaptureMode::kCombination);
            return 1;
        }
        if (code == Tessera::NOTIFY_EDITEND) {
            EndCapture();
            return 1;
        }
        // Other codes from the capture fields go on to the layout.
        return 0;
    }
    if (code != Tessera::NOTIFY_CLICK) {
        return 0;
    }
    switch (id) {
        case kStandardLayerId:
            SelectLayer(0);
            return 1;
        case kFnLayerId:
            SelectLayer(1);
            return 1;
        case kFunctionListId:
            // wParam is the index chosen in the list.
            ChooseFunction(static_cast<int>(wParam));
            return 1;
        case kOptionListId:
            if (options_ != nullptr) {
                // Only the selection changes; nothing is stored until Save.
                options_->SetCurSel(static_cast<int>(wParam));
            }
            return 1;
        case kChooserId:
            ChooseApplication();
            return 1;
        case kSaveId:
            SaveAssignment();
            return 1;
        case kProfileListId:
            SelectProfile(static_cast<int>(wParam));
            return 1;
        case kAddProfileId:
            AddProfile();
            return 1;
        case kRenameProfileId:
            RenameProfile();
            return 1;
        case kDeleteProfileId:
            DeleteProfile();
            return 1;
        case kImportId:
            ImportProfile();
            return 1;
        case kExportId:
            ExportProfile();
            return 1;
        case kOnScreenKeyboardId:
            // Nothing visible happens when no on-screen keyboard is installed.
            Host().Computer().StartOnScreenKeyboard();
            return 1;
        default:
            return 0;
    }
}

bool KeyPage::OnWindowMessage(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam,
                              Tessera::LRESULT& result) {
    if (!capture_active_) {
        return false;
    }
    // Consumed with result 0, so no character enters a capture field while it listens.
    if (msg == Tessera::WM_CHAR || msg == kSysCharMessage) {
        result = 0;
        return true;
    }
    if (!IsKeyMessage(msg)) {
        return false;
    }
    // A key message CaptureKey yields nothing for is still consumed.
    if (const auto key = CaptureKey(msg, wParam, lParam)) {
        // Enter and Escape close the field. Once it holds its key they only do that; into a
        // field still waiting for its key they are the key.
        const bool closes = key->virtual_key == kEnterKey || key->virtual_key == kEscapeKey;
        // For example, once A is captured in the single field, Enter only closes the field. Into
        // an empty field, Enter itself becomes the key.
        if (!closes || key_usage_ == 0) {
            TakeCapturedKey(key->virtual_key, key->text, key->down);
        }
    }
    result = 0;
    return true;
}

void KeyPage::OnEnter() {}

void KeyPage::OnLeave() {
    // A capture must not outlive the page: close the open field (which ends the capture).
    for (Tessera::MEdit* field : {single_, combo_, parameter_}) {
        if (field != nullptr && field->IsEditOpen()) {
            field->CloseEdit();
        }
    }
    // Cleared here as well, in case closing the field sends no end notification.
    capture_active_ = false;
}

void KeyPage::Fill() {
    // The reload resets the key view to the current profile and layer, with no key chosen.
    RefreshKeyTips();
}

// ---- keys and functions ----

int KeyPage::CurrentFunction() const {
    // Without the list, Default is assumed.
    return functions_ != nullptr ? static_cast<int>(functions_->GetCurData()) : kFunctionDefault;
}

void KeyPage::SelectKey(int usage) {
    SessionState& session = Host().Session();
    // Zero or a negative usage clears the choice. The row is then not looked up and stays
    // default-constructed, as it does when the store has no row for the key.
    session.selected_key = usage > 0 ? usage : 0;
    KeyAssignment row;
    if (session.selected_key > 0) {
        Host().Database().GetKeyAssignment(session.current_profile, session.current_layer,
                                           session.selected_key, row);
    }
    ShowAssignment(row);
}

void KeyPage::ShowAssignment(const KeyAssignment& row) {
    // A stored type the function list does not carry is shown as Default.
    const int function = functions_ != nullptr && functions_->FindData(row.macro_type) >= 0
                             ? row.macro_type
                             : kFunctionDefault;
    if (functions_ != nullptr) {
        functions_->SelectData(function);
    }
    // ShowParameterControls clears the captured key and the program path, so the stored values
    // below must be set after it.
    ShowParameterControls(function);
    switch (function) {
        case kFunctionKeyboard: {
            // CombinationText writes "modifier + key", so a '+' in the stored text marks a
            // combination. The mode and usages are restored without starting a capture, so Save
            // works without capturing again.
            const bool combination = row.macro_desc.find(L'+') != std::wstring::npos;
            capture_mode_ = combination ? CaptureMode::kCombination : CaptureMode::kSingle;
            key_usage_ = static_cast<unsigned>(row.macro_value);
            modifier_usage_ = static_cast<unsigned>(row.macro_value2);
            Tessera::MEdit* field = combination ? combo_ : single_;
            if (field != nullptr) {
                field->SetTitle(row.macro_desc);
            }
            break;
        }
        case kFunctionMacro:
        case kFunctionMouse:
        case kFunctionMultimedia:
        case kFunctionShortcut:
            // An option that is gone (a deleted macro) leaves nothing chosen, so a Save asks
            // for a choice instead of storing the first entry.
            if (options_ != nullptr && options_->SelectData(row.macro_value) == 0) {
                options_->SetCurSel(-1);
            }
            break;
        case kFunctionApplication:
        case kFunctionWebsite:
        case kFunctionSendText:
            if (parameter_ != nullptr) {
                parameter_->SetTitle(row.macro_desc);
            }
            if (function == kFunctionApplication) {
                std::wstring desc;
                std::wstring path;
                int type = 0;
                Host().Database().GetKeyAction(row.macro_value, desc, path, type);
                // The path is restored only while the row is still an application row. Otherwise
                // it stays empty and a Save asks for a program.
                if (type == kFunctionApplication) {
                    program_path_ = path;
                }
            }
            break;
        default:
            break;
    }
}

void KeyPage::ChooseFunction(int index) {
    // A negative index keeps the current selection. The controls are then rebuilt for whatever is
    // selected, which drops any captured key or chosen program.
    if (functions_ != nullptr && index >= 0) {
        functions_->SetCurSel(index);
    }
    ShowParameterControls(CurrentFunction());
}

void KeyPage::ShowParameterControls(int function) {
    // Open edits are closed first, so no edit ends after the state it belongs to has been cleared.
    for (Tessera::MEdit* field : {single_, combo_, parameter_}) {
        if (field != nullptr && field->IsEditOpen()) {
            field->CloseEdit();
        }
    }
    ClearCapture();
    program_path_.clear();
    const bool keyboard = function == kFunctionKeyboard;
    // Macro has no fixed table, but its options are the stored macros.
    const bool has_options = function == kFunctionMacro || !FunctionOptions(function).empty();
    const bool text = UsesKeyAction(function);
    for (Tessera::MControl* control :
         {static_cast<Tessera::MControl*>(single_label_), static_cast<Tessera::MControl*>(single_),
          static_cast<Tessera::MControl*>(combo_label_), static_cast<Tessera::MControl*>(combo_)}) {
        Show(control, keyboard);
    }
    for (Tessera::MEdit* field : {single_, combo_, parameter_}) {
        if (field != nullptr) {
            field->SetTitle(L"");
        }
    }
    Show(options_, has_options);
    if (options_ != nullptr) {
        options_->DelAllItems();
        if (function == kFunctionMacro) {
            std::vector<MacroInfo> macros;
            Host().Database().ListMacros(macros);
            for (const MacroInfo& macro : macros) {
                options_->AddItem(macro.name, macro.macro_id);
            }
        } else {
            for (const CatalogueEntry& entry : FunctionOptions(function)) {
                options_->AddItem(LoadText(entry.text_id), entry.value);
            }
        }
        // The first option is preselected. An empty list leaves none chosen, so a Save with no
        // stored macros asks for a choice.
        options_->SetCurSel(options_->GetItemCount() > 0 ? 0 : -1);
    }
    Show(parameter_, text);
    Show(chooser_, function == kFunctionApplication);
    if (parameter_ != nullptr) {
        // Typed characters only where the user types the parameter; an application's field
        // shows the chosen program's name and nothing else.
        parameter_->EnableCharMessage(
            function == kFunctionWebsite || function == kFunctionSendText ? 1 : 0);
    }
}

void KeyPage::SelectLayer(int layer) {
    // Any nonzero layer means the Fn layer.
    Host().Session().current_layer = layer == 0 ? 0 : 1;
    if (layers_[0] != nullptr) {
        layers_[0]->SetCheck(layer == 0 ? 1 : 0);
    }
    if (layers_[1] != nullptr) {
        layers_[1]->SetCheck(layer == 0 ? 0 : 1);
    }
    RefreshKeyTips();
}

void KeyPage::RefreshKeyTips() {
    if (functions_ != nullptr) {
        // The list goes back to Default before the controls are rebuilt, so the two agree.
        functions_->SelectData(kFunctionDefault);
    }
    ShowParameterControls(kFunctionDefault);
    // The picture loses its current key below; a later Save must not land on a key the user
    // no longer sees chosen.
    Host().Session().selected_key = 0;
    if (picture_ == nullptr) {
        return;
    }
    // Clears the tips of the previous profile or layer before those of the current one are set.
    picture_->ResetTipKey();
    const SessionState& session = Host().Session();
    std::vector<KeyAssignment> rows;
    Host().Database().ListKeyAssignments(session.current_profile, session.current_layer, rows);
    for (const KeyAssignment& row : rows) {
        // Keys left on Default get no tip.
        if (row.macro_type != kFunctionDefault) {
            ShowTip(row, true);
        }
    }
    picture_->UpdateControl();
}

void KeyPage::ShowTip(const KeyAssignment& row, bool stored) {
    if (picture_ == nullptr) {
        return;
    }
    const auto key = static_cast<unsigned long>(row.key_code);
    // Used after a save that stored no row, this removes the key's tip and check.
    if (!stored) {
        picture_->SetTipKey(key, L"", L"");
        picture_->SetKeyCheck(key, 0);
        return;
    }
    // Only a keyboard assignment passes its text as the first tip text; every function passes it
    // as the second.
    picture_->SetTipKey(key, row.macro_type == kFunctionKeyboard ? row.macro_desc : L"",
                        row.macro_desc);
}

// ---- capture fields ----

void KeyPage::ClearCapture() {
    capture_mode_ = CaptureMode::kNone;
    capture_active_ = false;
    key_usage_ = 0;
    key_text_.clear();
    modifier_usage_ = 0;
    modifier_text_.clear();
}

void KeyPage::BeginCapture(CaptureMode mode) {
    ClearCapture();
    // Both fields are cleared, because the capture mode decides which one a Save reads.
    for (Tessera::MEdit* field : {single_, combo_}) {
        if (field != nullptr) {
            field->SetTitle(L"");
        }
    }
    capture_mode_ = mode;
    capture_active_ = true;
}

void KeyPage::EndCapture() {
    // The captured values stay for a later Save.
    capture_active_ = false;
}

void KeyPage::TakeCapturedKey(unsigned virtual_key, const std::wstring& text, bool down) {
    const unsigned usage = VirtualKeyToUsage(virtual_key);
    if (usage == 0) {
        return;  // a key the keyboard cannot send
    }
    // Single mode takes every key event, down or up, and the last one wins.
    if (capture_mode_ == CaptureMode::kSingle) {
        key_usage_ = usage;
        key_text_ = text;
        if (single_ != nullptr) {
            single_->SetTitle(text);
        }
        return;
    }
    if (capture_mode_ != CaptureMode::kCombination || !down) {
        return;
    }
    // A modifier replaces the previous modifier, and any other key replaces the previous key.
    // Pressing Shift after a captured modifier swaps that modifier for Shift.
    if (IsCombinationModifier(virtual_key)) {
        modifier_usage_ = usage;
        modifier_text_ = text;
    } else {
        key_usage_ = usage;
        key_text_ = text;
    }
    if (combo_ != nullptr) {
        combo_->SetTitle(CombinationText());
    }
}

std::wstring KeyPage::CombinationText() const {
    // For example, with only a modifier captured, its text alone is returned. With both captured,
    // the text is "Ctrl + C".
    if (modifier_usage_ == 0) {
        return key_text_;
    }
    if (key_usage_ == 0) {
        return modifier_text_;
    }
    return modifier_text_ + L" + " + key_text_;
}

// ---- application chooser ----

void KeyPage::ChooseApplication() {
    FileDialogRequest request;
    request.title = LoadText(121);
    // All files come first; desktop entries are the second filter.
    request.filters = {{LoadText(121), {L"*"}}, {L"*.desktop", {L"*.desktop"}}};
    const auto chosen = Host().Files().OpenFile(request);
    if (!chosen) {
        return;
    }
    const std::filesystem::path path = ToFsPath(*chosen);
    if (!IsProgramFile(path)) {
        std::error_code error;
        // The message tells apart a path that exists but is no program from one that is gone.
        Message(KeyPageText(std::filesystem::exists(path, error) ? KeyPageMessage::kNotAProgram
                                                                 : KeyPageMessage::kProgramMissing,
                            *chosen),
                kCaptionKeySetting);
        return;
    }
    // The field shows only the program's name, so the full path is kept apart for
    // CollectAssignment.
    program_path_ = *chosen;
    if (parameter_ != nullptr) {
        parameter_->SetTitle(ProgramName(path));
    }
}

// ---- saving ----

void KeyPage::SaveAssignment() {
    SessionState& session = Host().Session();
    // A key must be chosen in the picture first; selected_key is 0 after every refresh of the key
    // view.
    if (session.selected_key < 1) {
        Message(LoadText(kTextSelectKey), kCaptionKeySetting);
        return;
    }
    KeyAssignment row;
    row.profile = session.current_profile;
    row.fn_layer = session.current_layer;
    row.key_code = session.selected_key;
    row.macro_type = CurrentFunction();
    if (!CollectAssignment(row)) {
        return;
    }
    const int stored = Host().Database().SaveKeyAssignment(row);
    if (stored != kKeyAssignmentRefused) {
        // A result of 1 or more sets the tip and checks the key. Any other result except a refusal
        // clears the tip and check.
        ShowTip(row, stored >= 1);
        if (stored >= 1 && picture_ != nullptr) {
            picture_->SetKeyCheck(static_cast<unsigned long>(row.key_code), 1);
        }
        if (picture_ != nullptr) {
            picture_->UpdateControl();
        }
    }
    // Hands over whether the store took the row, a key map write job, and a callback that shows
    // the key again as stored.
    FinishStoredChange(
        Host(), stored != kKeyAssignmentRefused, {WorkerTask::kWriteKeyMap},
        [this] { ShowStoredAssignment(); }, LoadText(kCaptionKeySetting));
}

void KeyPage::ShowStoredAssignment() {
    SelectKey(Host().Session().selected_key);
}

bool KeyPage::CollectAssignment(KeyAssignment& row) {
    switch (row.macro_type) {
        case kFunctionDefault:
            return true;
        case kFunctionDisable:
            // Disable stores value 1 and the list's own Disable text as its description.
            row.macro_value = 1;
            row.macro_desc = LoadText(124);
            return true;
        case kFunctionKeyboard: {
            if (key_usage_ == 0) {
                // The message says whether only a modifier was captured or nothing at all.
                Message(modifier_usage_ != 0
                            ? KeyPageText(KeyPageMessage::kModifierAlone, modifier_text_)
                            : KeyPageText(KeyPageMessage::kNothingCaptured),
                        kCaptionKeySetting);
                return false;
            }
            const bool combination = capture_mode_ == CaptureMode::kCombination;
            Tessera::MEdit* field = combination ? combo_ : single_;
            row.macro_value = static_cast<int>(key_usage_);
            // A single key clears any modifier left from an earlier combination.
            row.macro_value2 = combination ? static_cast<int>(modifier_usage_) : 0;
            // The description is the field's shown text, so the key's tip matches what the user
            // saw.
            row.macro_desc = field != nullptr ? field->GetTitle() : key_text_;
            return true;
        }
        case kFunctionMacro:
        case kFunctionMouse:
        case kFunctionMultimedia:
        case kFunctionShortcut: {
            const int index = options_ != nullptr ? options_->GetCurSel() : -1;
            if (index < 0) {
                Message(KeyPageText(KeyPageMessage::kNoOption), kCaptionKeySetting);
                return false;
            }
            // The value is the item data, either a macro id or a catalogue value, and the
            // description is the item's text.
            row.macro_value = static_cast<int>(options_->GetItemData(index));
            row.macro_desc = options_->GetItemText(index);
            return true;
        }
        default:
            break;
    }
    // A function the switch does not know stores nothing and returns false.
    if (!UsesKeyAction(row.macro_type) || parameter_ == nullptr) {
        return false;
    }
    // The field is checked before any action row is written, so a refused save leaves no
    // row behind.
    std::wstring text = parameter_->GetTitle();
    std::wstring param;
    if (row.macro_type == kFunctionApplication) {
        if (program_path_.empty() || text.empty()) {
            Message(KeyPageText(KeyPageMessage::kNoProgram), kCaptionKeySetting);
            return false;
        }
        if (!IsProgramFile(ToFsPath(program_path_))) {
            Message(KeyPageText(KeyPageMessage::kProgramMissing, program_path_),
                    kCaptionKeySetting);
            return false;
        }
        param = program_path_;
    } else if (row.macro_type == kFunctionWebsite) {
        // The trimmed text is what gets checked and stored.
        text = TrimBlanks(text);
        if (text.empty()) {
            Message(KeyPageText(KeyPageMessage::kEmptyText), kCaptionKeySetting);
            return false;
        }
        if (HasBlank(text) || !WebsiteAddress(text)) {
            Message(KeyPageText(KeyPageMessage::kNotAnAddress, text), kCaptionKeySetting);
            return false;
        }
    } else if (text.empty()) {
        Message(KeyPageText(KeyPageMessage::kEmptyText), kCaptionKeySetting);
        return false;
    }
    // The id this key uses now counts as free, so changing the key's own text can reuse its row.
    const ReplacedKey replaced{row.profile, row.fn_layer, row.key_code};
    const int id = AcquireKeyAction(Host().Database(), text, param, row.macro_type, &replaced);
    // A write the store refused goes through FinishStoredChange as a failure, with no job to post.
    if (id == kKeyActionRefused) {
        FinishStoredChange(
            Host(), false, {}, [this] { ShowStoredAssignment(); }, LoadText(kCaptionKeySetting));
        return false;
    }
    // 0 means all 255 ids are in use and nothing was written.
    if (id < 1) {
        Message(KeyPageText(KeyPageMessage::kActionsFull), kCaptionKeySetting);
        return false;
    }
    row.macro_value = id;
    row.macro_desc = text;
    return true;
}

void KeyPage::Message(const std::wstring& text, int caption_text_id) {
    Host().ShowMessage(text, LoadText(caption_text_id), kMessageOk);
}

// ---- profiles ----

void KeyPage::FillProfiles() {
    if (profiles_ == nullptr) {
        return;
    }
    ConfigDatabase& database = Host().Database();
    std::vector<ProfileInfo> stored;
    LoadProfilesWithDefaults(database, stored);
    profiles_->DelAllItems();
    for (const ProfileInfo& profile : stored) {
        profiles_->AddItem(ProfileDisplayName(profile.name, CurrentLcid), profile.profile);
    }
    // The list is rebuilt first, so the stored current profile can be checked against the ids it
    // holds.
    int current = database.GetCurrentProfile();
    if (profiles_->FindData(current) < 0 && profiles_->GetItemCount() > 0) {
        // No profile marked current (or a stale mark): the first one is.
        current = static_cast<int>(profiles_->GetItemData(0));
        database.SetCurrentProfile(current);
    }
    profiles_->SelectData(current);
    Host().Session().current_profile = current;
    // A profile change always starts on the standard layer, in the session and on the buttons
    // alike.
    Host().Session().current_layer = 0;
    if (layers_[0] != nullptr) {
        layers_[0]->SetCheck(1);
    }
    if (layers_[1] != nullptr) {
        layers_[1]->SetCheck(0);
    }
}

void KeyPage::MakeCurrentProfile(int index) {
    // An index outside the list is ignored.
    if (profiles_ == nullptr || index < 0 || index >= profiles_->GetItemCount()) {
        return;
    }
    const int profile = static_cast<int>(profiles_->GetItemData(index));
    const bool stored = Host().Database().SetCurrentProfile(profile);
    // The list, session and tips change only after the store has taken the choice.
    if (stored) {
        // Before the job is posted: it takes the profile from the session.
        profiles_->SetCurSel(index);
        Host().Session().current_profile = profile;
        RefreshKeyTips();
    }
    // If the store refused the choice, the callback puts the list back on the profile the session
    // still holds.
    FinishStoredChange(
        Host(), stored, {WorkerTask::kWriteKeyMap},
        [this] { profiles_->SelectData(Host().Session().current_profile); },
        LoadText(kTextProfile));
}

void KeyPage::SelectProfile(int index) {
    MakeCurrentProfile(index);
}

ProfileNames KeyPage::ShownProfileNames() const {
    std::vector<std::wstring> shown;
    for (int i = 0; profiles_ != nullptr && i < profiles_->GetItemCount(); ++i) {
        shown.push_back(profiles_->GetItemText(i));
    }
    return ProfileNames(std::move(shown));
}

void KeyPage::AddProfile() {
    if (profiles_ == nullptr) {
        return;
    }
    // The new name comes from the names shown in the list, so it does not repeat one of them.
    const std::wstring name = ShownProfileNames().Numbered(LoadText(kTextProfile));
    ProfileInfo info;
    info.name = name;
    const int id = Host().Database().AddProfile(info);
    // A result above 0 is the new profile's id; anything else stops here.
    if (!FinishStoredChange(Host(), id > 0, {}, {}, LoadText(kTextProfile))) {
        return;
    }
    // AddItem's result is the new item's index, which becomes the current profile.
    MakeCurrentProfile(profiles_->AddItem(name, id));
}

void KeyPage::RenameProfile() {
    const int index = profiles_ != nullptr ? profiles_->GetCurSel() : -1;
    if (index < 0) {
        return;
    }
    const auto name =
        AskForName(Host().MainWindow(), LoadText(kTextEditProfile), profiles_->GetItemText(index));
    // An empty result means the dialog was cancelled.
    if (!name) {
        return;
    }
    if (FinishStoredChange(
            Host(),
            Host().Database().RenameProfile(static_cast<int>(profiles_->GetItemData(index)), *name),
            {}, {}, LoadText(kTextEditProfile))) {
        // The list is renamed only after the store has renamed the profile.
        profiles_->SetItemText(index, *name);
    }
}

void KeyPage::DeleteProfile() {
    const int index = profiles_ != nullptr ? profiles_->GetCurSel() : -1;
    // The last remaining profile cannot be deleted.
    if (index < 0 || profiles_->GetItemCount() <= 1) {
        return;
    }
    if (Host().ShowMessage(
            FillText(LoadText(kTextDeleteProfileQuestion), {profiles_->GetItemText(index)}),
            LoadText(kTextProfile), kMessageYesNo) != kMessageResultOk) {
        return;
    }
    if (!FinishStoredChange(
            Host(),
            Host().Database().DeleteProfile(static_cast<int>(profiles_->GetItemData(index))), {},
            {}, LoadText(kTextProfile))) {
        return;
    }
    // For example, deleting item 2 makes item 1 current, and deleting item 0 makes the new item 0
    // current.
    profiles_->DeleteItem(index);
    // The profile before it, or the one that now comes first.
    MakeCurrentProfile(index > 0 ? index - 1 : 0);
}

void KeyPage::ExportProfile() {
    const int index = profiles_ != nullptr ? profiles_->GetCurSel() : -1;
    if (index < 0) {
        return;
    }
    const std::wstring shown = profiles_->GetItemText(index);
    FileDialogRequest request;
    request.title = LoadText(kTextExportProfile);
    request.filters = {ProfileFileFilter()};
    // Built from the shown name and the tick count.
    request.suggested_name = ExportFileName(L"", shown, TickCount());
    request.default_extension = L"xml";
    const auto path = Host().Files().SaveFile(request);
    if (!path) {
        return;
    }
    ConfigDatabase& database = Host().Database();
    const int profile = static_cast<int>(profiles_->GetItemData(index));
    std::vector<KeyAssignment> standard_layer;
    std::vector<KeyAssignment> fn_layer;
    // Both layers go into one file: layer 0 is the standard layer and layer 1 the Fn layer.
    database.ListKeyAssignments(profile, 0, standard_layer);
    database.ListKeyAssignments(profile, 1, fn_layer);
    if (!SaveFile(*path, BuildProfileXml(shown, standard_layer, fn_layer))) {
        Message(KeyPageText(KeyPageMessage::kExportFailed, *path), kTextExportProfile);
    }
}

void KeyPage::ImportProfile() {
    if (profiles_ == nullptr) {
        return;
    }
    FileDialogRequest request;
    request.title = LoadText(kTextImport);
    request.filters = {ProfileFileFilter()};
    const auto path = Host().Files().OpenFile(request);
    if (!path) {
        return;
    }
    ConfigDatabase& database = Host().Database();
    // Counts key rows AdoptImportedAssignment could not place; the callback's false keeps them out
    // of the new profile.
    int dropped = 0;
    // The names are taken before the import, so the imported profile gets a name none of the shown
    // profiles has.
    const ProfileNames names = ShownProfileNames();
    const ImportOutcome outcome = keyloom::ImportProfile(
        database, *path,
        [&](KeyAssignment& row) {
            if (AdoptImportedAssignment(database, row)) {
                return true;
            }
            ++dropped;
            return false;
        },
        [&](const std::wstring& name_in_file) {
            return names.Unique(name_in_file, LoadText(kTextProfile));
        });
    // Every error the switch names has its own message; this first value stands for any other.
    KeyPageMessage failure = KeyPageMessage::kImportUnreadable;
    switch (outcome.error) {
        case XmlLoadError::kNone:
            break;
        case XmlLoadError::kFileMissing:
            failure = KeyPageMessage::kImportMissing;
            break;
        case XmlLoadError::kFileUnreadable:
            failure = KeyPageMessage::kImportUnreadable;
            break;
        case XmlLoadError::kFileTooLarge:
            failure = KeyPageMessage::kImportTooLarge;
            break;
        case XmlLoadError::kNotXml:
            failure = KeyPageMessage::kImportNotXml;
            break;
        case XmlLoadError::kWrongRoot:
            failure = KeyPageMessage::kImportNotProfile;
            break;
        case XmlLoadError::kTooManyItems:
            failure = KeyPageMessage::kImportTooManyKeys;
            break;
    }
    if (outcome.error != XmlLoadError::kNone) {
        Message(KeyPageText(failure, *path), kTextImport);
        return;
    }
    // An id above 0 means the profile was created.
    if (!FinishStoredChange(Host(), outcome.id > 0, {}, {}, LoadText(kTextImport))) {
        return;
    }
    // Chosen as a choice in the list is: current, its keys shown and sent.
    MakeCurrentProfile(
        profiles_->AddItem(ProfileDisplayName(outcome.name, CurrentLcid), outcome.id));
    // The dropped keys are reported only after the profile has become current.
    if (dropped > 0) {
        Message(KeyPageText(KeyPageMessage::kImportKeysDropped, std::to_wstring(dropped)),
                kTextImport);
    }
}

}  // namespace keyloom
