// The settings dialog on the null backend with the real skin: what it shows from config.ini,
// the language switch, the autostart box, the update note, and a configuration or store that
// lets it down.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "localization/load_text.h"
#include "platform/autorun.h"
#include "platform/ini_file.h"
#include "tessera/controls/button.h"
#include "tessera/controls/check_buttons.h"
#include "tessera/controls/combo_box.h"
#include "tessera/controls/text.h"
#include "tessera/core/manager.h"
#include "tessera/platform/canvas.h"
#include "tessera/platform/fonts.h"
#include "tessera/platform/null/null_platform.h"
#include "tests/support/temp_folder.h"
#include "ui/dialogs/device_sys_set_dlg.h"
#include "ui/dialogs/message_box.h"

namespace keyloom {
namespace {

using test_support::TempFolder;
using test_support::WriteBytes;

// Message number the dialog sends to its owner after a language change; MainWindowProbe counts
// each one it receives, so tests can check the owner is told exactly once.
constexpr unsigned kApplyTexts = 0x07E6;

// Enables all five languages and supplies the title position, version and footer text. LAN_CHINESE
// has a space before the '=', yet the first test still expects five rows, so the key must be
// matched despite the space.
const char* const kFullConfig =
    "[TEXT]\nCAPTION_Y=24\nVERSION=1.0.0\nCOPYRIGHT=(C) Keyloom\nLAN_CHINESE =1\n"
    "LAN_ENGLISH=1\nLAN_RUSSIAN=1\nLAN_FRENCH=1\nLAN_THAI=1\n";

// The main window as far as the dialog sees it: it only hears the posted message.
class MainWindowProbe : public Tessera::MDialog {
public:
    // Counts the dialog's notice, then hands every message on to MDialog so the window keeps its
    // normal handling.
    Tessera::LRESULT OnWindowMessage(unsigned msg, Tessera::WPARAM wParam,
                                     Tessera::LPARAM lParam) override {
        if (msg == kApplyTexts) {
            ++apply_texts;
        }
        return MDialog::OnWindowMessage(msg, wParam, lParam);
    }
    int apply_texts = 0;
};

// One message box as the hook received it.
struct Shown {
    std::wstring message;
    std::wstring caption;
};

class SettingsDialogTest : public ::testing::Test {
protected:
    // The null platform is installed before any window is made, because every window created
    // afterwards belongs to it. The main window then becomes the dialog's owner. The hook records
    // each message box and answers 1 at once, so no box ever blocks. The language is set to 1033
    // because every English string the tests expect depends on it.
    SettingsDialogTest() {
        auto platform = std::make_unique<Tessera::NullPlatform>();
        platform_ = platform.get();
        Tessera::UsePlatform(std::move(platform));
        Tessera::Manager::SetSkinFolder(KEYLOOM_SKIN_DIR L"/");
        main_.Create(nullptr, L"Ostrel Driver", Tessera::WS_POPUP, 0,
                     Tessera::CRect(0, 0, 1200, 800));
        SetMessageBoxHook([this](const std::wstring& message, const std::wstring& caption, int) {
            shown_.push_back({message, caption});
            return 1;
        });
        CurrentLcid.store(1033);
        Tessera::SetTextLanguage(1033);
    }
    // The hook is cleared first and the dialog is destroyed before its owner. Then the language
    // values saved at construction are restored, and the platform is dropped last, once no window
    // still uses it.
    ~SettingsDialogTest() override {
        SetMessageBoxHook({});
        if (dialog_) {
            dialog_->DestroyWindow();
        }
        main_.DestroyWindow();
        CurrentLcid.store(saved_lcid_);
        Tessera::SetTextLanguage(saved_text_language_);
        Tessera::UsePlatform(nullptr);
    }

