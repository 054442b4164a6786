/*
 * Runs the lighting page: a keyboard picture, a list of stored light modes, colour pickers,
 * brightness and speed sliders, direction buttons, and select/clear buttons for the per-key colour
 * mode. Build creates the controls, Layout places them at fixed pixels, ApplyTexts sets the
 * language texts, and Fill reloads the mode list and shows the active mode through ShowLightMode,
 * which turns a stored LightSetting into control states. OnNotify routes each control event to a
 * handler. Most handlers read the current mode's row, change one field and pass it to
 * StoreAndSend, which stores it and posts a worker task. Session().current_light_mode is the
 * shared state that decides which row every handler reads and whether colours paint keys instead
 * of the mode.
 */
#include "ui/pages/lighting_page.h"

#include <string>

#include "lighting/colour_text.h"
#include "lighting/light_modes.h"
#include "localization/load_text.h"
#include "store/config_database.h"
#include "tessera/controls/check_buttons.h"
#include "tessera/controls/color_button.h"
#include "tessera/controls/combo_box.h"
#include "tessera/controls/edit.h"
#include "tessera/controls/picture.h"
#include "tessera/controls/push_buttons.h"
#include "tessera/controls/slider.h"
#include "tessera/controls/text.h"
#include "tessera/core/panel.h"
#include "tessera/keyboard/circle_palette.h"
#include "tessera/keyboard/keyboard_ctrl.h"
#include "tessera/platform/platform.h"
#include "ui/control_helpers.h"
#include "ui/keyboard_pictures.h"
#include "ui/page_host.h"
#include "ui/pages/stored_change.h"

