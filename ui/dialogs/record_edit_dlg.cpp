/*
 * Implements the macro step editor and EditRecordStep, which runs it modally. InitUI builds the
 * caption, the close button, a key field and a delay field from shared helpers, and UISize places
 * them from a table. The key field takes no typing. NOTIFY_EDITBEGIN turns capture on,
 * OnWindowMessage writes each key message's code and name into step_ while it is on, and
 * NOTIFY_EDITEND turns it off. Save parses the delay field into step_ before DoOK, so Step()
 * returns the edited step only after Save.
 */
#include "ui/dialogs/record_edit_dlg.h"

#include "localization/load_text.h"
#include "macros/macro_memory.h"
#include "tessera/controls/button.h"
#include "tessera/controls/edit.h"
#include "tessera/controls/text.h"
#include "ui/control_helpers.h"
#include "ui/key_capture.h"

namespace keyloom {
namespace {

constexpr Tessera::ARGB kFieldText = 0xFF38E3ED;
constexpr Tessera::COLORREF kFieldBackground = 0x100F06;
constexpr int kKeyFieldLimit = 10;
constexpr int kDelayFieldLimit = 5;
constexpr unsigned kEnter = 13;
constexpr unsigned kEscape = 27;

// Setting a field's text does not redraw the closed field's look by itself.
void ShowFieldText(Tessera::MEdit* field, const std::wstring& text) {
    if (field != nullptr) {
        field->SetEditText(text);
        field->UpdateControl(1, 0);
    }
}

Tessera::MText* AddLabel(Tessera::MDialog& dialog, unsigned id, const std::wstring& text) {
    // Labels go on the area layer so they never take the mouse.
    auto* label = dynamic_cast<Tessera::MText*>(dialog.CreateArea(L"MText", id, {}, text));
    if (label != nullptr) {
        label->SetVAlignment(4);
        label->SetTextColor(0xFFFFFFFF);
    }
    return label;
}

// Both fields share this setup and differ only in their character limit: 10 for the key name and 5
// for the delay.
Tessera::MEdit* AddField(Tessera::MDialog& dialog, unsigned id, int limit) {
    auto* field = MakeControl<Tessera::MEdit>(dialog, L"MEdit", id);
    if (field != nullptr) {
        SetStateImages(field, L"img_edit_bkg");
        field->SetTextColor(kFieldText);
        field->SetFont(field->GetTextFont(), 15, field->GetFontStyle());
        field->SetEditBKColor(kFieldBackground);
        field->SetLimitText(limit);
        field->SetAlignment(1, 4);
    }
    return field;
}

}  // namespace

RecordEditDlg::RecordEditDlg(std::wstring caption, MacroStep step)
    : caption_(std::move(caption)), step_(std::move(step)) {}

void RecordEditDlg::InitUI(Tessera::CRect client) {
    SetEscapeCloses(true);
    if (auto* caption = AddLabel(*this, kCaptionId, caption_)) {
        caption->SetAlignment(1, 4);
    }
    SetStateImages(MakeControl<Tessera::MButton>(*this, L"CImageButton", kCloseId),
                   L"sysbtn_close");
    AddLabel(*this, kKeyLabelId, LoadText(252));
    key_field_ = AddField(*this, kKeyFieldId, kKeyFieldLimit);
    if (key_field_ != nullptr) {
        // The field shows the pressed key's name, never typed characters.
        key_field_->EnableCharMessage(0);
        // The field opens showing the name of the step's current key.
        ShowFieldText(key_field_, step_.text);
    }
    if (auto* label = AddLabel(*this, kDelayLabelId, LoadText(253))) {
        // "Delaytime(ms)" fits its 110 pixels only a size below the framework's.
        label->SetFontWidth(15);
    }
    delay_field_ = AddField(*this, kDelayFieldId, kDelayFieldLimit);
    if (delay_field_ != nullptr) {
        delay_field_->SetNumberOnly(1);
        // The preset delay is clamped before it is shown, so a stored delay out of range shows as
        // a value the step can hold.
        ShowFieldText(delay_field_, std::to_wstring(ClampStepDelay(step_.delay)));
    }
    if (auto* save = MakeControl<Tessera::MButton>(*this, L"MButton", kSaveId, {}, LoadText(21))) {
        SetStateImages(save, L"btn_appy");
    }
    UISize(client);
}

void RecordEditDlg::UISize(Tessera::CRect client) {
    Tessera::MControl* caption = GetControl(kCaptionId);
    if (caption == nullptr) {
        return;
    }
    const int w = client.right - client.left;
    caption->SetControlRect({w / 2 - 100, 10, w / 2 + 100, 40});
    // Each entry pairs a control id with its rectangle, and ids with no control are skipped. The
    // delay row sits 50 pixels below the key row, and at the dialog's 360 width Save spans 96 to
    // 263.
    const struct {
        unsigned id = 0;
        Tessera::CRect rect;
    } places[] = {
        {kCloseId, {client.right - 40, 15, client.right - 21, 34}},
        {kKeyLabelId, {25, 60, 135, 107}},
        {kKeyFieldId, {135, 60, 335, 107}},
        {kDelayLabelId, {25, 110, 135, 157}},
        {kDelayFieldId, {135, 110, 335, 157}},
        {kSaveId, {(w - 167) / 2, client.bottom - 60, (w - 167) / 2 + 167, client.bottom - 6}},
    };
    for (const auto& place : places) {
        if (Tessera::MControl* control = GetControl(place.id)) {
            control->SetControlRect(place.rect);
        }
    }
}

long RecordEditDlg::OnMessage(unsigned id, unsigned code, unsigned, long) {
    if (id == kKeyFieldId && code == Tessera::NOTIFY_EDITBEGIN) {
        // Opening the key field clears it and resets captured_, so the first key pressed, even
        // Enter or Escape, is recorded.
        ShowFieldText(key_field_, L"");
        capturing_ = true;
        captured_ = false;
        return 1;
    }
    if (id == kKeyFieldId && code == Tessera::NOTIFY_EDITEND) {
        capturing_ = false;
        // A field left without a key press shows the step's key again.
        ShowFieldText(key_field_, step_.text);
        return 1;
    }
    if (code != Tessera::NOTIFY_CLICK) {
        return 0;
    }
    if (id == kCloseId) {
        DoCancel();
        return 1;
    }
    if (id == kSaveId) {
        if (delay_field_ != nullptr) {
            // Reading the title closes the native field, keeping what was typed.
            step_.delay = ParseStepDelay(delay_field_->GetTitle());
            // The field is rewritten with the value stored in the step, not with the raw typed
            // text.
            ShowFieldText(delay_field_, std::to_wstring(step_.delay));
        }
        DoOK();
        return 1;
    }
    return 0;
}

Tessera::LRESULT RecordEditDlg::OnWindowMessage(unsigned msg, Tessera::WPARAM wParam,
                                                Tessera::LPARAM lParam) {
    // The flag covers the whole base call below, so that OnModalKey, if reached while this message
    // is handled, does not treat Escape as closing the dialog; it is cleared afterwards so Escape
    // closes the dialog again outside capture.
    key_for_field_ = capturing_;
    if (capturing_) {
        const auto key = CaptureKey(msg, wParam, lParam);
        // Enter and Escape close a field that holds its new key; into an empty field they are
        // the key.
        const bool closes = key && (key->virtual_key == kEnter || key->virtual_key == kEscape);
        // Example: pressing A in the opened field records A and sets captured_; a following Enter
        // is not recorded and goes on to the base handler to close the field. An Enter pressed
        // first is recorded as the key. Key-up messages are recorded like key-downs.
        if (key && !(closes && captured_)) {
            step_.value = static_cast<int>(key->virtual_key);
            step_.text = key->text;
            captured_ = true;
            ShowFieldText(key_field_, key->text);
        }
    }
    // Every message reaches the base handler, whether or not it was recorded.
    const Tessera::LRESULT result = MDialog::OnWindowMessage(msg, wParam, lParam);
    key_for_field_ = false;
    return result;
}

std::optional<MacroStep> EditRecordStep(Tessera::MDialog& owner, const MacroStep& step) {
    RecordEditDlg dialog(LoadText(251), step);
    if (dialog.Create(owner.GetSafeHwnd(), L"RecordEditDlg", 0x96000000, 0,
                      Tessera::CRect(0, 0, RecordEditDlg::kWidth, RecordEditDlg::kHeight)) ==
        nullptr) {
        return std::nullopt;
    }
    dialog.CenterWindow();
    if (dialog.ShowModal(Tessera::SW_SHOW) != Tessera::IDOK) {
        return std::nullopt;
    }
    // A copy of the edited step, including the delay parsed on Save.
    return dialog.Step();
}

}  // namespace keyloom