    // Opens the dialog without its modal loop, so the test drives it step by step.
    DeviceSysSetDlg& Open(const char* config_text = kFullConfig, int firmware_release = -1) {
        // Parsed again on every call, replacing the configuration of any earlier Open.
        config_ = IniFile::Parse(config_text);
        SettingsDialogServices services;
        services.autorun = &autorun_;
        // Records each language the dialog tries to save and answers with store_works_. The flag
        // is read at the moment of the pick, so a test can make saving fail by setting it first.
        services.store_language = [this](int lcid) {
            stored_.push_back(lcid);
            return store_works_;
        };
        // Assigning here deletes any earlier dialog object; the loops below destroy its window
        // before calling Open again.
        dialog_ = std::make_unique<DeviceSysSetDlg>(main_, config_, firmware_release,
                                                    std::move(services));
        dialog_->Create(main_.GetSafeHwnd(), L"DeviceSysSetDlg", Tessera::WS_POPUP, 0,
                        Tessera::CRect(0, 0, DeviceSysSetDlg::kWidth, DeviceSysSetDlg::kHeight));
        dialog_->ShowWindow(Tessera::SW_SHOW);
        return *dialog_;
    }

    template <class T>
    T* Control(unsigned id) {
        return dynamic_cast<T*>(dialog_->GetControl(id));
    }
    std::wstring Title(unsigned id) {
        auto* control = Control<Tessera::MControlFont>(id);
        return control != nullptr ? control->GetTitle() : L"<none>";
    }
    // Clicks the centre of the control's rectangle, so a title at (200, 24, 400, 54) is clicked at
    // (300, 39). ProcessPending delivers the queued input, so the click's effects are visible as
    // soon as this returns.
    void ClickControl(unsigned id) {
        const Tessera::CRect r = dialog_->GetControl(id)->GetRect();
        platform_->Click(*dialog_->GetSafeHwnd(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        platform_->ProcessPending();
    }
    // Opens the language list and picks its row `row`, as the user does.
    void PickLanguageRow(int row) {
        // The first click opens the drop-down. The second lands 10 pixels into the wanted row,
        // below a 6-pixel top offset: y is 16 for row 0, plus kComboRowHeight for each later row.
        ClickControl(DeviceSysSetDlg::kLanguageListId);
        auto* list = Control<Tessera::MComboBox>(DeviceSysSetDlg::kLanguageListId);
        ASSERT_NE(list->GetDropDown(), nullptr);
        Tessera::NativeWindow& popup = *list->GetDropDown()->GetSafeHwnd();
        platform_->Click(popup, {40, 6 + row * Tessera::kComboRowHeight + 10});
        platform_->ProcessPending();
    }
    // Reads the box's check state rather than the file on disk, so tests compare what the user
    // sees with autorun_.IsOn() or the entry file.
    bool AutorunChecked() {
        return Control<Tessera::CCheckButton>(DeviceSysSetDlg::kAutorunId)->GetCheck() != 0;
    }

    Tessera::NullPlatform* platform_ = nullptr;
    MainWindowProbe main_;
    IniFile config_;
    // Declared before autorun_ so the folder exists when autorun_ takes its paths; members are
    // built in declaration order.
    TempFolder folder_{L"settings"};
    // Both the entry and the program path live in the temporary folder, so clicking the box never
    // touches the real autostart location.
    AutorunEntry autorun_{folder_.File("autostart/keyloom.desktop"), folder_.File("keyloom")};
    std::vector<int> stored_;
    bool store_works_ = true;
    std::vector<Shown> shown_;
    std::unique_ptr<DeviceSysSetDlg> dialog_;
    // Member initializers run before the constructor body, so these capture the values in force
    // before the fixture switches to 1033.
    int saved_lcid_ = CurrentLcid.load();
    unsigned saved_text_language_ = Tessera::GetTextLanguage();
};

TEST_F(SettingsDialogTest, ShowsTheConfigurationAndTheKeyboardsRelease) {
    // The release is shown in lower-case hexadecimal: 0x1A2 appears as "1a2".
    Open(kFullConfig, 0x1A2);
    EXPECT_EQ(Title(DeviceSysSetDlg::kTitleId), L"Settings");
    EXPECT_EQ(Title(DeviceSysSetDlg::kLanguageLabelId), L"Language");
    EXPECT_EQ(Title(DeviceSysSetDlg::kUpdateId), L"Upgrade");
    EXPECT_EQ(Title(DeviceSysSetDlg::kAutorunId), L"Auto Run");
    EXPECT_EQ(Title(DeviceSysSetDlg::kVersionId), L"1.0.0");
    EXPECT_EQ(Title(DeviceSysSetDlg::kFirmwareId), L"Fw Ver: 1a2");
    EXPECT_EQ(Title(DeviceSysSetDlg::kCopyrightId), L"(C) Keyloom");
    // The close button names what it does.
    EXPECT_EQ(dialog_->GetControl(DeviceSysSetDlg::kCloseId)->GetTooltip(), L"Close");

    auto* list = Control<Tessera::MComboBox>(DeviceSysSetDlg::kLanguageListId);
    ASSERT_NE(list, nullptr);
    // The rows follow the order of the LAN_ keys in kFullConfig, and each row's item data holds
    // its language id.
    const std::vector<long> order = {2052, 1033, 1049, 1036, 1054};
    ASSERT_EQ(list->GetItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->GetItemData(i), order[static_cast<std::size_t>(i)]);
    }
    // CurrentLcid is 1033 and 1033 is the second entry, so row 1 is selected.
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->GetTitle(), L"English");