namespace keyloom {
namespace {

using Tessera::CRect;

// Label and field texts are ARGB with full alpha; the field background is a COLORREF, so it
// carries no alpha byte.
constexpr Tessera::ARGB kLabelColor = 0xFFFFFFFF;
constexpr Tessera::ARGB kFieldTextColor = 0xFFFFFFFF;
constexpr Tessera::COLORREF kFieldBackground = 0x232323;
constexpr int kFieldFontSize = 15;
// Text ids passed to LoadText for the five labels; kTextLightMode also names the light mode in
// every FinishStoredChange call.
constexpr int kTextLightMode = 55;
constexpr int kTextColorful = 56;
constexpr int kTextBrightness = 57;
constexpr int kTextSpeed = 58;
constexpr int kTextDirection = 59;

// The two selection buttons are this page's own; their texts live with it.
struct SelectionTexts {
    const wchar_t* select_all;
    const wchar_t* clear;
};

// Uses the same locale ids as the message table, with English for any other. The strings are
// literals, so the returned pointers stay valid after the call.
SelectionTexts SelectionTextsFor(int lcid) {
    switch (lcid) {
        case 2052:
            return {L"全选", L"取消选择"};
        case 1036:
            return {L"Tout sélectionner", L"Désélectionner"};
        case 1049:
            return {L"Выбрать все", L"Снять выбор"};
        case 1054:
            return {L"เลือกทั้งหมด", L"ล้างการเลือก"};
        default:
            return {L"Select all", L"Clear selection"};
    }
}

// The control is created with an empty rect; Layout gives it a place later. The result may be
// null, which the callers and the helpers below all accept.
Tessera::MText* MakeLabel(Tessera::MPanel& layout, unsigned id, const std::wstring& title = L"") {
    auto* label = MakeControl<Tessera::MText>(layout, L"MText", id, {}, title);
    if (label != nullptr) {
        label->SetTextColor(kLabelColor);
    }
    return label;
}

// Skips null, so Layout works even when some control failed to build.
void Place(Tessera::MControl* control, const CRect& rect) {
    if (control != nullptr) {
        control->SetControlRect(rect);
    }
}

// Calls the setter only when the state differs from the wanted one, so the repeated calls from
// ShowLightMode change nothing when a control is already right.
void Show(Tessera::MControl* control, bool visible) {
    if (control != nullptr && (control->IsVisible() != 0) != visible) {
        control->SetVisible(visible ? 1 : 0);
    }
}

void Enable(Tessera::MControl* control, bool enabled) {
    if (control != nullptr && (control->IsEnabled() != 0) != enabled) {
        control->SetEnabled(enabled ? 1 : 0);
    }
}

// The range is 0..maximum and the thumb starts at position; Build passes kMaxBrightness with
// kDefaultBrightness, and kMaxSpeed with kDefaultSpeed.
Tessera::MSlider* MakeSlider(Tessera::MPanel& layout, unsigned id, int maximum, int position) {
    auto* slider = MakeControl<Tessera::MSlider>(layout, L"MSlider", id);
    if (slider != nullptr) {
        SetStateImages(slider, L"img_thumb");
        slider->SetBackGroundImage(L"img_slider_back.png");
        slider->SetForeGroundImage(L"img_slider_fore.png");
        slider->SetTextColor(kLabelColor);
        slider->SetMinProgress(0);
        slider->SetMaxProgress(maximum);
        slider->SetProgress(position);
    }
    return slider;
}

// Text from code: never reported back as an edit, and not repainted when it is the same.
void SetFieldText(Tessera::MEdit* field, const std::wstring& text) {
    if (field != nullptr && field->GetEditText() != text) {
        field->SetTitle(text);
    }
}

// Used for the three channel boxes (limit 3, digits only) and for the hex field (limit 7, not
// limited to digits, since hex text needs letters).
Tessera::MEdit* MakeColourField(Tessera::MPanel& layout, unsigned id, int limit, bool numbers) {
    auto* field = MakeControl<Tessera::MEdit>(layout, L"MEdit", id);
    if (field != nullptr) {
        SetAllStateImages(field, L"img_edit.png");
        field->SetTextColor(kFieldTextColor);
        field->SetFontWidth(kFieldFontSize);
        field->SetAlignment(1);
        field->SetNumberOnly(numbers ? 1 : 0);
        field->SetLimitText(limit);
        field->SetEditBKColor(kFieldBackground);
    }
    return field;
}

// The keys of the picture that a paint reaches: the checked ones, and the current one
// unless Ctrl+clicks have taken over the selection.
std::vector<int> SelectedKeyCodes(Tessera::KeyboardCtrl& picture, bool with_current) {
    std::vector<int> codes;
    // -1 matches no key index, so passing false leaves only the checked keys.
    const int current = with_current ? picture.GetCurrentKey() : -1;
    for (const Tessera::KEY_INFO* key : picture.GetKeyItems()) {
        // A key that is both checked and current is added once.
        if (key->check == 1 || key->index == current) {
            codes.push_back(static_cast<int>(key->value));
        }
    }
    return codes;
}

// Every key code of the picture, in the picture's order; LoadKeyColours uses it so key_colours_
// holds exactly the keys the picture has.
std::vector<int> PictureKeyCodes(Tessera::KeyboardCtrl& picture) {
    std::vector<int> codes;
    for (const Tessera::KEY_INFO* key : picture.GetKeyItems()) {
        codes.push_back(static_cast<int>(key->value));
    }
    return codes;
}

}  // namespace

LightingPage::LightingPage(PageHost& host) : Page(host) {}

LightingPage::~LightingPage() = default;

// Keeps raw pointers to the controls, and any of them may be null if creation fails, so every
// later use checks. The channel boxes, presets and direction buttons take consecutive ids from
// kRedBoxId, kFirstPresetId and kLeftId, and OnNotify relies on that to turn an id back into an
// array index.
void LightingPage::Build(Tessera::MPanel& layout) {
    // A non-null layout_ marks the page as built; Layout, ApplyTexts, Fill and RepaintPage do
    // nothing until it is set.
    layout_ = &layout;
    picture_ = CreateKeyboardPicture(layout, kPictureId, Tessera::KEYBOARD_TYPE_LIGHT);
    area_ = MakeControl<Tessera::MPicture>(layout, L"MPicture", 89);
    if (area_ != nullptr) {
        area_->SetImage(L"img_config_area.png", 1);
    }
    mode_label_ = MakeLabel(layout, 90);
    mode_list_ = MakeControl<Tessera::MComboBox>(layout, L"MComboBox", kModeListId);
    SetAllStateImages(mode_list_, L"btn_combox.png");

    wheel_ = MakeControl<Tessera::CirclePalette>(layout, L"CirclePalette", kWheelId);
    if (wheel_ != nullptr) {
        wheel_->SetImage(L"img_circlepalette.png", 1);
    }
    const wchar_t* channel_names[3] = {L"R", L"G", L"B"};
    for (unsigned i = 0; i < 3; ++i) {
        channel_labels_[i] = MakeLabel(layout, 93 + i, channel_names[i]);
        channel_boxes_[i] = MakeColourField(layout, kRedBoxId + i, 3, true);
    }
    colorful_label_ = MakeLabel(layout, 99);
    colorful_box_ = MakeControl<Tessera::CCheckButton>(layout, L"CCheckButton", kColorfulBoxId);
    SetStateImages(colorful_box_, L"btn_checkbox.png", L"btn_checkbox.png",
                   L"btn_checkbox_check.png", L"btn_checkbox.png");
    for (unsigned i = 0; i < presets_.size(); ++i) {
        presets_[i] =
            MakeControl<Tessera::CColorButton>(layout, L"CColorButton", kFirstPresetId + i);
        if (presets_[i] != nullptr) {
            // ShowColourInPickers compares the low 24 bits of this colour with the colour shown,
            // to frame the matching preset.
            presets_[i]->SetColor(static_cast<Tessera::COLORREF>(kPresetColours[i]));
            presets_[i]->SetGroupName(L"IDC_LIGHT_STC_DEFAULTCOLOR");
        }
    }
    hex_label_ = MakeLabel(layout, kHexLabelId, L"#");
    hex_field_ = MakeColourField(layout, kHexFieldId, 7, false);

    brightness_label_ = MakeLabel(layout, 117);
    brightness_slider_ =
        MakeSlider(layout, kBrightnessSliderId, kMaxBrightness, kDefaultBrightness);
    speed_label_ = MakeLabel(layout, 119);
    speed_slider_ = MakeSlider(layout, kSpeedSliderId, kMaxSpeed, kDefaultSpeed);
    direction_label_ = MakeLabel(layout, 121);
    const wchar_t* direction_stems[4] = {L"img_direction_left", L"img_direction_right",
                                         L"img_direction_top", L"img_direction_bottom"};
    for (unsigned i = 0; i < directions_.size(); ++i) {
        // Index order is left, right, top, bottom. ShowLightMode shows 0 and 1 for a left/right
        // mode and 2 and 3 for a top/bottom mode, and OnDirectionClicked treats left and top as
        // direction 1.
        directions_[i] = MakeControl<Tessera::CRadioButton>(layout, L"CRadioButton", kLeftId + i,
                                                            {}, L"", i < 2 ? 1 : 0);
        SetStateImages(directions_[i], direction_stems[i]);
        if (directions_[i] != nullptr) {
            directions_[i]->SetGroupName(L"GROUP_LIGHT_DIRECTION");
        }
    }
    // Created without a title; ApplyTexts sets both titles from SelectionTextsFor.
    select_all_ =
        MakeControl<Tessera::CTextButton>(layout, L"CTextButton", kSelectAllId, {}, L"", 0);
    clear_selection_ =
        MakeControl<Tessera::CTextButton>(layout, L"CTextButton", kClearSelectionId, {}, L"", 0);
}

// The rect is ignored: every position is an absolute pixel rect on the page.
void LightingPage::Layout(const CRect&) {
    if (layout_ == nullptr) {
        return;
    }
    // The picture is placed with its keys; the area picture has no place.
    // The labels reach to the right end of the controls under them, not 120 pixels: in Thai
    // and Russian their texts are longer than that.
    Place(mode_label_, {240, 554, 515, 580});
    Place(mode_list_, {230, 580, 515, 624});
    Place(wheel_, {700, 590, 846, 736});
    const int channel_left[3] = {870, 950, 1030};
    const int label_width[3] = {20, 16, 16};
    for (int i = 0; i < 3; ++i) {
        // Traced: R has its label at 870..890 and its box at 890..940; G has 950..966 and
        // 966..1016; B has 1030..1046 and 1046..1096.
        const int box_left = channel_left[i] + label_width[i];
        Place(channel_labels_[i], {channel_left[i], 630, box_left, 656});
        Place(channel_boxes_[i], {box_left, 630, box_left + 50, 656});
    }
    // "Multicolore" and "Разноцветный" need more than 100 pixels.
    Place(colorful_label_, {870, 590, 1010, 620});
    Place(colorful_box_, {1010, 590, 1060, 620});
    for (int i = 0; i < 14; ++i) {
        // Two rows of seven. Preset 0 sits at (870,670) and preset 6 at 1068; preset 7 starts the
        // second row at (870,702). The 33-pixel pitch leaves 5 pixels between the 28-pixel
        // buttons.
        const int left = 870 + 33 * (i % 7);
        const int top = i < 7 ? 670 : 702;
        Place(presets_[static_cast<std::size_t>(i)], {left, top, left + 28, top + 28});
    }
    // Under the presets, in the column of the R box.
    Place(hex_label_, {870, 736, 890, 762});
    Place(hex_field_, {890, 736, 1000, 762});
    // Each label clear of the slider above it, with the room the direction buttons left, and
    // tall enough for descenders and Thai marks.
    Place(brightness_label_, {240, 626, 462, 652});
    Place(brightness_slider_, {234, 652, 462, 681});
    Place(speed_label_, {240, 684, 462, 710});
    Place(speed_slider_, {234, 710, 462, 739});
    // Under the sliders the direction buttons would reach past the page's bottom edge: they
    // take the free column between the sliders and the wheel.
    Place(direction_label_, {490, 626, 690, 652});
    // Left shares its rect with top, and right with bottom. ShowLightMode shows only one pair at a
    // time, so the pairs never overlap on screen.
    Place(directions_[0], {500, 655, 546, 692});
    Place(directions_[2], {500, 655, 546, 692});
    Place(directions_[1], {580, 655, 626, 692});
    Place(directions_[3], {580, 655, 626, 692});
    // Where the key page has its layer buttons; the lighting page has nothing there.
    Place(select_all_, {240, 195, 400, 225});
    Place(clear_selection_, {410, 195, 570, 225});
}

void LightingPage::ApplyTexts() {
    if (layout_ == nullptr) {
        return;
    }
    const std::pair<Tessera::MText*, int> labels[] = {{mode_label_, kTextLightMode},
                                                      {colorful_label_, kTextColorful},
                                                      {brightness_label_, kTextBrightness},
                                                      {speed_label_, kTextSpeed},
                                                      {direction_label_, kTextDirection}};
    for (const auto& [label, text] : labels) {
        if (label != nullptr) {
            label->SetTitle(LoadText(text));
        }
    }
    // Reads the interface locale at call time, so calling ApplyTexts again after a language change
    // retitles the buttons.
    const SelectionTexts selection = SelectionTextsFor(CurrentLcid);
    if (select_all_ != nullptr) {
        select_all_->SetTitle(selection.select_all);
    }
    if (clear_selection_ != nullptr) {
        clear_selection_->SetTitle(selection.clear);
    }
    // The stored name keeps the language of its day; the list shows the text id's.
    if (mode_list_ != nullptr) {
        // Item i of the list matches listed_modes_[i] because Fill adds both in the same order;
        // the pair's second member is the text id.
        for (std::size_t i = 0; i < listed_modes_.size(); ++i) {
            mode_list_->SetItemText(static_cast<int>(i), LoadText(listed_modes_[i].second));
        }
        mode_list_->UpdateControl(1, 0);
    }
}

// EnsureDefaultLightModes runs before the listing, so a fresh database still fills the list. Each
// item carries its mode as item data, which SelectData and OnModeChosen use. The list and
// listed_modes_ are rebuilt from scratch, so a second Fill adds no duplicates.
void LightingPage::Fill() {
    if (layout_ == nullptr || mode_list_ == nullptr) {
        return;
    }
    ConfigDatabase& database = Host().Database();
    EnsureDefaultLightModes(database);
    if (picture_ != nullptr) {
        picture_->SetRGBMode(Host().Session().rgb_keyboard ? 1 : 0);
    }
    std::vector<LightSetting> rows;
    database.ListLightSettings(rows);
    mode_list_->DelAllItems();
    listed_modes_.clear();
    for (const LightSetting& row : rows) {
        mode_list_->AddItem(LoadText(row.reserved), row.mode);
        listed_modes_.emplace_back(row.mode, row.reserved);
    }
    ShowStoredLighting();
}

// Takes the active mode from the store, not from the list, and writes it to the session so the
// handlers read the stored mode. Fill uses it, and so does each redisplay callback passed to
// FinishStoredChange.
void LightingPage::ShowStoredLighting() {
    const int active = Host().Database().GetActiveLightMode();
    Host().Session().current_light_mode = active;
    if (mode_list_ != nullptr) {
        mode_list_->SelectData(active);
    }
    ShowLightMode(active);
}

// Returns whether the mode's row was found. Without a row the controls keep their previous state,
// but the session still switches to the mode and the page repaints.
bool LightingPage::ShowLightMode(int mode) {
    LightSetting row;
    const bool found = Host().Database().GetLightSetting(mode, row);
    if (found) {
        const LightControlsView view = ViewOfLightSetting(row);

        Enable(brightness_slider_, view.brightness_enabled);
        if (brightness_slider_ != nullptr) {
            brightness_slider_->SetProgress(view.brightness);
        }
        Show(speed_label_, view.speed_visible);
        Show(speed_slider_, view.speed_visible);
        if (speed_slider_ != nullptr) {
            speed_slider_->SetProgress(view.speed);
        }
        const bool left_right = view.directions == DirectionPair::kLeftRight;
        const bool top_bottom = view.directions == DirectionPair::kTopBottom;
        Show(direction_label_, left_right || top_bottom);
        Show(directions_[0], left_right);
        Show(directions_[1], left_right);
        Show(directions_[2], top_bottom);
        Show(directions_[3], top_bottom);
        ShowDirections(row);

        Show(colorful_label_, view.colorful_visible);
        Show(colorful_box_, view.colorful_visible);
        if (colorful_box_ != nullptr) {
            colorful_box_->SetCheck(view.colorful_checked ? 1 : 0);
        }
        SetColourControls(view.colour_visible, view.colour_enabled);
        // The boxes hold this mode's colour, so a later edit of one channel starts from it.
        ShowColourInFields(row.color_value);

        if (picture_ != nullptr) {
            picture_->EnableFrameSelect(view.key_colours ? 1 : 0);
            // A mode starts with no key selected: a key clicked in another mode, or the
            // selection of an earlier visit, must not be painted by the first colour.
            picture_->SetDownPoint(Tessera::CPoint());
            SelectAllKeys(false);
            if (view.key_colours) {
                // In the per-key mode the mode colour is cleared to 0, and each key is painted
                // from key_colours_, dimmed by the stored brightness.
                picture_->SetLightModeColor(0, 0);
                LoadKeyColours();
                ShowKeyColours(row.brightness);
            } else {
                // Other modes show one colour over the whole picture, or the multicolour effect
                // when colorful is 1.
                picture_->SetLightModeColor(row.colorful == 1 ? 1 : 0,
                                            static_cast<Tessera::COLORREF>(row.color_value));
            }
        }
        SetSelectionButtonsVisible(view.key_colours);
    }
    Host().Session().current_light_mode = mode;
    RepaintPage();
    return found;
}

void LightingPage::ShowDirections(const LightSetting& row) {
    // The stored direction decides, not what the previous mode left checked.
    const bool first = row.direction == 1;
    // For example, direction 1 gives {1,0,1,0}, checking left and top; any other value checks
    // right and bottom.
    const int checks[4] = {first, !first, first, !first};
    for (std::size_t i = 0; i < directions_.size(); ++i) {
        if (directions_[i] != nullptr) {
            directions_[i]->SetControlCheck(checks[i]);
        }
    }
}

void LightingPage::SetColourControls(bool visible, bool enabled) {
    std::vector<Tessera::MControl*> controls = {wheel_, hex_label_, hex_field_};
    for (std::size_t i = 0; i < 3; ++i) {
        controls.push_back(channel_labels_[i]);
        controls.push_back(channel_boxes_[i]);
    }
    for (Tessera::CColorButton* preset : presets_) {
        controls.push_back(preset);
    }
    for (Tessera::MControl* control : controls) {
        Show(control, visible);
        // Labels never take input; enabling them would make them catch the mouse.
        if (control != hex_label_ && control != channel_labels_[0] &&
            control != channel_labels_[1] && control != channel_labels_[2]) {
            // A picker is enabled only when it is both visible and enabled. With colorful checked,
            // OnColorfulClicked passes enabled false, so the pickers stay shown but take no input.
            Enable(control, visible && enabled);
        }
    }
}

void LightingPage::SetSelectionButtonsVisible(bool visible) {
    Show(select_all_, visible);
    Show(clear_selection_, visible);
}

void LightingPage::ShowColourInFields(int colour) {
    // Splits the colour with RedOf, GreenOf and BlueOf, and each box shows its channel as a
    // decimal number.
    const int channels[3] = {RedOf(colour), GreenOf(colour), BlueOf(colour)};
    for (std::size_t i = 0; i < 3; ++i) {
        SetFieldText(channel_boxes_[i], std::to_wstring(channels[i]));
    }
    SetFieldText(hex_field_, HexColourText(colour));
    // What was typed into the field is replaced; its closing has nothing left to apply.
    hex_typed_ = false;
    MarkHexField(false);
    ShowColourInPickers(colour);
}

void LightingPage::ShowColourInPickers(int colour) {
    // Only the low 24 bits are shown, dropping any high byte the int carries.
    const auto shown = static_cast<Tessera::COLORREF>(colour & 0xFFFFFF);
    if (wheel_ != nullptr) {
        wheel_->SetSelectColor(shown);
    }
    // The frame sits on the preset of this colour, on none when no preset has it.
    for (Tessera::CColorButton* preset : presets_) {
        // Frames every preset whose colour equals the shown one and unframes the rest; GetCheck is
        // compared first so an unchanged preset is not touched.
        const int check = preset != nullptr && (preset->GetColor() & 0xFFFFFF) == shown ? 1 : 0;
        if (preset != nullptr && preset->GetCheck() != check) {
            preset->SetControlCheck(check);
        }
    }
}

// Returns early when the text colour is already the wanted one, so typing each character does not
// repaint the field.
void LightingPage::MarkHexField(bool refused) {
    if (hex_field_ == nullptr) {
        return;
    }
    const Tessera::ARGB color = refused ? kRefusedTextColor : kFieldTextColor;
    if (hex_field_->GetTextColor(0) == color) {
        return;
    }
    hex_field_->SetTextColor(color);
    // The open native field takes its colours again.
    hex_field_->SetEditBKColor(kFieldBackground);
    hex_field_->UpdateControl(1, 0);
}

// The per-key mode is decided from the session's mode, not from the list, so it follows whatever
// ShowLightMode last set.
bool LightingPage::InCustomMode() {
    return SendsKeyColours(Host().Session().current_light_mode);
}

// Returns false when the session's mode has no row; every handler that calls this then returns
// without storing anything.
bool LightingPage::ReadCurrentRow(LightSetting& row) {
    return Host().Database().GetLightSetting(Host().Session().current_light_mode, row);
}

// Stores the row under its own mode, then passes the outcome to FinishStoredChange. It also passes
// the worker task (the key colour write when key_colours is true, the settings write otherwise), a
// callback that redraws the page from the store, and the light mode's text.
void LightingPage::StoreAndSend(const LightSetting& row, bool key_colours) {
    FinishStoredChange(
        Host(), Host().Database().UpdateLightSetting(row.mode, row),
        {key_colours ? WorkerTask::kWriteKeyColours : WorkerTask::kWriteSettings},
        [this] { ShowStoredLighting(); }, LoadText(kTextLightMode));
}

void LightingPage::RepaintPage() {
    if (layout_ != nullptr) {
        layout_->UpdateControl(1, 0);
    }
}

// ---- notifications ----

long LightingPage::OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) {
    using namespace Tessera;
    // Each branch matches a control id or id range and a notification code, and returns 1 once
    // handled; the ranges rely on the consecutive ids from Build. Anything unmatched returns 0.
    if (id == kModeListId && code == NOTIFY_CLICK) {
        OnModeChosen(static_cast<int>(wParam));
        return 1;
    }
    if (id == kWheelId && code == NOTIFY_COLOR) {
        // The high byte of lParam is dropped; only the RGB bits reach the fields and the store.
        const int colour = static_cast<int>(lParam) & 0xFFFFFF;
        ShowColourInFields(colour);
        ApplyLightColour(colour);
        return 1;
    }
    if (id >= kRedBoxId && id <= kBlueBoxId && code == NOTIFY_TEXTCHANGE) {
        OnChannelEdited(id);
        return 1;
    }
    // A keystroke in the hex field only validates; the colour is applied at NOTIFY_EDITEND, in
    // OnHexEdited.
    if (id == kHexFieldId && code == NOTIFY_TEXTCHANGE) {
        OnHexTyped();
        return 1;
    }
    if (id == kHexFieldId && code == NOTIFY_EDITEND) {
        OnHexEdited();
        return 1;
    }
    if (id == kColorfulBoxId && (code == NOTIFY_CLICK || code == NOTIFY_CHECK)) {
        OnColorfulClicked();
        return 1;
    }
    if (id >= kFirstPresetId && id <= kLastPresetId && code == NOTIFY_CLICK) {
        // Turns the id back into an index, e.g. kFirstPresetId + 3 reads presets_[3].
        const CColorButton* preset = presets_[id - kFirstPresetId];
        if (preset != nullptr) {
            const int colour = static_cast<int>(preset->GetColor()) & 0xFFFFFF;
            ShowColourInFields(colour);
            ApplyLightColour(colour);
        }
        return 1;
    }
    if (id == kBrightnessSliderId || id == kSpeedSliderId) {
        // A slider click is its release and a scroll is a drag; OnSliderMoved only previews, and
        // OnSliderReleased stores.
        if (code == NOTIFY_CLICK) {
            OnSliderReleased(id);
        } else if (code == NOTIFY_SCROLL) {
            OnSliderMoved(id);
        }
        return 1;
    }
    if (id >= kLeftId && id <= kBottomId && (code == NOTIFY_CLICK || code == NOTIFY_CHECK)) {
        OnDirectionClicked(id);
        return 1;
    }
    if (id == kPictureId && code == NOTIFY_DOWN) {
        // wParam carries the key's index in the picture and lParam its key code.
        OnKeyPressed(static_cast<int>(wParam), static_cast<int>(lParam));
        return 1;
    }
    if ((id == kSelectAllId || id == kClearSelectionId) && code == NOTIFY_CLICK) {
        // Outside the per-key mode the buttons are hidden, but a click is still consumed.
        if (InCustomMode()) {
            SelectAllKeys(id == kSelectAllId);
        }
        return 1;
    }
    return 0;
}

