#pragma once
// The lighting sub-page: the thirteen effects with brightness, speed, direction and colour, and the
// per-key colours of the custom mode.
//
// Every user change is stored first and then sent whole by a worker job (6, or 7 for the custom
// mode's colour map). Values the page writes into its own fields never come back as edits, so
// one choice is one store and one job.

#include <array>
#include <utility>
#include <vector>

#include "lighting/key_colours.h"
#include "store/records.h"
#include "ui/page.h"

namespace Tessera {
class CCheckButton;
class CColorButton;
class CRadioButton;
class CTextButton;
class CirclePalette;
class KeyboardCtrl;
class MComboBox;
class MControl;
class MEdit;
class MPicture;
class MSlider;
class MText;
}  // namespace Tessera

namespace keyloom {

class LightingPage final : public Page {
public:
    static constexpr unsigned kPictureId = 88;
    static constexpr unsigned kModeListId = 91;
    static constexpr unsigned kWheelId = 92;
    static constexpr unsigned kRedBoxId = 96;
    static constexpr unsigned kGreenBoxId = 97;
    static constexpr unsigned kBlueBoxId = 98;
    static constexpr unsigned kColorfulBoxId = 100;
    static constexpr unsigned kFirstPresetId = 101;
    static constexpr unsigned kLastPresetId = 116;
    static constexpr unsigned kBrightnessSliderId = 118;
    static constexpr unsigned kSpeedSliderId = 120;
    static constexpr unsigned kLeftId = 122;
    static constexpr unsigned kRightId = 123;
    static constexpr unsigned kTopId = 124;
    static constexpr unsigned kBottomId = 125;
    // Beyond the original layout: the hexadecimal colour field and the picture's
    // selection buttons.
    static constexpr unsigned kHexLabelId = 181;
    static constexpr unsigned kHexFieldId = 182;
    static constexpr unsigned kSelectAllId = 183;
    static constexpr unsigned kClearSelectionId = 184;
    // Text colour of a hexadecimal field that holds no colour.
    static constexpr unsigned kRefusedTextColor = 0xFFFF5050;

    explicit LightingPage(PageHost& host);
    ~LightingPage() override;

    void Build(Tessera::MPanel& layout) override;
    void Layout(const Tessera::CRect& client) override;
    void ApplyTexts() override;
    long OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    bool OnWindowMessage(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam,
                         Tessera::LRESULT& result) override;
    void OnLeave() override;
    // The reload sequence: defaults when the table is empty, the mode list in the current
    // language, the active mode shown.
    void Fill() override;

    // The custom-mode picture (type 2).
    Tessera::KeyboardCtrl* Picture() const { return picture_; }
    // The custom mode's colours as painted (the picture shows them dimmed).
    const KeyColourMap& KeyColours() const { return key_colours_; }

private:
    // Shows the mode's row; false (and only a repaint) when the mode has no row.
    bool ShowLightMode(int mode);
    // The active mode as stored, in the list and the controls.
    void ShowStoredLighting();
    void ApplyLightColour(int colour);
    void OnModeChosen(int index);
    // A press on the picture (position, key code); Ctrl+click builds a selection.
    void OnKeyPressed(int index, int code);
    void SelectAllKeys(bool select);
    void OnColorfulClicked();
    void OnSliderReleased(unsigned id);
    void OnSliderMoved(unsigned id);
    void OnDirectionClicked(unsigned id);
    void OnChannelEdited(unsigned id);
    void OnHexTyped();
    void OnHexEdited();
    // Writes the colour into R, G, B and the hexadecimal field (no echo).
    void ShowColourInFields(int colour);
    // The wheel's swatch and thumb and the preset frame on `colour`.
    void ShowColourInPickers(int colour);
    void MarkHexField(bool refused);
    void ShowDirections(const LightSetting& row);
    void SetColourControls(bool visible, bool enabled);
    void SetSelectionButtonsVisible(bool visible);
    // Custom mode: the picture's keys from the store, dimmed to the row's brightness.
    void LoadKeyColours();
    void ShowKeyColours(int brightness);
    // Custom mode: the selected keys (checked, or the current key) take `colour`; all key
    // colours are stored and sent.
    void PaintSelectedKeys(int colour);
    bool InCustomMode();
    bool ReadCurrentRow(LightSetting& row);
    void StoreAndSend(const LightSetting& row, bool key_colours);
    void RepaintPage();

    Tessera::MPanel* layout_ = nullptr;
    Tessera::KeyboardCtrl* picture_ = nullptr;
    Tessera::MPicture* area_ = nullptr;
    Tessera::MText* mode_label_ = nullptr;
    Tessera::MComboBox* mode_list_ = nullptr;
    Tessera::CirclePalette* wheel_ = nullptr;
    std::array<Tessera::MText*, 3> channel_labels_{};
    std::array<Tessera::MEdit*, 3> channel_boxes_{};
    Tessera::MText* colorful_label_ = nullptr;
    Tessera::CCheckButton* colorful_box_ = nullptr;
    std::array<Tessera::CColorButton*, 16> presets_{};
    Tessera::MText* brightness_label_ = nullptr;
    Tessera::MSlider* brightness_slider_ = nullptr;
    Tessera::MText* speed_label_ = nullptr;
    Tessera::MSlider* speed_slider_ = nullptr;
    Tessera::MText* direction_label_ = nullptr;
    std::array<Tessera::CRadioButton*, 4> directions_{};  // left, right, top, bottom
    Tessera::MText* hex_label_ = nullptr;
    Tessera::MEdit* hex_field_ = nullptr;
    Tessera::CTextButton* select_all_ = nullptr;
    Tessera::CTextButton* clear_selection_ = nullptr;

    // Mode and name text id of each list item, for renaming on a language change.
    std::vector<std::pair<int, int>> listed_modes_;
    KeyColourMap key_colours_;
    // Whether the picture's current key belongs to the selection, and its code.
    bool current_selected_ = true;
    // The hexadecimal field was typed into since it was last applied.
    bool hex_typed_ = false;
    int pressed_code_ = 0;
};

}  // namespace keyloom