    // The layout of a 600 x 390 client.
    EXPECT_EQ(dialog_->GetControl(DeviceSysSetDlg::kTitleId)->GetRect(),
              Tessera::CRect(200, 24, 400, 54));
    EXPECT_EQ(dialog_->GetControl(DeviceSysSetDlg::kCloseId)->GetRect(),
              Tessera::CRect(560, 15, 579, 34));
    // The list is centred in the 600-wide client: 209 + 391 = 600.
    EXPECT_EQ(list->GetRect(), Tessera::CRect(209, 160, 391, 196));
    EXPECT_EQ(dialog_->GetControl(DeviceSysSetDlg::kFirmwareId)->GetRect(),
              Tessera::CRect(100, 330, 500, 360));
}

TEST_F(SettingsDialogTest, WithoutAKeyboardTheFirmwareIsZero) {
    // A release of -1 means there is no keyboard, and the label shows 0.
    Open(kFullConfig, -1);
    EXPECT_EQ(Title(DeviceSysSetDlg::kFirmwareId), L"Fw Ver: 0");
}

TEST_F(SettingsDialogTest, PickingTheLanguageInUseChangesNothing) {
    Open();
    // Row 1 is the language already in use, so nothing is stored, nothing is retitled and the
    // owner gets no notice.
    PickLanguageRow(1);
    EXPECT_EQ(CurrentLcid.load(), 1033);
    EXPECT_TRUE(stored_.empty());
    EXPECT_EQ(main_.apply_texts, 0);
    EXPECT_TRUE(shown_.empty());
}

TEST_F(SettingsDialogTest, PickingAnotherLanguageStoresItRetitlesAndTellsTheMainWindow) {
    Open();
    // Row 4 holds 1054. The new texts must come from LoadText in that language, and the owner is
    // told once.
    PickLanguageRow(4);
    EXPECT_EQ(CurrentLcid.load(), 1054);
    EXPECT_EQ(Tessera::GetTextLanguage(), 1054u);
    EXPECT_EQ(stored_, std::vector<int>{1054});
    EXPECT_EQ(main_.apply_texts, 1);
    EXPECT_EQ(Title(DeviceSysSetDlg::kTitleId), LoadText(501, 1054));
    EXPECT_EQ(Title(DeviceSysSetDlg::kLanguageLabelId), L"ภาษา");
    EXPECT_EQ(Title(DeviceSysSetDlg::kUpdateId), LoadText(502, 1054));
    EXPECT_EQ(Title(DeviceSysSetDlg::kAutorunId), LoadText(503, 1054));
    EXPECT_EQ(dialog_->GetControl(DeviceSysSetDlg::kCloseId)->GetTooltip(), LoadText(5, 1054));
    EXPECT_TRUE(shown_.empty());
}

TEST_F(SettingsDialogTest, ALanguageThatCannotBeStoredStillAppliesAndSaysSo) {
    // The pick still takes effect. The failure message is written in the new language (text 511
    // for 1036), and its caption already shows the French title.
    store_works_ = false;
    Open();
    PickLanguageRow(3);
    EXPECT_EQ(CurrentLcid.load(), 1036);
    EXPECT_EQ(main_.apply_texts, 1);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].message, LoadText(511, 1036));
    EXPECT_EQ(shown_[0].caption, L"Paramètres");
}