bool LightingPage::OnWindowMessage(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM,
                                   Tessera::LRESULT& result) {
    using namespace Tessera;
    // Handled only for a key press while the picture has focus in the per-key mode; otherwise the
    // message passes on.
    if (msg != WM_KEYDOWN || picture_ == nullptr || !picture_->IsFocused() || !InCustomMode()) {
        return false;
    }
    const bool control = CurrentPlatform().IsKeyDown(VK_CONTROL);
    // Ctrl+A checks every key and Escape without Ctrl clears them; any other key returns false and
    // is handled elsewhere.
    if (wParam == 'A' && control) {
        SelectAllKeys(true);
    } else if (wParam == VK_ESCAPE && !control) {
        SelectAllKeys(false);
    } else {
        return false;
    }
    result = 0;
    return true;
}

void LightingPage::OnLeave() {
    // A rubber band must not survive the page: its release will never come.
    if (picture_ != nullptr) {
        picture_->SetDownPoint(Tessera::CPoint());
    }
}

// current_selected_ and pressed_code_ hold the plain-click selection. Traced: a plain click on key
// 65 sets current_selected_ with pressed_code_ 65. A Ctrl+click on 66 then checks 65, clears
// current_selected_ and toggles 66 to checked, so 65 and 66 are selected. A second Ctrl+click on
// 66 finds it checked and unchecks it.
void LightingPage::OnKeyPressed(int index, int code) {
    if (picture_ == nullptr || !InCustomMode()) {
        return;
    }
    if (!Tessera::CurrentPlatform().IsKeyDown(Tessera::VK_CONTROL)) {
        // A plain press: the picture has cleared the checks and the key is the selection.
        current_selected_ = true;
        pressed_code_ = code;
        return;
    }
    // Ctrl+click adds to the selection or takes a key out of it. The picture only marks
    // the key last pressed as current, so the selection is held in the checks from now on,
    // starting with the key the previous plain press chose.
    if (current_selected_ && pressed_code_ != 0 && pressed_code_ != code) {
        picture_->SetKeyCheck(static_cast<unsigned long>(pressed_code_), 1);
    }
    current_selected_ = false;
    pressed_code_ = code;
    // A press outside any key: the selection has already moved into the checks, but there is no
    // key to toggle.
    if (index < 0) {
        return;
    }
    int checked = 0;
    // The check is found by index; the toggle is then applied by code.
    for (const Tessera::KEY_INFO* key : picture_->GetKeyItems()) {
        if (key->index == index) {
            checked = key->check;
            break;
        }
    }
    picture_->SetKeyCheck(static_cast<unsigned long>(code), checked != 0 ? 0 : 1);
    picture_->RequestRepaint();
}

