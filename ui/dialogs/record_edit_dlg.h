#pragma once
// RecordEditDlg: the small modal dialog that edits one step of a macro: the step's key
// (captured by pressing it while the key field is open) and its delay. The step keeps its
// kind: a key-up step stays a key-up, so a re-captured key is released on playback as before.
// The delay is kept within what a step holds (0 .. 31000 ms). UI thread only.

#include <optional>
#include <string>

#include "macros/macro_store.h"
#include "tessera/core/dialog.h"

namespace Tessera {
class MEdit;
}

namespace keyloom {

// Opens the dialog over `owner` (360 x 230, centred) with `step` and waits for it. The edited
// step after Save; nothing when the user closed the dialog.
std::optional<MacroStep> EditRecordStep(Tessera::MDialog& owner, const MacroStep& step);

class RecordEditDlg final : public Tessera::MDialog {
public:
    // Control ids.
    static constexpr unsigned kCaptionId = 31;
    static constexpr unsigned kCloseId = 32;
    static constexpr unsigned kKeyLabelId = 33;
    static constexpr unsigned kKeyFieldId = 34;
    static constexpr unsigned kDelayLabelId = 35;
    static constexpr unsigned kDelayFieldId = 36;
    static constexpr unsigned kSaveId = 37;
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 230;

    RecordEditDlg(std::wstring caption, MacroStep step);

    void InitUI(Tessera::CRect client) override;
    void UISize(Tessera::CRect client) override;
    long OnMessage(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    Tessera::LRESULT OnWindowMessage(unsigned msg, Tessera::WPARAM wParam,
                                     Tessera::LPARAM lParam) override;
    // While the key field captures, Escape is a key to record, not a way out.
    bool OnModalKey(unsigned virtual_key) override {
        return !key_for_field_ && MDialog::OnModalKey(virtual_key);
    }

    // The preset step, and after Save the edited one.
    const MacroStep& Step() const { return step_; }
    bool IsCapturing() const { return capturing_; }
    Tessera::MEdit* KeyField() const { return key_field_; }
    Tessera::MEdit* DelayField() const { return delay_field_; }

private:
    std::wstring caption_;
    MacroStep step_;
    bool capturing_ = false;
    bool captured_ = false;       // a key was pressed since the key field opened
    bool key_for_field_ = false;  // the key being handled arrived while the field captured
    Tessera::MEdit* key_field_ = nullptr;
    Tessera::MEdit* delay_field_ = nullptr;
};

}  // namespace keyloom