// After each click the box shows the entry's real state, whether it was written or removed.
TEST_F(SettingsDialogTest, TheAutorunBoxWritesAndRemovesTheEntryAndShowsItsRealState) {
    Open();
    EXPECT_FALSE(AutorunChecked());
    ClickControl(DeviceSysSetDlg::kAutorunId);
    EXPECT_TRUE(AutorunChecked());
    EXPECT_TRUE(autorun_.IsOn());

    ClickControl(DeviceSysSetDlg::kAutorunId);
    EXPECT_FALSE(AutorunChecked());
    EXPECT_FALSE(std::filesystem::exists(autorun_.EntryFile()));
    EXPECT_TRUE(shown_.empty());

    // Unchecking an entry someone else removed meanwhile: nothing to do, nothing to say.
    ClickControl(DeviceSysSetDlg::kAutorunId);
    // Re-checks the box, then deletes the entry behind the dialog's back; the next uncheck must
    // pass silently.
    std::filesystem::remove(autorun_.EntryFile());
    ClickControl(DeviceSysSetDlg::kAutorunId);
    EXPECT_FALSE(AutorunChecked());
    EXPECT_TRUE(shown_.empty());
}

TEST_F(SettingsDialogTest, AnAutorunEntryThatCannotBeWrittenLeavesTheBoxClearAndSaysWhy) {
    // The autostart folder is a file.
    WriteBytes(folder_.File("autostart"), "");
    Open();
    ClickControl(DeviceSysSetDlg::kAutorunId);
    EXPECT_FALSE(AutorunChecked());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].message.rfind(L"Auto Run could not be switched on.\n", 0), 0u)
        << std::string(shown_[0].message.begin(), shown_[0].message.end());
    EXPECT_NE(shown_[0].message.find(L"autostart"), std::wstring::npos);
    EXPECT_EQ(shown_[0].caption, L"Settings");
}

TEST_F(SettingsDialogTest, TheUpdateButtonSaysWhatIsInstalledAndClaimsNoCheck) {
    Open();
    ClickControl(DeviceSysSetDlg::kUpdateId);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].message,
              L"Installed version: 1.0.0\nUpdates come with the program's package.");
    EXPECT_EQ(shown_[0].caption, L"Settings");
    // Each translation of text 510 must hold the %s that takes the version; English is checked by
    // the exact message above.
    for (const int lcid : {2052, 1036, 1049, 1054}) {
        EXPECT_EQ(LoadText(510, lcid).find(L"%s") != std::wstring::npos, true) << lcid;
    }
}

TEST_F(SettingsDialogTest, ABrokenConfigurationStillGivesAWorkingDialogThatSaysWhatIsMissing) {
    struct Case {
        const char* name;
        const char* config;
        int lcid;
        std::wstring list_text;
    };
    const Case cases[] = {
        {"no LAN keys", "[TEXT]\nCAPTION_Y=24\n", 1033, L"No language is enabled in config.ini"},
        {"all LAN keys 0",
         "[TEXT]\nLAN_CHINESE=0\nLAN_ENGLISH=0\nLAN_RUSSIAN=0\nLAN_FRENCH=0\nLAN_THAI=0\n", 1033,
         L"No language is enabled in config.ini"},
        {"a stored language the program does not know", kFullConfig, 1031, L"Choose a language"},
    };
    // CurrentLcid is set before Open, so each case shows the language the dialog starts with.
    for (const Case& c : cases) {
        CurrentLcid.store(c.lcid);
        Open(c.config);
        auto* list = Control<Tessera::MComboBox>(DeviceSysSetDlg::kLanguageListId);
        EXPECT_EQ(list->GetCurSel(), -1) << c.name;
        EXPECT_EQ(list->GetTitle(), c.list_text) << c.name;
        // The list is enabled only when it has rows. In the third case the rows exist, but 1031
        // matches none, so nothing is selected.
        EXPECT_EQ(list->IsEnabled(), list->GetItemCount() > 0 ? 1 : 0) << c.name;
        EXPECT_EQ(Title(DeviceSysSetDlg::kTitleId), L"Settings") << c.name;
        // The rest works.
        ClickControl(DeviceSysSetDlg::kAutorunId);
        EXPECT_TRUE(AutorunChecked()) << c.name;
        ClickControl(DeviceSysSetDlg::kAutorunId);
        dialog_->DestroyWindow();
    }

    // Garbage or out-of-window CAPTION_Y keeps the title inside; no VERSION and COPYRIGHT
    // leave the footer empty and the update note says the version is not known.
    for (const char* caption_y : {"CAPTION_Y=abc", "CAPTION_Y=-40", "CAPTION_Y=9999"}) {
        Open((std::string("[TEXT]\nLAN_ENGLISH=1\n") + caption_y + "\n").c_str());
        const Tessera::CRect title = dialog_->GetControl(DeviceSysSetDlg::kTitleId)->GetRect();
        EXPECT_GE(title.top, 0) << caption_y;
        EXPECT_LE(title.bottom, DeviceSysSetDlg::kHeight) << caption_y;
        dialog_->DestroyWindow();
    }
    Open("[TEXT]\nLAN_ENGLISH=1\n");
    EXPECT_EQ(Title(DeviceSysSetDlg::kVersionId), L"");
    EXPECT_EQ(Title(DeviceSysSetDlg::kCopyrightId), L"");
    ClickControl(DeviceSysSetDlg::kUpdateId);
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_.back().message,
              L"Installed version: unknown\nUpdates come with the program's package.");
}