void LightingPage::OnModeChosen(int index) {
    // Guards against a stale or negative index before reading item data.
    if (mode_list_ == nullptr || index < 0 || index >= mode_list_->GetItemCount()) {
        return;
    }
    const int mode = static_cast<int>(mode_list_->GetItemData(index));
    LightSetting row;
    if (!Host().Database().GetLightSetting(mode, row)) {
        return;  // a mode without its row: nothing to show or send
    }
    // The outcome of SetActiveLightMode decides whether the page switches its controls to the new
    // mode, and it is what FinishStoredChange reports.
    const bool stored = Host().Database().SetActiveLightMode(mode);
    if (stored) {
        // Before the job is posted: it takes the mode from the session.
        ShowLightMode(mode);
    }
    FinishStoredChange(
        Host(), stored,
        {SendsKeyColours(mode) ? WorkerTask::kWriteKeyColours : WorkerTask::kWriteSettings},
        [this] { ShowStoredLighting(); }, LoadText(kTextLightMode));
}

void LightingPage::OnColorfulClicked() {
    LightSetting row;
    if (colorful_box_ == nullptr || !ReadCurrentRow(row)) {
        return;
    }
    const bool checked = colorful_box_->GetCheck() != 0;
    row.colorful = checked ? 1 : 0;
    // Checking colorful leaves the pickers visible but greyed; unchecking enables them again.
    SetColourControls(true, !checked);
    if (picture_ != nullptr) {
        picture_->SetLightModeColor(checked ? 1 : 0,
                                    static_cast<Tessera::COLORREF>(row.color_value));
    }
    StoreAndSend(row, false);
}

