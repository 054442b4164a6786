#include "ui/pages/setting_page.h"

#include <filesystem>

#include "lighting/light_modes.h"
#include "localization/load_text.h"
#include "platform/fs_path.h"
#include "store/config_database.h"
#include "store/default_profiles.h"
#include "tessera/controls/button.h"
#include "tessera/controls/check_buttons.h"
#include "tessera/controls/picture.h"
#include "tessera/controls/text.h"
#include "tessera/core/panel.h"
#include "tessera/keyboard/keyboard_ctrl.h"
#include "ui/control_helpers.h"
#include "ui/keyboard_pictures.h"
#include "ui/page_host.h"
#include "ui/pages/stored_change.h"

namespace keyloom {
namespace {

using Tessera::CRect;

constexpr Tessera::ARGB kLabelColour = 0xFFFFFFFF;
constexpr int kTextRestoreFactory = 370;
constexpr int kTextGameDisabled = 371;
constexpr int kTextRestoreQuestion = 380;
constexpr int kTextRestoring = 542;
constexpr int kTextRestored = 543;
constexpr int kTextRestoredHereOnly = 544;

struct GameSetting {
    const wchar_t* key = nullptr;
    int text_id = 0;
    CRect place;
};

// The boxes reach up to the restore button: "Disable Windows key" is long in French and Russian.
constexpr GameSetting kGameSettings[SettingPage::kGameBoxCount] = {
    {L"disable_win", 372, CRect(250, 605, 690, 640)},
    {L"disable_alttab", 373, CRect(250, 641, 690, 676)},
    {L"disable_altf4", 374, CRect(250, 677, 690, 712)},
};

// The folder the store was opened under: its file lies in "<folder>/db/".
std::wstring DatabaseFolder(const ConfigDatabase& database) {
    const std::filesystem::path file = ToFsPath(database.DatabaseFile());
    std::wstring folder = FromFsPath(file.parent_path().parent_path());
    folder.push_back(L'/');
    return folder;
}

}  // namespace

SettingPage::SettingPage(PageHost& host) : Page(host) {}

SettingPage::~SettingPage() = default;

void SettingPage::Build(Tessera::MPanel& layout) {
    layout_ = &layout;
    picture_ = CreateKeyboardPicture(layout, kPictureId, Tessera::KEYBOARD_TYPE_PICTURE);
    if (auto* area = MakeControl<Tessera::MPicture>(layout, L"MPicture", kAreaId)) {
        area->SetImage(L"img_config_area.png", 1);
    }
    restore_ = MakeControl<Tessera::MButton>(layout, L"MButton", kRestoreId);
    SetAllStateImages(restore_, L"btn_button.png");
    title_ = MakeControl<Tessera::MText>(layout, L"MText", kTitleId);
    if (title_ != nullptr) {
        title_->SetTextColor(kLabelColour);
    }
    for (int i = 0; i < kGameBoxCount; ++i) {
        boxes_[i] = MakeControl<Tessera::CCheckButton>(
            layout, L"CCheckButton", kDisableWindowsKeyId + static_cast<unsigned>(i));
        SetStateImages(boxes_[i], L"btn_checkbox.png", L"btn_checkbox.png",
                       L"btn_checkbox_check.png", L"btn_checkbox.png");
        if (boxes_[i] != nullptr) {
            boxes_[i]->SetTextColor(kLabelColour);
        }
    }
}

void SettingPage::Layout(const CRect&) {
    if (restore_ != nullptr) {
        // Wide enough for "Восстановить заводские настройки".
        restore_->SetControlRect(CRect(705, 615, 1065, 659));
    }
    if (title_ != nullptr) {
        // Tall enough for the descenders of the label font.
        title_->SetControlRect(CRect(250, 576, 690, 602));
    }
    for (int i = 0; i < kGameBoxCount; ++i) {
        if (boxes_[i] != nullptr) {
            boxes_[i]->SetControlRect(kGameSettings[i].place);
        }
    }
}

void SettingPage::ApplyTexts() {
    if (restore_ != nullptr) {
        restore_->SetTitle(LoadText(kTextRestoreFactory));
    }
    if (title_ != nullptr) {
        title_->SetTitle(LoadText(kTextGameDisabled));
    }
    for (int i = 0; i < kGameBoxCount; ++i) {
        if (boxes_[i] != nullptr) {
            boxes_[i]->SetTitle(LoadText(kGameSettings[i].text_id));
        }
    }
}

long SettingPage::OnNotify(unsigned id, unsigned code, unsigned, long) {
    if (code != Tessera::NOTIFY_CLICK) {
        return 0;
    }
    if (id == kRestoreId) {
        RestoreFactory();
        return 1;
    }
    if (id >= kDisableWindowsKeyId && id < kDisableWindowsKeyId + kGameBoxCount) {
        ChangeGameSetting(static_cast<int>(id - kDisableWindowsKeyId));
        return 1;
    }
    return 0;
}

void SettingPage::Fill() {
    ConfigDatabase& database = Host().Database();
    for (int i = 0; i < kGameBoxCount; ++i) {
        std::wstring value;
        database.GetConfigValue(kGameSettings[i].key, value);
        if (boxes_[i] != nullptr) {
            boxes_[i]->SetCheck(value == L"1" ? 1 : 0);
        }
    }
}

void SettingPage::ChangeGameSetting(int index) {
    Tessera::CCheckButton* box = GameBox(index);
    if (box == nullptr) {
        return;
    }
    ConfigDatabase& database = Host().Database();
    const wchar_t* key = kGameSettings[index].key;
    std::wstring stored;
    if (!database.GetConfigValue(key, stored)) {
        // An update of a missing row would change nothing while the box shows the change:
        // add the missing default settings first (those already stored keep their values).
        database.InsertDefaultConfig();
    }
    FinishStoredChange(
        Host(), database.SetConfigValue(key, box->GetCheck() != 0 ? L"1" : L"0"),
        {WorkerTask::kWriteSettings}, [this] { Fill(); }, LoadText(kTextGameDisabled));
}

void SettingPage::RestoreFactory() {
    if (Host().ShowMessage(LoadText(kTextRestoreQuestion), LoadText(kTextRestoreFactory),
                           kMessageYesNo) != kMessageResultOk) {
        return;
    }
    ConfigDatabase& database = Host().Database();
    // The defaults go in with the wipe: a store left empty (the keyboard away, or the folder
    // turning read-only before the read-out) would stay without profiles and light modes.
    const FactoryContents contents{DefaultProfileNames(), DefaultLightSettings(),
                                   kFirstActiveLightMode};
    // Resetting only the keyboard would leave it at odds with everything stored.
    if (!FinishStoredChange(Host(),
                            database.ResetDatabase(DatabaseFolder(database), L"kb_data", contents),
                            {}, {}, LoadText(kTextRestoreFactory))) {
        return;
    }
    Host().ResetMacroPage();
    // About four seconds of the keyboard's own work and a read-out: the user sees it going on.
    EnableControls(false);
    Host().PostWaitedJob(
        WorkerTask::kFactoryReset,
        {LoadText(kTextRestoring), LoadText(kTextRestored), LoadText(kTextRestoredHereOnly)},
        [this] { EnableControls(true); });
}

void SettingPage::EnableControls(bool enabled) {
    for (Tessera::MControl* control :
         {static_cast<Tessera::MControl*>(restore_), static_cast<Tessera::MControl*>(boxes_[0]),
          static_cast<Tessera::MControl*>(boxes_[1]), static_cast<Tessera::MControl*>(boxes_[2])}) {
        if (control != nullptr) {
            control->SetEnabled(enabled ? 1 : 0);
        }
    }
}

}  // namespace keyloom
