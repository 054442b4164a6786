/*
 * Builds and drives the settings dialog. InitUI creates the skinned controls, fills the language
 * list from the config and reads the autorun state; then ApplyTexts sets the localized titles and
 * UISize places the controls for the client size. FitTexts runs after every text or layout change:
 * it shrinks the fonts of the update button and the language list, and widens the autorun box to
 * fit its title. Clicks reach OnMessage, which passes them to handlers. These change the language
 * through ChangeLanguage and the injected store, or switch autorun through the injected Autorun,
 * and report failures through ShowMessageBox. RunSettingsDialog wires in the real services and
 * runs the dialog modally.
 */
#include "ui/dialogs/device_sys_set_dlg.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "localization/language_change.h"
#include "localization/language_list.h"
#include "localization/load_text.h"
#include "platform/autorun.h"
#include "platform/ini_file.h"
#include "platform/settings_store.h"
#include "tessera/controls/button.h"
#include "tessera/controls/check_buttons.h"
#include "tessera/controls/combo_box.h"
#include "tessera/controls/picture.h"
#include "tessera/controls/text.h"
#include "tessera/core/manager.h"
#include "tessera/platform/canvas.h"
#include "tessera/platform/fonts.h"
#include "text/utf_convert.h"
#include "ui/control_helpers.h"
#include "ui/dialogs/message_box.h"

