#pragma once
// The MACRO page: the macro list and its menu (rename, import, export, delete), the steps of
// the chosen macro (insert a captured key, edit, delete, clear), the recorder, and a gauge of
// the keyboard's macro memory. Every change is stored at once and the whole macro area is
// sent (job 5), so the keyboard's macro area always matches the store. Nothing is stored that
// the area could not hold: 32 macros and 880 steps in all. UI thread only.
//
// Sections of the .cpp: building and texts; filling; the macro list and its menu; steps;
// key field capture; recording; helpers.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "keys/key_display_name.h"
#include "macros/macro_recorder.h"
#include "platform/keyboard_grab.h"
#include "store/records.h"
#include "ui/page.h"

namespace Tessera {
class MControl;
class MacroListBox;
class CRecordList;
class MImageList;
class MButton;
class MEdit;
class MText;
class MComboBox;
}  // namespace Tessera

namespace keyloom {

// The modal questions the page asks (tests answer them in place of a person).
struct MacroPageDialogs {
    // The new name, trimmed; nothing when cancelled or blank.
    std::function<std::optional<std::wstring>(const std::wstring& current)> ask_name;
    // The edited step; nothing when cancelled.
    std::function<std::optional<MacroStep>(const MacroStep& step)> edit_step;
};

class MacroPage final : public Page {
public:
    // Control ids.
    static constexpr unsigned kBackgroundId = 126;
    static constexpr unsigned kListTitleId = 127;
    static constexpr unsigned kDecorationId = 128;
    static constexpr unsigned kAddMacroId = 129;
    static constexpr unsigned kMacroListId = 130;
    static constexpr unsigned kRecordTopId = 131;
    static constexpr unsigned kRecordButtonId = 132;
    static constexpr unsigned kDeleteStepId = 133;
    static constexpr unsigned kClearStepsId = 134;
    static constexpr unsigned kInsertStepId = 135;
    static constexpr unsigned kRecordBackgroundId = 136;
    static constexpr unsigned kRecordListId = 137;
    static constexpr unsigned kSettingTitleId = 139;
    static constexpr unsigned kConfigTopId = 140;
    static constexpr unsigned kLoopTypeId = 141;
    static constexpr unsigned kPlayOnceId = 142;
    static constexpr unsigned kStopOnPressId = 143;
    static constexpr unsigned kLoopTimesId = 144;
    static constexpr unsigned kLoopCountId = 145;
    static constexpr unsigned kDelayTitleId = 146;
    static constexpr unsigned kDelayFieldId = 147;
    static constexpr unsigned kCommandTitleId = 148;
    static constexpr unsigned kCommandKindId = 149;
    static constexpr unsigned kKeyTitleId = 150;
    static constexpr unsigned kKeyFieldId = 151;
    static constexpr unsigned kMouseButtonId = 152;
    static constexpr unsigned kSaveMacroId = 153;
    static constexpr unsigned kMemoryGaugeId = 154;
    static constexpr unsigned kRecordingNoteId = 155;

    // The macro menu's message to the main window (lParam = the command).
    static constexpr unsigned kMenuMessage = 1692;
    static constexpr unsigned kRenameCommand = 605;
    static constexpr unsigned kImportCommand = 606;
    static constexpr unsigned kExportCommand = 607;
    static constexpr unsigned kDeleteCommand = 608;

    explicit MacroPage(PageHost& host);
    ~MacroPage() override;

    void Build(Tessera::MPanel& layout) override;
    void Layout(const Tessera::CRect& client) override;
    void ApplyTexts() override;
    long OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    // Entering recounts the link counts of the current profile.
    void OnEnter() override;
    // Leaving (a tab change or the keyboard going away) stops a recording and stores it.
    void OnLeave() override;
    void Fill() override;
    // The menu's commands (kMenuMessage) and, while recording or capturing the key field,
    // the window's key messages (consumed).
    bool OnWindowMessage(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam,
                         Tessera::LRESULT& result) override;
    // Empties the page's lists and fields (Restore Factory).
    void Reset();