void LightingPage::OnSliderMoved(unsigned id) {
    // While the thumb is dragged only the picture follows; the value is stored and sent
    // once, when the thumb is let go.
    if (id == kBrightnessSliderId && InCustomMode() && brightness_slider_ != nullptr) {
        ShowKeyColours(brightness_slider_->GetProgress());
    }
}

void LightingPage::OnSliderReleased(unsigned id) {
    LightSetting row;
    Tessera::MSlider* slider = id == kBrightnessSliderId ? brightness_slider_ : speed_slider_;
    if (slider == nullptr || !ReadCurrentRow(row)) {
        return;
    }
    // A reference to the field the slider edits. For example, releasing the brightness thumb at
    // the stored value returns at the next line without storing.
    int& field = id == kBrightnessSliderId ? row.brightness : row.speed;
    if (field == slider->GetProgress()) {
        return;  // a release where the value did not change: nothing new to send
    }
    field = slider->GetProgress();
    // In the per-key mode the keys are redrawn at the new brightness before the row is stored.
    if (id == kBrightnessSliderId && InCustomMode()) {
        ShowKeyColours(row.brightness);
    }
    StoreAndSend(row, false);
}

void LightingPage::OnDirectionClicked(unsigned id) {
    LightSetting row;
    if (!ReadCurrentRow(row)) {
        return;
    }
    // The button index comes from the id. A button whose check is 0 after the event is one that
    // this event unchecked.
    const auto& button = directions_[id - kLeftId];
    if (button != nullptr && button->GetCheck() == 0) {
        return;  // a key press that unchecked nothing new
    }
    // Left and top store 1; right and bottom store 0, matching ShowDirections.
    const int direction = id == kLeftId || id == kTopId ? 1 : 0;
    if (row.direction == direction) {
        return;
    }
    row.direction = direction;
    // In the per-key mode the key colour write is posted instead of the settings write.
    StoreAndSend(row, InCustomMode());
}