namespace keyloom {
namespace {

// The main window answers it by setting every text of its frame and pages again.
constexpr unsigned kApplyTextsMessage = 0x07E6;

// Text colours as ARGB with alpha first: the accent goes to the language label and list, the grey
// to the three footer lines.
constexpr Tessera::ARGB kAccentText = 0xFFFF3300;
constexpr Tessera::ARGB kGreyText = 0xFF808080;
// Height of the title strip; UISize also uses it to keep a CAPTION_Y offset inside the window.
constexpr int kTitleHeight = 30;
// Smallest font size a label is shrunk to before it is allowed to end in an ellipsis.
constexpr int kSmallestFontSize = 13;
// Where the check box's title starts, and the room its own drawing leaves around the text of a
// button and of the language list.
constexpr int kCheckTitleLeft = 43;
// Subtracted from the update button's width before its title is fitted.
constexpr int kButtonTextMargin = 16;
// The part of the language box its text is drawn in, 144 pixels wide; FitTexts fits every entry to
// this width.
constexpr Tessera::CRect kLanguageTextRect(8, 0, 152, 36);

// The largest size, from the framework's text size down to kSmallestFontSize, at which every
// one of `texts` fits `width` pixels in the control's font.
int FittingFontSize(const Tessera::MControlFont& control, const std::vector<std::wstring>& texts,
                    int width) {
    // Copies the control's own font, so only the size changes between measurements.
    Tessera::FontSpec font = control.GetGDIFont();
    // The search starts from the framework's size, not the control's current one, so a refit after
    // a control grows can get a larger font back. Example: with framework size 16 and a title that
    // first fits at 14, the result is 14. When nothing fits above 13, the loop ends at 13. A
    // framework size of 13 or less is returned without measuring.
    for (font.pixelSize = Tessera::Manager::GetFontWidth(); font.pixelSize > kSmallestFontSize;
         --font.pixelSize) {
        const bool fits = std::all_of(texts.begin(), texts.end(), [&](const std::wstring& text) {
            return Tessera::Canvas::MeasureText(text, font).cx <= width;
        });
        if (fits) {
            break;
        }
    }
    return font.pixelSize;
}

std::wstring ConfigText(const IniFile& config, const wchar_t* key) {
    return config.GetString(L"TEXT", key);
}

// FillText puts `version` into `text` as its only argument.
std::wstring WithVersion(const std::wstring& text, const std::wstring& version) {
    return FillText(text, {version});
}

// Only a real change resets the font and redraws, so refitting at the same size does nothing.
void SetFontSize(Tessera::MControlFont* control, int size) {
    if (control != nullptr && control->GetFontWidth() != size) {
        control->SetFontWidth(size);
        control->UpdateControl(1, 1);
    }
}

}  // namespace

// Keeps references to main_window and config, so both must stay alive while the dialog exists;
// services is moved in.
DeviceSysSetDlg::DeviceSysSetDlg(Tessera::MDialog& main_window, const IniFile& config,
                                 int firmware_release, SettingsDialogServices services)
    : main_window_(main_window),
      config_(config),
      firmware_release_(firmware_release),
      services_(std::move(services)) {}

void DeviceSysSetDlg::InitUI(Tessera::CRect client) {
    SetEscapeCloses(true);
    SetLayeredWindow(1);
    using Tessera::MText;
    // Any control may come back null (unknown class or wrong type), so every later use is guarded.
    // Controls start with an empty rect that UISize sets.
    title_ = MakeControl<MText>(*this, L"MText", kTitleId);
    if (title_ != nullptr) {
        title_->SetFont(L"", 20, Tessera::kFontStyleRegular);
        title_->SetAlignment(1, 4);
    }
    close_ = MakeControl<Tessera::MControlFont>(*this, L"CImageButton", kCloseId);
    SetStateImages(close_, L"sysbtn_close");
    logo_ = MakeControl<Tessera::MPicture>(*this, L"MPicture", kLogoId);
    if (logo_ != nullptr) {
        logo_->SetImage(L"logo.png", 1);
    }
    language_label_ = MakeControl<MText>(*this, L"MText", kLanguageLabelId);
    if (language_label_ != nullptr) {
        language_label_->SetTextColor(kAccentText);
        language_label_->SetAlignment(2, 4);
    }
    languages_ = MakeControl<Tessera::MComboBox>(*this, L"MComboBox2", kLanguageListId);
    if (languages_ != nullptr) {
        SetAllStateImages(languages_, L"img_macro_combox.png");
        languages_->SetTextColor(kAccentText);
        languages_->SetTextRect(kLanguageTextRect);
        // Each language is stored with its LCID as item data, which OnLanguageChosen reads back.
        for (const LanguageListItem& item : OfferedLanguages(config_)) {
            languages_->AddItem(item.list_name, item.lcid);
        }
        // No entry is chosen when the interface language is not one the list offers.
        languages_->SelectData(CurrentLcid.load());
        // An empty list leaves the box disabled, and ApplyTexts then shows its explanation in the
        // box.
        languages_->SetControlEnabled(languages_->GetItemCount() > 0 ? 1 : 0);
    }
    update_ = MakeControl<Tessera::MButton>(*this, L"MButton", kUpdateId);
    SetAllStateImages(update_, L"btn_button.png");
    autorun_ = MakeControl<Tessera::CCheckButton>(*this, L"CCheckButton", kAutorunId);
    SetStateImages(autorun_, L"btn_checkbox.png", L"btn_checkbox.png", L"btn_checkbox_check.png",
                   L"btn_checkbox.png");
    // Checks the box from the current autorun state, or disables it when no Autorun service was
    // given.
    ShowAutorunState();

    version_ = MakeControl<MText>(*this, L"MText", kVersionId, {}, ConfigText(config_, L"VERSION"));
    // The release is printed in hex, with negatives shown as 0: release 261 reads "Fw Ver: 105"
    // and -1 reads "Fw Ver: 0".
    wchar_t firmware[32];
    std::swprintf(firmware, std::size(firmware), L"Fw Ver: %x",
                  static_cast<unsigned>(std::max(firmware_release_, 0)));
    firmware_ = MakeControl<MText>(*this, L"MText", kFirmwareId, {}, firmware);
    copyright_ =
        MakeControl<MText>(*this, L"MText", kCopyrightId, {}, ConfigText(config_, L"COPYRIGHT"));
    for (MText* footer : {version_, firmware_, copyright_}) {
        if (footer != nullptr) {
            footer->SetTextColor(kGreyText);
            footer->SetAlignment(1, 4);
        }
    }
    // Texts go in before UISize, so the fit there measures the localized titles against the real
    // rects. The fit inside ApplyTexts still sees the empty initial rects.
    ApplyTexts();
    UISize(client);
}

void DeviceSysSetDlg::UISize(Tessera::CRect client) {
    const int w = client.Width();
    const int h = client.Height();
    const int cx = w / 2;
    // A CAPTION_Y that is no number reads as 0; one outside the window would hide the title.
    const int title_y =
        std::clamp(config_.GetInt(L"TEXT", L"CAPTION_Y", 0), 0, std::max(h - kTitleHeight, 0));
    const auto place = [](Tessera::MControl* control, Tessera::CRect rect) {
        if (control != nullptr) {
            control->SetControlRect(rect);
        }
    };
    // With w = 600, h = 390 and a CAPTION_Y of 500, the title lands at y 360, with its bottom on
    // the window's edge.
    place(title_, {cx - 100, title_y, cx + 100, title_y + kTitleHeight});
    place(close_, {w - 40, 15, w - 21, 34});
    // The logo keeps its image's own size and is centred horizontally at y 80.
    if (logo_ != nullptr) {
        const Tessera::CSize size = logo_->GetImageSize();
        place(logo_, {(w - size.cx) / 2, 80, (w - size.cx) / 2 + size.cx, 80 + size.cy});
    }
    // The language list is 182 wide and centred, with its label to the left: at w = 600, x = 209
    // and the label spans 89 to 204.
    const int x = (w - 182) / 2;
    place(language_label_, {x - 120, 160, x - 5, 196});
    place(languages_, {x, 160, x + 182, 196});
    // The update button and check box share one centred column 167 wide (216 to 383 at w = 600);
    // FitTexts may widen the check box to the right.
    const int left = (w - 167) / 2;
    place(update_, {left, 210, left + 167, 246});
    place(autorun_, {left, 270, left + 167, 306});
    place(version_, {cx - 200, h - 90, cx + 200, h - 60});
    place(firmware_, {cx - 200, h - 60, cx + 200, h - 30});
    place(copyright_, {cx - 200, h - 30, cx + 200, h});
    // Widths changed with the rects, so the fit is redone after every layout.
    FitTexts();
}

void DeviceSysSetDlg::FitTexts() {
    // At the 167-pixel width the button's title gets 151 pixels.
    if (update_ != nullptr) {
        SetFontSize(update_, FittingFontSize(*update_, {update_->GetTitle()},
                                             update_->GetRect().Width() - kButtonTextMargin));
    }
    if (languages_ != nullptr) {
        // Every entry, not only the chosen one: the box keeps its size whatever is picked.
        std::vector<std::wstring> names{languages_->GetTitle()};
        for (int i = 0; i < languages_->GetItemCount(); ++i) {
            names.push_back(languages_->GetItemText(i));
        }
        SetFontSize(languages_, FittingFontSize(*languages_, names, kLanguageTextRect.Width()));
    }
    if (autorun_ != nullptr) {
        // Nothing lies right of the box: a long title takes the room it needs up to the edge.
        Tessera::CRect box = autorun_->GetRect();
        // Example: a box at 216 with a 200-pixel title needs 247, so its right edge becomes 463,
        // unless the client width minus 10 is smaller.
        const int needed =
            kCheckTitleLeft +
            Tessera::Canvas::MeasureText(autorun_->GetTitle(), autorun_->GetGDIFont()).cx + 4;
        const int right = std::min(std::max(box.left + 167, box.left + needed),
                                   GetClientRectCached().Width() - 10);
        // Resizes and redraws only when the edge actually moved.
        if (right != box.right) {
            box.right = right;
            autorun_->SetControlRect(box);
            autorun_->UpdateControl(1, 1);
        }
    }
}

void DeviceSysSetDlg::ApplyTexts() {
    if (title_ != nullptr) {
        // Text 501 also serves as the caption of every message box this dialog shows.
        title_->SetTitle(LoadText(501));
    }
    if (close_ != nullptr) {
        // The close button closes: it says so in the main window's words for its own.
        close_->SetTooltip(LoadText(5));
    }
    if (language_label_ != nullptr) {
        language_label_->SetTitle(LoadText(505));
    }
    if (update_ != nullptr) {
        update_->SetTitle(LoadText(502));
    }
    if (autorun_ != nullptr) {
        autorun_->SetTitle(LoadText(503));
    }
    if (languages_ != nullptr && languages_->GetCurSel() < 0) {
        // Shown in the box while no entry is chosen: why the list is empty, or what to do.
        languages_->SetTitle(LoadText(languages_->GetItemCount() == 0 ? 515 : 516));
    }
    // The titles changed, so the sizes are fitted again and the whole client area is repainted.
    FitTexts();
    InvalidateRect(GetClientRectCached());
}

long DeviceSysSetDlg::OnMessage(unsigned id, unsigned code, unsigned wParam, long) {
    // Only clicks are handled; 1 marks a click as consumed, 0 is returned for anything else.
    if (code != Tessera::NOTIFY_CLICK) {
        return 0;
    }
    switch (id) {
        case kCloseId:
            DoCancel();
            return 1;
        case kLanguageListId:
            // For the language list the click carries the chosen index in wParam.
            OnLanguageChosen(static_cast<int>(wParam));
            return 1;
        case kAutorunId:
            OnAutorunClicked();
            return 1;
        case kUpdateId:
            OnUpdateClicked();
            return 1;
        default:
            return 0;
    }
}

void DeviceSysSetDlg::OnLanguageChosen(int index) {
    if (languages_ == nullptr || index < 0 || index >= languages_->GetItemCount()) {
        return;
    }
    const int lcid = static_cast<int>(languages_->GetItemData(index));
    // Starts true, so a ChangeLanguage that never calls back raises no warning. A missing
    // store_language function counts as a failed store.
    bool stored = true;
    // When ChangeLanguage returns false nothing else changes: no texts are reapplied and the main
    // window is not told.
    if (!ChangeLanguage(lcid, [&](int chosen) {
            stored = services_.store_language && services_.store_language(chosen);
        })) {
        return;
    }
    // The framework's language is set first, then this dialog's texts; the main window's texts
    // follow through a posted message, handled after this handler returns.
    Tessera::SetTextLanguage(static_cast<unsigned>(lcid));
    ApplyTexts();
    main_window_.PostMessageW(kApplyTextsMessage, 0, 0);
    // The warning comes after the texts changed, so it already appears in the new language, which
    // stays in use although it was not stored.
    if (!stored) {
        ShowMessageBox(this, LoadText(511), LoadText(501), 0);
    }
}

void DeviceSysSetDlg::OnAutorunClicked() {
    if (autorun_ == nullptr || services_.autorun == nullptr) {
        return;
    }
    // The box's check state after the click says which way the user asked to switch.
    const bool turn_on = autorun_->GetCheck() != 0;
    const AutorunChange change =
        turn_on ? services_.autorun->TurnOn() : services_.autorun->TurnOff();
    // Re-reads the real state, so a failed change resets the check mark.
    ShowAutorunState();
    if (!change.done) {
        // The text for the failed direction, followed by the reason converted from UTF-8.
        ShowMessageBox(this, LoadText(turn_on ? 512 : 513) + L"\n" + Utf8ToWide(change.reason),
                       LoadText(501), 0);
    }
}

void DeviceSysSetDlg::ShowAutorunState() {
    if (autorun_ == nullptr) {
        return;
    }
    const bool usable = services_.autorun != nullptr;
    // SetCheck only works on an enabled box.
    autorun_->SetControlEnabled(1);
    autorun_->SetCheck(usable && services_.autorun->IsOn() ? 1 : 0);
    autorun_->SetControlEnabled(usable ? 1 : 0);
}

void DeviceSysSetDlg::OnUpdateClicked() {
    std::wstring version = ConfigText(config_, L"VERSION");
    // An empty VERSION entry falls back to a localized text.
    if (version.empty()) {
        version = LoadText(514);
    }
    ShowMessageBox(this, WithVersion(LoadText(510), version), LoadText(501), 0);
}

unsigned DeviceSysSetDlg::Run() {
    LoadBKImage(L"bkg.png");
    // The corner keeps the skin's 60-pixel caption band whole: the title sits above its line.
    SetBackMode(Tessera::BACKMODE_FRAME, 60);
    if (Create(main_window_.GetSafeHwnd(), L"DeviceSysSetDlg",
               Tessera::WS_POPUP | Tessera::WS_VISIBLE | Tessera::WS_CLIPCHILDREN |
                   Tessera::WS_CLIPSIBLINGS,
               0, Tessera::CRect(0, 0, kWidth, kHeight)) == nullptr) {
        // Returns 0 when the window cannot be created; nothing is shown.
        return 0;
    }
    CenterWindow(&main_window_);
    // Blocks until the dialog closes, then returns how it closed.
    return ShowModal(Tessera::SW_SHOW);
}

int RunSettingsDialog(Tessera::MDialog& main_window, const IniFile& config, int firmware_release) {
    // Declared before the dialog, so it is destroyed after it, as the dialog's services must
    // outlive the dialog.
    const std::unique_ptr<Autorun> autorun = Autorun::ForThisProgram();
    SettingsDialogServices services;
    services.autorun = autorun.get();
    // Writes through the default settings store; its result decides whether OnLanguageChosen
    // warns.
    services.store_language = [](int lcid) {
        return SettingsStore::Default()->WriteLanguage(lcid);
    };
    DeviceSysSetDlg dialog(main_window, config, firmware_release, std::move(services));
    return static_cast<int>(dialog.Run());
}

}  // namespace keyloom
