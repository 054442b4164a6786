/*
 * Implements the rename dialog and AskForName, which runs it modally. AskForName builds the dialog
 * with the current name, creates and centres it over the owner and shows it modally. InitUI
 * creates the controls and places them through UISize. OnMessage copies the field's text into
 * name_ before DoOK when Save is clicked, so Name() holds the edited text only after Save. The
 * caller gets that text trimmed by TrimBlanks, or nothing when it is blank.
 */
#include "ui/dialogs/name_edit_dlg.h"

#include "localization/load_text.h"
#include "tessera/controls/button.h"
#include "tessera/controls/edit.h"
#include "tessera/controls/picture.h"
#include "tessera/controls/text.h"
#include "ui/control_helpers.h"

namespace keyloom {
namespace {

constexpr unsigned kBackgroundId = 31;
constexpr unsigned kCaptionId = 32;
constexpr unsigned kLabelId = 34;
constexpr int kDialogWidth = 330;
constexpr int kDialogHeight = 180;
// "Name:" needs more than 50 pixels at the framework font; the field takes the rest.
constexpr int kFieldLeft = 90;
constexpr Tessera::ARGB kNameColour = 0xFF38E3ED;
constexpr Tessera::COLORREF kNameBackground = 0x2E3017;

}  // namespace

NameEditDlg::NameEditDlg(std::wstring caption, std::wstring name)
    : caption_(std::move(caption)), name_(std::move(name)) {}

void NameEditDlg::InitUI(Tessera::CRect client) {
    SetEscapeCloses(true);
    // The background and the labels go on the area layer, the background first: the area
    // layer is drawn beneath the controls and never takes the mouse.
    if (auto* background = dynamic_cast<Tessera::MPicture*>(
            CreateArea(L"MPicture", kBackgroundId, Tessera::CRect(), L""))) {
        background->SetImage(L"dlg_edit_bkg.png", 1);
    }
    if (auto* caption = dynamic_cast<Tessera::MText*>(
            CreateArea(L"MText", kCaptionId, Tessera::CRect(), caption_))) {
        caption->SetAlignment(1, 4);
        caption->SetTextColor(0xFFFFFFFF);
    }
    if (auto* label = dynamic_cast<Tessera::MText*>(
            CreateArea(L"MText", kLabelId, Tessera::CRect(), LoadText(29)))) {
        label->SetVAlignment(4);
        label->SetTextColor(0xFFFFFFFF);
    }
    SetStateImages(MakeControl<Tessera::MButton>(*this, L"CImageButton", kCloseId),
                   L"sysbtn_close");
    // Kept as a member because UISize and OnMessage use the field directly instead of looking it
    // up by id.
    field_ = MakeControl<Tessera::MEdit>(*this, L"MEdit", kNameId);
    if (field_ != nullptr) {
        SetStateImages(field_, L"img_edit_bkg");
        field_->SetTextColor(kNameColour);
        field_->SetFont(field_->GetTextFont(), 15, field_->GetFontStyle());
        field_->SetEditBKColor(kNameBackground);
        field_->SetLimitText(kMaxEditedNameLength);
        // The preset is cut to the same limit as typing, so a 40-character current name opens
        // showing its first 30 characters.
        field_->SetTitle(name_.substr(0, kMaxEditedNameLength));
    }
    if (auto* save = MakeControl<Tessera::MButton>(*this, L"MButton", kSaveId, Tessera::CRect(),
                                                   LoadText(21))) {
        SetStateImages(save, L"btn_appy");
    }
    // Gives every control a rectangle from the start; until then the controls have the empty
    // rectangles they were created with.
    UISize(client);
}

void NameEditDlg::UISize(Tessera::CRect client) {
    Tessera::MControl* caption = GetControl(kCaptionId);
    // The caption is created first among the text items, so its absence means InitUI has not run
    // and there is nothing to place.
    if (caption == nullptr) {
        return;
    }
    const int w = client.right - client.left;
    if (Tessera::MControl* background = GetControl(kBackgroundId)) {
        background->SetControlRect(client);
    }
    // The caption is 200 pixels wide and centred: at the dialog's 330 width it spans 65 to 265.
    caption->SetControlRect(Tessera::CRect(w / 2 - 100, 10, w / 2 + 100, 40));
    if (Tessera::MControl* close = GetControl(kCloseId)) {
        // A 19 x 19 button whose right edge is 21 pixels inside the client's right edge.
        close->SetControlRect(Tessera::CRect(client.right - 40, 15, client.right - 21, 34));
    }
    if (Tessera::MControl* label = GetControl(kLabelId)) {
        label->SetControlRect(Tessera::CRect(20, 60, kFieldLeft, 107));
    }
    if (field_ != nullptr) {
        field_->SetControlRect(Tessera::CRect(kFieldLeft, 60, w - 25, 107));
    }
    if (Tessera::MControl* save = GetControl(kSaveId)) {
        // Save is 167 pixels wide and centred: at width 330 it spans 81 to 248, in a 54-pixel band
        // ending 6 pixels above the bottom.
        const int left = (w - 167) / 2;
        save->SetControlRect(
            Tessera::CRect(left, client.bottom - 60, left + 167, client.bottom - 6));
    }
}

long NameEditDlg::OnMessage(unsigned id, unsigned code, unsigned, long) {
    // Only clicks are handled; returning 1 marks the notification as consumed, 0 leaves it to the
    // framework.
    if (code != Tessera::NOTIFY_CLICK) {
        return 0;
    }
    if (id == kCloseId) {
        DoCancel();
        return 1;
    }
    if (id == kSaveId) {
        if (field_ != nullptr) {
            name_ = field_->GetTitle();  // closes the native field, keeping what was typed
        }
        DoOK();
        return 1;
    }
    return 0;
}

std::wstring TrimBlanks(const std::wstring& text) {
    // Finds the first and the last character outside the blank set; an empty or all-blank string
    // has no first one and gives an empty result.
    const auto first = text.find_first_not_of(L" \t\r\n\u3000");
    if (first == std::wstring::npos) {
        return L"";
    }
    const auto last = text.find_last_not_of(L" \t\r\n\u3000");
    return text.substr(first, last - first + 1);
}

std::optional<std::wstring> AskForName(Tessera::MDialog& owner, const std::wstring& caption,
                                       const std::wstring& current) {
    NameEditDlg dialog(caption, current);
    // A dialog that cannot be created gives the same empty result as a cancelled one.
    if (dialog.Create(owner.GetSafeHwnd(), L"NameEditDlg", 0x96000000, 0,
                      Tessera::CRect(0, 0, kDialogWidth, kDialogHeight)) == nullptr) {
        return std::nullopt;
    }
    dialog.CenterWindow();
    // Any result other than IDOK, including the close button, yields nothing.
    if (dialog.ShowModal(Tessera::SW_SHOW) != Tessera::IDOK) {
        return std::nullopt;
    }
    std::wstring name = TrimBlanks(dialog.Name());
    // A name that is blank once trimmed counts as no answer, so callers never receive an empty
    // name.
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

}  // namespace keyloom