    // ---- what the user does, by name ----
    void AddMacro();
    void SelectMacro(int index);
    // Selects line `index` and opens its menu after the current handler returns.
    void OpenMacroMenu(int index);
    void RenameMacro();
    void ImportMacro();
    void ExportMacro();
    void DeleteMacro();
    void DeleteStep();
    void ClearSteps();
    void InsertCapturedKey();
    void EditStep(int index);
    void StartRecording();
    void StopRecording();

    // ---- seams ----
    // The recorder's keyboard source (default: the desktop's grab, with the gtk backend).
    void UseKeyboardGrab(std::unique_ptr<KeyboardGrab> grab);
    void UseDialogs(MacroPageDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // Key names in place of the system's (tests).
    void UseKeyNames(SystemKeyNamer namer);

    // ---- state, for the window and tests ----
    bool IsRecording() const { return recorder_.IsRecording(); }
    // The selected macro's id; -1 when none.
    int SelectedMacroId() const;
    Tessera::MacroListBox* MacroList() const { return macro_list_; }
    Tessera::CRecordList* RecordList() const { return record_list_; }
    Tessera::MButton* RecordButton() const { return record_button_; }
    Tessera::MEdit* DelayField() const { return delay_field_; }
    Tessera::MEdit* KeyField() const { return key_field_; }
    Tessera::MText* MemoryGauge() const { return memory_gauge_; }
    Tessera::MText* RecordingNote() const { return recording_note_; }
    Tessera::MControl* Control(unsigned id) const;

private:
    void BuildStepControls(Tessera::MPanel& layout);
    void BuildSettingControls(Tessera::MPanel& layout);
    void ShowSteps(int macro_id);
    void ClearStepList();
    std::vector<MacroStep> StepsInList() const;
    void InsertLines(int position, const std::vector<MacroStep>& steps);
    // Stores the list as the selected macro's steps and sends the macro area.
    void SaveSteps();
    void WarnOfMacrosLeftOut(const std::vector<MacroInfo>& macros);
    void UpdateLinkCounts();
    void UpdateMemoryGauge();
    void EnableStepControls(bool enable);
    void EnableRecordingControls(bool recording);
    // Gives the keyboard back and ends the recording without storing it.
    void EndRecording();
    void OnRecordedKey(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam);
    void OnKeyFieldKey(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam);
    void RunMacroMenu();
    void Tell(const std::wstring& message);

    Tessera::MPanel* layout_ = nullptr;
    Tessera::MacroListBox* macro_list_ = nullptr;
    Tessera::CRecordList* record_list_ = nullptr;
    std::unique_ptr<Tessera::MImageList> record_icons_;
    Tessera::MButton* add_button_ = nullptr;
    Tessera::MButton* record_button_ = nullptr;
    Tessera::MButton* delete_step_button_ = nullptr;
    Tessera::MButton* clear_button_ = nullptr;
    Tessera::MButton* insert_button_ = nullptr;
    Tessera::MEdit* delay_field_ = nullptr;
    Tessera::MComboBox* command_kind_ = nullptr;
    Tessera::MEdit* key_field_ = nullptr;
    Tessera::MComboBox* mouse_button_ = nullptr;
    Tessera::MText* memory_gauge_ = nullptr;
    Tessera::MText* recording_note_ = nullptr;

    MacroPageDialogs dialogs_;
    MacroRecorder recorder_;
    std::unique_ptr<KeyboardGrab> grab_;
    bool grab_chosen_ = false;
    bool window_only_said_ = false;
    KeyboardGrabScope recording_scope_ = KeyboardGrabScope::kNone;

    // The key field's captured key (CaptureMode 8).
    bool capturing_key_ = false;
    unsigned captured_key_ = 0;
    std::wstring captured_text_;
};

}  // namespace keyloom