void LightingPage::OnChannelEdited(unsigned id) {
    Tessera::MEdit* edited = channel_boxes_[id - kRedBoxId];
    if (edited == nullptr) {
        return;
    }
    // ReadChannelText gives the channel value and whether the typed text must be replaced by it;
    // only then is the box rewritten.
    const ChannelInput typed = ReadChannelText(edited->GetEditText());
    if (typed.rewrite) {
        SetFieldText(edited, std::to_wstring(typed.value));
    }
    // All three boxes are read again, so an edit to one channel keeps the other two; a missing box
    // counts as 0.
    int channels[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        if (channel_boxes_[i] != nullptr) {
            channels[i] = ReadChannelText(channel_boxes_[i]->GetEditText()).value;
        }
    }
    const int colour = ComposeColour(channels[0], channels[1], channels[2]);
    SetFieldText(hex_field_, HexColourText(colour));
    MarkHexField(false);
    // Unlike the hex field, a channel edit applies the colour on every keystroke.
    ApplyLightColour(colour);
}

void LightingPage::OnHexTyped() {
    // Judged as typed, applied when the field closes: a seventh digit typed after six
    // must not have sent the six first.
    hex_typed_ = true;
    if (hex_field_ != nullptr) {
        // Shows the text as refused while ReadHexColour rejects it.
        MarkHexField(!ReadHexColour(hex_field_->GetEditText()).has_value());
    }
}

