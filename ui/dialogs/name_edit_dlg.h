#pragma once
// NameEditDlg: the small modal dialog that asks for a name (renaming a profile or a macro).
// A caption, one edit field of at most 30 characters preset with the current name, a close
// button (cancel) and Save. UI thread only.

#include <optional>
#include <string>

#include "tessera/core/dialog.h"

namespace Tessera {
class MEdit;
}

namespace keyloom {

// The longest name the field takes.
inline constexpr int kMaxEditedNameLength = 30;

// `text` without blanks (spaces, tabs, line breaks, ideographic spaces) at either end: how a
// typed name or address is taken.
std::wstring TrimBlanks(const std::wstring& text);

// Opens the dialog over `owner` (330 x 180, centred) preset with `current` and waits for it.
// The edited name, trimmed of blanks at both ends; nothing when the user closed the dialog
// or saved a blank name.
std::optional<std::wstring> AskForName(Tessera::MDialog& owner, const std::wstring& caption,
                                       const std::wstring& current);

class NameEditDlg final : public Tessera::MDialog {
public:
    // Control ids.
    static constexpr unsigned kCloseId = 33;
    static constexpr unsigned kNameId = 35;
    static constexpr unsigned kSaveId = 36;

    NameEditDlg(std::wstring caption, std::wstring name);

    void InitUI(Tessera::CRect client) override;
    void UISize(Tessera::CRect client) override;
    long OnMessage(unsigned id, unsigned code, unsigned wParam, long lParam) override;

    // The preset name, and after Save the edited one.
    const std::wstring& Name() const { return name_; }
    Tessera::MEdit* NameField() const { return field_; }

private:
    std::wstring caption_;
    std::wstring name_;
    Tessera::MEdit* field_ = nullptr;
};

}  // namespace keyloom