// Each language is opened in turn, and its strings are measured with the font of the control that
// shows them.
TEST_F(SettingsDialogTest, EveryTextFitsItsControlInEveryLanguage) {
    for (const int lcid : {2052, 1033, 1049, 1036, 1054}) {
        CurrentLcid.store(lcid);
        Open();
        const auto width_of = [&](unsigned id, const std::wstring& text) {
            auto* control = Control<Tessera::MControlFont>(id);
            return Tessera::Canvas::MeasureText(text, control->GetGDIFont()).cx;
        };
        const auto room = [&](unsigned id) { return dialog_->GetControl(id)->GetRect().Width(); };
        using D = DeviceSysSetDlg;
        EXPECT_LE(width_of(D::kTitleId, Title(D::kTitleId)), room(D::kTitleId)) << lcid;
        EXPECT_LE(width_of(D::kLanguageLabelId, Title(D::kLanguageLabelId)),
                  room(D::kLanguageLabelId))
            << lcid;
        // A button's title leaves its frame free; the check box's starts right of the box.
        EXPECT_LE(width_of(D::kUpdateId, Title(D::kUpdateId)), room(D::kUpdateId) - 16) << lcid;
        EXPECT_LE(width_of(D::kAutorunId, Title(D::kAutorunId)), room(D::kAutorunId) - 43) << lcid;
        EXPECT_LE(dialog_->GetControl(D::kAutorunId)->GetRect().right, D::kWidth) << lcid;
        auto* list = Control<Tessera::MComboBox>(D::kLanguageListId);
        for (int i = 0; i < list->GetItemCount(); ++i) {
            EXPECT_LE(width_of(D::kLanguageListId, list->GetItemText(i)), 144) << lcid << " " << i;
        }
        dialog_->DestroyWindow();
    }
}

// Runs the real modal loop. The dialog is a local object, so the fixture's destructor never
// touches it.
TEST_F(SettingsDialogTest, TheCloseButtonEndsTheModalLoopWithResult2) {
    config_ = IniFile::Parse(kFullConfig);
    SettingsDialogServices services;
    services.autorun = &autorun_;
    DeviceSysSetDlg dialog(main_, config_, -1, std::move(services));
    bool clicked = false;
    // The idle script clicks the close button once; the clicked flag and the null-window check
    // stop any later click.
    platform_->SetIdleScript([&] {
        if (clicked || dialog.GetSafeHwnd() == nullptr) {
            return false;
        }
        clicked = true;
        const Tessera::CRect r = dialog.GetControl(DeviceSysSetDlg::kCloseId)->GetRect();
        platform_->Click(*dialog.GetSafeHwnd(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        return true;
    });
    EXPECT_EQ(dialog.Run(), 2u);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    // The script captures locals of this test, so it is cleared before they go out of scope.
    platform_->SetIdleScript({});
}

}  // namespace
}  // namespace keyloom