void LightingPage::OnHexEdited() {
    // Only an edit that was typed since the fields were last set is applied; a close with nothing
    // typed stores nothing.
    if (hex_field_ == nullptr || !hex_typed_) {
        return;
    }
    hex_typed_ = false;
    const std::optional<int> colour = ReadHexColour(hex_field_->GetEditText());
    MarkHexField(!colour.has_value());
    if (!colour) {
        return;  // refused: shown in the field's colour, nothing stored
    }
    const int channels[3] = {RedOf(*colour), GreenOf(*colour), BlueOf(*colour)};
    for (std::size_t i = 0; i < 3; ++i) {
        SetFieldText(channel_boxes_[i], std::to_wstring(channels[i]));
    }
    ApplyLightColour(*colour);
}

void LightingPage::ApplyLightColour(int colour) {
    // In the per-key mode the colour paints the selected keys; the mode's own colour is left as
    // stored.
    if (InCustomMode()) {
        PaintSelectedKeys(colour);
        return;
    }
    LightSetting row;
    if (!ReadCurrentRow(row)) {
        return;
    }
    // Only color_value changes; the picture shows it as a single colour.
    row.color_value = colour;
    if (picture_ != nullptr) {
        picture_->SetLightModeColor(0, static_cast<Tessera::COLORREF>(colour));
    }
    StoreAndSend(row, false);
}

