#pragma once
// The settings dialog the main window's settings button opens: the interface language, starting
// with the user's session, the update note, and the program's and the keyboard's versions.
// Everything here runs on the UI thread.

#include <functional>

#include "tessera/core/dialog.h"

namespace Tessera {
class CCheckButton;
class MButton;
class MComboBox;
class MControlFont;
class MPicture;
class MText;
}  // namespace Tessera

namespace keyloom {

class Autorun;
class IniFile;

// What the dialog changes outside itself. RunSettingsDialog hands in the real ones; tests hand in
// their own. Messages go through ShowMessageBox (ui/dialogs/message_box.h).
struct SettingsDialogServices {
    // The user's autorun setting and the program it must start.
    const Autorun* autorun = nullptr;
    // Stores the interface language; false when it could not be stored.
    std::function<bool(int lcid)> store_language;
};

class DeviceSysSetDlg : public Tessera::MDialog {
public:
    // Control ids.
    static constexpr unsigned kTitleId = 31;
    static constexpr unsigned kCloseId = 32;
    static constexpr unsigned kLogoId = 33;
    static constexpr unsigned kLanguageLabelId = 34;
    static constexpr unsigned kLanguageListId = 35;
    static constexpr unsigned kAutorunId = 36;
    static constexpr unsigned kUpdateId = 37;
    static constexpr unsigned kCopyrightId = 38;
    static constexpr unsigned kVersionId = 39;
    static constexpr unsigned kFirmwareId = 40;

    static constexpr int kWidth = 600;
    static constexpr int kHeight = 390;

    // `firmware_release`: the open keyboard's release number, -1 when none is open (shown as
    // 0). `config` and `services` must outlive the dialog.
    DeviceSysSetDlg(Tessera::MDialog& main_window, const IniFile& config, int firmware_release,
                    SettingsDialogServices services);

    const wchar_t* GetWindowClassName() const override { return L"DeviceSysSetDlg"; }
    void InitUI(Tessera::CRect client) override;
    void UISize(Tessera::CRect client) override;
    long OnMessage(unsigned id, unsigned code, unsigned wParam, long lParam) override;

    // Creates the window over the main window, centres it, runs it modally and returns how it
    // closed (2 from the close button). A language change posts 0x07E6 (wParam 0, lParam 0) to
    // the main window, which then sets every text of its own again.
    unsigned Run();

    // Sets the dialog's own texts in CurrentLcid.
    void ApplyTexts();

private:
    void OnLanguageChosen(int index);
    void OnAutorunClicked();
    void OnUpdateClicked();
    void ShowAutorunState();
    // Shrinks a title that does not fit its control; widens the check box to its title.
    void FitTexts();

    Tessera::MDialog& main_window_;
    const IniFile& config_;
    int firmware_release_;
    SettingsDialogServices services_;

    Tessera::MText* title_ = nullptr;
    Tessera::MControlFont* close_ = nullptr;
    Tessera::MPicture* logo_ = nullptr;
    Tessera::MText* language_label_ = nullptr;
    Tessera::MComboBox* languages_ = nullptr;
    Tessera::MButton* update_ = nullptr;
    Tessera::CCheckButton* autorun_ = nullptr;
    Tessera::MText* version_ = nullptr;
    Tessera::MText* firmware_ = nullptr;
    Tessera::MText* copyright_ = nullptr;
};

// The settings button's action: runs the dialog modally over `main_window` with the program's
// autostart entry, language store and message box; returns how it closed.
int RunSettingsDialog(Tessera::MDialog& main_window, const IniFile& config, int firmware_release);

}  // namespace keyloom
