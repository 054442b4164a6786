/*
 * Builds and runs the music page: Build creates the keyboard picture, two mode lists, two sliders
 * and a hidden note, Layout places them at fixed points, and ApplyTexts fills in their texts. A
 * click on a list or slider goes through OnNotify to OnSettingChanged, which writes one music
 * setting and hands the result to FinishStoredChange; a refused write puts the controls back
 * through ShowStoredSettings. OnEnter and OnLeave switch the visualiser on and off, and ShowFrame
 * paints each frame the worker sends. The shown_ flag limits updates of the note to the time the
 * page is visible.
 */
#include "ui/pages/music_page.h"

#include <algorithm>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "localization/load_text.h"
#include "music/music_frame.h"
#include "music/music_settings.h"
#include "music/visualizer.h"
#include "tessera/controls/combo_box.h"
#include "tessera/controls/picture.h"
#include "tessera/controls/slider.h"
#include "tessera/controls/text.h"
#include "tessera/core/panel.h"
#include "tessera/keyboard/keyboard_ctrl.h"
#include "ui/control_helpers.h"
#include "ui/keyboard_pictures.h"
#include "ui/page_host.h"
#include "ui/pages/stored_change.h"

namespace keyloom {
namespace {

constexpr Tessera::ARGB kLabelColour = 0xFFFFFFFF;
constexpr Tessera::ARGB kNoteColour = 0xFFFFB74D;
constexpr int kBrightnessFirstPosition = 100;
constexpr int kTextMusicCaption = 33;

// No text table has this line: it belongs to this page alone.
std::wstring NoSoundText() {
    // Any other locale, and any locale added later without a case here, gets the English text from
    // the default branch.
    switch (CurrentLcid.load()) {
        case 2052:
            return L"未找到声音输出，找到后键盘灯光将随音乐律动。";
        case 1036:
            return L"Aucune sortie audio trouvée : les lumières suivront la musique dès qu'une "
                   L"sortie sera disponible.";
        case 1049:
            return L"Аудиовыход не найден: подсветка начнёт следовать за музыкой, как только он "
                   L"появится.";
        case 1054:
            return L"ไม่พบอุปกรณ์เสียงออก ไฟจะเต้นตามเพลงเมื่อพบอุปกรณ์";
        default:
            return L"No sound output found: the lights follow the music as soon as one is "
                   L"available.";
    }
}

// Returns null when the control cannot be made, and every caller checks for null before using the
// label.
Tessera::MText* MakeLabel(Tessera::MPanel& layout, unsigned id) {
    auto* label = MakeControl<Tessera::MText>(layout, L"MText", id);
    if (label != nullptr) {
        label->SetTextColor(kLabelColour);
    }
    return label;
}

// Each item stores its mode as its data, so GetCurData later returns the mode itself rather than
// the row index. The first item is selected until Fill loads the stored row.
Tessera::MComboBox* MakeModeList(Tessera::MPanel& layout, unsigned id,
                                 std::span<const MusicModeItem> items) {
    auto* list = MakeControl<Tessera::MComboBox>(layout, L"MComboBox", id);
    if (list == nullptr) {
        return nullptr;
    }
    SetAllStateImages(list, L"btn_combox.png");
    for (const MusicModeItem& item : items) {
        list->AddItem(LoadText(item.text_id), item.mode);
    }
    list->SetCurSel(0);
    return list;
}

Tessera::MSlider* MakeSlider(Tessera::MPanel& layout, unsigned id, int maximum, int position) {
    auto* slider = MakeControl<Tessera::MSlider>(layout, L"MSlider", id);
    if (slider == nullptr) {
        return nullptr;
    }
    SetStateImages(slider, L"img_thumb");
    slider->SetBackGroundImage(L"img_slider_back.png");
    slider->SetForeGroundImage(L"img_slider_fore.png");
    slider->SetTextColor(kLabelColour);
    slider->SetMinProgress(0);
    slider->SetMaxProgress(maximum);
    slider->SetProgress(position);
    return slider;
}

// Relies on the items having been added in the same order by MakeModeList, so that index i is
// still the item for items[i]; only the texts change and the stored modes stay.
void SetTexts(Tessera::MComboBox* list, std::span<const MusicModeItem> items) {
    if (list == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        list->SetItemText(static_cast<int>(i), LoadText(items[i].text_id));
    }
}

// After setting the title it asks the control to update, so that a language switch shows on the
// label right away.
void SetTitle(Tessera::MControlFont* control, const std::wstring& title) {
    if (control != nullptr) {
        control->SetControlTitle(title);
        control->UpdateControl(1, 0);
    }
}

void Place(Tessera::MControl* control, const Tessera::CRect& rect) {
    if (control != nullptr) {
        control->SetControlRect(rect);
    }
}

// The list's item for `mode`, or its first item when no item has that mode (a row written
// by another version).
void SelectMode(Tessera::MComboBox* list, int mode) {
    if (list != nullptr && list->SelectData(mode) == 0) {
        list->SetCurSel(0);
    }
}

}  // namespace

MusicPage::MusicPage(PageHost& host) : Page(host) {}

MusicPage::~MusicPage() = default;

void MusicPage::Build(Tessera::MPanel& layout) {
    // Stored first: Layout does nothing until Build has run.
    layout_ = &layout;
    picture_ = CreateKeyboardPicture(layout, kPictureId, 3);
    if (picture_ != nullptr) {
        // In RGB mode a click leaves the keys' colours alone: only frames colour this picture.
        picture_->SetRGBMode(1);
    }
    if (auto* area = MakeControl<Tessera::MPicture>(layout, L"MPicture", kAreaId)) {
        area->SetImage(L"img_config_area.png", 1);
        area_ = area;
    }

    foreground_label_ = MakeLabel(layout, kForegroundLabelId);
    foreground_list_ = MakeModeList(layout, kForegroundListId, kVisualizerModeItems);
    amplitude_label_ = MakeLabel(layout, kAmplitudeLabelId);

    // The slider's maximum comes from the configuration when it holds a value; otherwise the
    // shipped maximum is used and the fallback is logged.
    const std::optional<int> configured = ConfiguredAmplitudeMaximum(Host().Config());
    if (!configured) {
        // A slider without a range cannot be moved: use the shipped maximum instead.
        std::clog << "keyloom: config.ini has no MUSIC_AMPLITUDE above 0 in section [TEXT]; "
                     "the amplitude slider runs from 0 to "
                  << kFallbackAmplitudeMaximum << ".\n";
    }
    amplitude_slider_ =
        MakeSlider(layout, kAmplitudeSliderId, configured.value_or(kFallbackAmplitudeMaximum),
                   kAmplitudeFirstPosition);

    background_label_ = MakeLabel(layout, kBackgroundLabelId);
    background_list_ = MakeModeList(layout, kBackgroundListId, kBackgroundModeItems);
    brightness_label_ = MakeLabel(layout, kBrightnessLabelId);
    brightness_slider_ =
        MakeSlider(layout, kBrightnessSliderId, kBrightnessMaximum, kBrightnessFirstPosition);

    // The note starts hidden and only UpdateSoundNote shows it, once the page has been entered and
    // no capture is found.
    sound_note_ = MakeLabel(layout, kSoundNoteId);
    if (sound_note_ != nullptr) {
        sound_note_->SetTextColor(kNoteColour);
        sound_note_->SetControlVisible(0);
    }
}

// The client rectangle is ignored: every control has fixed coordinates.
void MusicPage::Layout(const Tessera::CRect&) {
    if (layout_ == nullptr) {
        return;
    }
    // The picture is placed with the other keyboard pictures; the area picture has no place.
    Place(foreground_label_, Tessera::CRect(240, 580, 540, 610));
    Place(foreground_list_, Tessera::CRect(230, 610, 515, 654));
    Place(amplitude_label_, Tessera::CRect(240, 670, 440, 700));
    Place(amplitude_slider_, Tessera::CRect(240, 710, 495, 739));
    Place(background_label_, Tessera::CRect(700, 580, 1000, 610));
    Place(background_list_, Tessera::CRect(690, 610, 975, 654));
    Place(brightness_label_, Tessera::CRect(700, 670, 1000, 700));  // room for its longest text
    Place(brightness_slider_, Tessera::CRect(690, 710, 945, 739));
    Place(sound_note_, Tessera::CRect(80, 200, 1121, 228));
}

void MusicPage::ApplyTexts() {
    SetTitle(foreground_label_, LoadText(301));
    SetTitle(amplitude_label_, LoadText(320));
    SetTitle(background_label_, LoadText(321));
    SetTitle(brightness_label_, LoadText(350));
    SetTitle(sound_note_, NoSoundText());
    SetTexts(foreground_list_, kVisualizerModeItems);
    SetTexts(background_list_, kBackgroundModeItems);
}

// A return of 1 marks the notification as handled here; 0 leaves it to others.
long MusicPage::OnNotify(unsigned id, unsigned code, unsigned, long) {
    switch (id) {
        case kPictureId:
        case kAreaId:
            // The picture only shows frames: its clicks choose nothing, here or on the key
            // page, whose picture has the same id.
            return 1;
        case kForegroundListId:
        case kAmplitudeSliderId:
        case kBackgroundListId:
        case kBrightnessSliderId:
            // Only clicks count, so other notifications from these controls write nothing.
            if (code != Tessera::NOTIFY_CLICK) {
                return 0;
            }
            OnSettingChanged(id);
            return 1;
        default:
            return 0;
    }
}

void MusicPage::OnSettingChanged(unsigned id) {
    // The foreground case sets only the value, because the setting already starts at
    // kForegroundMode. For example, a click on the brightness slider at 40 stores
    // kBackgroundBrightness with the value 40.
    MusicSetting setting = MusicSetting::kForegroundMode;
    int value = 0;
    switch (id) {
        case kForegroundListId:
            if (foreground_list_ == nullptr) {
                return;
            }
            value = static_cast<int>(foreground_list_->GetCurData());
            break;
        case kAmplitudeSliderId:
            if (amplitude_slider_ == nullptr) {
                return;
            }
            setting = MusicSetting::kAmplitude;
            value = amplitude_slider_->GetProgress();
            break;
        case kBackgroundListId:
            if (background_list_ == nullptr) {
                return;
            }
            setting = MusicSetting::kBackgroundMode;
            value = static_cast<int>(background_list_->GetCurData());
            break;
        case kBrightnessSliderId:
            if (brightness_slider_ == nullptr) {
                return;
            }
            setting = MusicSetting::kBackgroundBrightness;
            value = brightness_slider_->GetProgress();
            break;
        default:
            return;
    }
    ConfigDatabase& database = Host().Database();
    // A row lost since start (a database put back from its copy) is made again rather than
    // dropping the user's change.
    EnsureMusicLayer(database);
    // On a refused write the controls go back to the stored row through
    // ShowStoredSettings(nullptr), which leaves the visualiser alone. No job is posted on success
    // because ChangeMusicSetting already hands the value to Host().Music().
    FinishStoredChange(
        Host(), ChangeMusicSetting(database, Host().Music(), setting, value), {},
        [this] { ShowStoredSettings(nullptr); }, LoadText(kTextMusicCaption));
}

void MusicPage::OnEnter() {
    shown_ = true;
    if (Visualizer* music = Host().Music()) {
        // The visualiser may be absent; the page still works and the note then says no sound is
        // captured.
        music->SetActive(true);
    }
    UpdateSoundNote();
}

void MusicPage::OnLeave() {
    shown_ = false;
    if (Visualizer* music = Host().Music()) {
        music->SetActive(false);
    }
    // Job 6 writes the settings frame, which gives the keyboard back its normal lighting once the
    // music frames stop.
    Host().PostJob(WorkerTask::kWriteSettings);
}

void MusicPage::Fill() {
    // Passes the visualiser so that the stored row also reaches the analysis, and not only the
    // controls.
    ShowStoredSettings(Host().Music());
}

void MusicPage::ShowStoredSettings(Visualizer* visualizer) {
    MusicPageValues values;
    LoadMusicSettings(Host().Database(), visualizer, values);
    SelectMode(foreground_list_, values.foreground_mode);
    SelectMode(background_list_, values.background_mode);
    if (amplitude_slider_ != nullptr) {
        amplitude_slider_->SetProgress(values.amplitude_position);
    }
    if (brightness_slider_ != nullptr) {
        brightness_slider_->SetProgress(values.brightness_position);
    }
    // The note is updated only while the page is visible; OnEnter updates it anyway when the page
    // is shown.
    if (shown_) {
        UpdateSoundNote();
    }
}

void MusicPage::ShowFrame(const MusicKeyColours& colours) {
    if (picture_ != nullptr) {
        // Only a frame that changes a key is painted: a steady tone or silence repaints
        // nothing at 60 frames a second.
        const std::vector<Tessera::KEY_INFO*> keys = picture_->GetKeyItems();
        bool changed = false;
        for (const MusicKeyColour& key : colours.Keys()) {
            const auto code = static_cast<std::uint32_t>(key.usage);
            const auto shown = std::find_if(
                keys.begin(), keys.end(), [code](const auto* item) { return item->value == code; });
            if (shown != keys.end() && (*shown)->color != key.colour) {
                picture_->SetKeyColor(code, key.colour);
                changed = true;
            }
        }
        // The picture is repainted only once, after all changes, and not once per key.
        if (changed) {
            picture_->UpdateControl(1, 0);
        }
    }
    if (shown_) {
        UpdateSoundNote();
    }
}

void MusicPage::UpdateSoundNote() {
    const Visualizer* music = Host().Music();
    const bool silent = music == nullptr || !music->HasCapture();
    // The log line is written once per page object, because silence_logged_ is never cleared, even
    // if sound comes and goes many times.
    if (silent && !silence_logged_) {
        silence_logged_ = true;
        std::clog << "keyloom: no sound output to capture (no sound server, or no playback "
                     "device); the music page runs on and looks again.\n";
    }
    // Visibility is changed only when it differs from silent, so a frame with an unchanged state
    // does no control work.
    if (sound_note_ != nullptr && (sound_note_->IsVisible() != 0) != silent) {
        sound_note_->SetVisible(silent ? 1 : 0);
    }
}

}  // namespace keyloom