// ---- custom mode ----

void LightingPage::SelectAllKeys(bool select) {
    if (picture_ == nullptr) {
        return;
    }
    // Also forgets the current key, so a cleared selection paints nothing.
    picture_->ResetAllItemCheck(select ? 1 : 0);
    current_selected_ = false;
    pressed_code_ = 0;
}

void LightingPage::LoadKeyColours() {
    if (picture_ == nullptr) {
        return;
    }
    // The keys start from the picture's codes, and the stored colours for kCustomLightMode
    // override them by Apply.
    key_colours_.Reset(PictureKeyCodes(*picture_));
    std::vector<KeyColour> stored;
    Host().Database().ListKeyColours(kCustomLightMode, stored);
    key_colours_.Apply(stored);
}

void LightingPage::ShowKeyColours(int brightness) {
    if (picture_ == nullptr) {
        return;
    }
    // Each key is drawn at its stored colour dimmed by the brightness given, so a slider drag
    // changes only the picture, not key_colours_.
    for (const auto& [code, colour] : key_colours_.Entries()) {
        picture_->SetKeyColor(static_cast<unsigned long>(code),
                              static_cast<Tessera::COLORREF>(DimmedColour(colour, brightness)));
    }
    picture_->RequestRepaint();
}

void LightingPage::PaintSelectedKeys(int colour) {
    LightSetting row;
    if (picture_ == nullptr || !ReadCurrentRow(row)) {
        return;
    }
    // The window may have refilled the picture since the mode was shown.
    if (key_colours_.Entries().size() != picture_->GetKeyItems().size()) {
        LoadKeyColours();
    }
    // With current_selected_ set, the key from the last plain press is painted along with the
    // checked ones.
    key_colours_.Paint(SelectedKeyCodes(*picture_, current_selected_), colour);
    // The whole key_colours_ set is saved under kCustomLightMode, and the picture is redrawn only
    // when the save succeeded.
    const bool stored = SaveKeyColours(Host().Database(), kCustomLightMode, key_colours_);
    if (stored) {
        ShowKeyColours(row.brightness);
    }
    FinishStoredChange(
        Host(), stored, {WorkerTask::kWriteKeyColours},
        [this, brightness = row.brightness] {
            // The store kept the old colours: the picture shows those.
            LoadKeyColours();
            ShowKeyColours(brightness);
        },
        LoadText(kTextLightMode));
}

}  // namespace keyloom
