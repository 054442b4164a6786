#pragma once
// The key assignment sub-page: pick a key on the picture, choose what it does on either layer and
// in any profile, save it; add, rename, delete, select, import and export profiles.
//
// Every save stores the row first and then asks for the key map job; nothing here waits on the
// keyboard. UI thread only.

#include <string>

#include "ui/page.h"

namespace Tessera {
class KeyboardCtrl;
class LayerButton;
class MButton;
class MComboBox;
class MEdit;
class MText;
}  // namespace Tessera

namespace keyloom {

struct KeyAssignment;
class ProfileNames;

class KeyPage final : public Page {
public:
    // Control ids.
    static constexpr unsigned kStandardLayerId = 62;
    static constexpr unsigned kFnLayerId = 63;
    static constexpr unsigned kPictureId = 64;
    static constexpr unsigned kAreaId = 65;
    static constexpr unsigned kAddProfileId = 66;
    static constexpr unsigned kRenameProfileId = 67;
    static constexpr unsigned kDeleteProfileId = 68;
    static constexpr unsigned kImportId = 69;
    static constexpr unsigned kExportId = 70;
    static constexpr unsigned kOnScreenKeyboardId = 71;
    static constexpr unsigned kProfileLabelId = 72;
    static constexpr unsigned kProfileListId = 73;
    static constexpr unsigned kKeySetLabelId = 74;
    static constexpr unsigned kFunctionListId = 75;
    static constexpr unsigned kOptionListId = 76;
    static constexpr unsigned kParameterId = 77;
    static constexpr unsigned kSingleLabelId = 78;
    static constexpr unsigned kSingleFieldId = 79;
    static constexpr unsigned kComboLabelId = 80;
    static constexpr unsigned kComboFieldId = 83;
    static constexpr unsigned kChooserId = 86;
    static constexpr unsigned kSaveId = 87;

    // Which capture field the Keyboard function takes its key from.
    enum class CaptureMode { kNone = 0, kSingle = 5, kCombination = 6 };

    explicit KeyPage(PageHost& host);
    ~KeyPage() override;

    void Build(Tessera::MPanel& layout) override;
    void Layout(const Tessera::CRect& client) override;
    void ApplyTexts() override;
    long OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    // While a capture field is open its keys are taken here and kept from the window. Enter
    // and Escape are taken only while the field still waits for its key (they close it).
    bool OnWindowMessage(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam,
                         Tessera::LRESULT& result) override;
    void OnEnter() override;
    void OnLeave() override;
    // The reload sequence's last key-page step: the key tips of the current profile and layer.
    void Fill() override;
    // The reload sequence's first step, before the keyboard is read: the profile list and
    // the current profile.
    void FillProfiles();
    // The key picture (type 1), filled with the others by FillKeyboardPictures.
    Tessera::KeyboardCtrl* Picture() const { return picture_; }

    // ---- the user's operations (OnNotify turns notifications into these) ----
    void SelectKey(int usage);
    void SelectLayer(int layer);
    void ChooseFunction(int index);
    void BeginCapture(CaptureMode mode);
    void EndCapture();
    void ChooseApplication();
    void SaveAssignment();
    void SelectProfile(int index);
    void AddProfile();
    void RenameProfile();
    void DeleteProfile();
    void ImportProfile();
    void ExportProfile();
    // Tips of every assigned key of the current profile and layer; the function list back to
    // Default and no key selected.
    void RefreshKeyTips();

    // ---- what the page shows (tests and the end-to-end harness) ----
    Tessera::MComboBox* ProfileList() const { return profiles_; }
    Tessera::MComboBox* FunctionList() const { return functions_; }
    Tessera::MComboBox* OptionList() const { return options_; }
    Tessera::MEdit* ParameterField() const { return parameter_; }
    Tessera::MEdit* SingleField() const { return single_; }
    Tessera::MEdit* ComboField() const { return combo_; }
    Tessera::MButton* SaveButton() const { return save_; }
    Tessera::MButton* ChooserButton() const { return chooser_; }
    Tessera::LayerButton* LayerButtonOf(int layer) const { return layers_[layer == 0 ? 0 : 1]; }
    CaptureMode Capture() const { return capture_mode_; }
    bool IsCapturing() const { return capture_active_; }

private:
    int CurrentFunction() const;
    // Hides and empties the parameter controls, then shows those of `function`.
    void ShowParameterControls(int function);
    void ShowAssignment(const KeyAssignment& row);
    // The selected key's stored assignment in the controls (after a refused save).
    void ShowStoredAssignment();
    void TakeCapturedKey(unsigned virtual_key, const std::wstring& text, bool down);
    std::wstring CombinationText() const;
    void ClearCapture();
    // Fills `row` from the controls for the chosen function; false (after saying why) when
    // there is nothing to store.
    bool CollectAssignment(KeyAssignment& row);
    void ShowTip(const KeyAssignment& row, bool stored);
    void MakeCurrentProfile(int index);
    ProfileNames ShownProfileNames() const;
    void SetOptionTexts();
    void Message(const std::wstring& text, int caption_text_id);

    Tessera::MPanel* layout_ = nullptr;
    Tessera::KeyboardCtrl* picture_ = nullptr;
    Tessera::LayerButton* layers_[2] = {nullptr, nullptr};
    Tessera::MText* profile_label_ = nullptr;
    Tessera::MText* key_set_label_ = nullptr;
    Tessera::MText* single_label_ = nullptr;
    Tessera::MText* combo_label_ = nullptr;
    Tessera::MComboBox* profiles_ = nullptr;
    Tessera::MComboBox* functions_ = nullptr;
    Tessera::MComboBox* options_ = nullptr;
    Tessera::MEdit* parameter_ = nullptr;
    Tessera::MEdit* single_ = nullptr;
    Tessera::MEdit* combo_ = nullptr;
    Tessera::MButton* profile_buttons_[5] = {};
    Tessera::MButton* on_screen_keyboard_ = nullptr;
    Tessera::MButton* chooser_ = nullptr;
    Tessera::MButton* save_ = nullptr;

    // What the capture fields hold, as usage codes (what a Keyboard row stores). Restored from
    // the row when a key's assignment is shown, emptied with the fields.
    CaptureMode capture_mode_ = CaptureMode::kNone;
    bool capture_active_ = false;
    unsigned key_usage_ = 0;
    std::wstring key_text_;
    unsigned modifier_usage_ = 0;
    std::wstring modifier_text_;
    // The program chosen for the key shown now (full path); empty when none was chosen for it.
    std::wstring program_path_;
};

}  // namespace keyloom
