#pragma once
// The MUSIC page: the visualiser's two mode lists and two sliders, stored in the music layer
// row and handed to the visualiser as they change, and the picture of the frame the keyboard
// is shown. Entering the page starts the analysis, leaving it stops the analysis and gives
// the keyboard its normal lighting back (job 6). Every member runs on the UI thread.

#include <cstdint>

#include "ui/page.h"

namespace Tessera {
class KeyboardCtrl;
class MComboBox;
class MControl;
class MSlider;
class MText;
}  // namespace Tessera

namespace keyloom {

struct MusicKeyColours;
class Visualizer;

class MusicPage final : public Page {
public:
    // Control ids of the page (64 and 65 repeat the key page's ids on another page).
    static constexpr unsigned kPictureId = 64;
    static constexpr unsigned kAreaId = 65;
    static constexpr unsigned kForegroundLabelId = 156;
    static constexpr unsigned kForegroundListId = 157;
    static constexpr unsigned kAmplitudeLabelId = 158;
    static constexpr unsigned kAmplitudeSliderId = 159;
    static constexpr unsigned kBackgroundLabelId = 160;
    static constexpr unsigned kBackgroundListId = 161;
    static constexpr unsigned kBrightnessLabelId = 162;
    static constexpr unsigned kBrightnessSliderId = 163;
    // The line that says no sound can be followed.
    static constexpr unsigned kSoundNoteId = 171;

    explicit MusicPage(PageHost& host);
    ~MusicPage() override;

    void Build(Tessera::MPanel& layout) override;
    void Layout(const Tessera::CRect& client) override;
    void ApplyTexts() override;
    long OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    // Starts the analysis (when there is a visualiser) and says when no sound can be heard.
    void OnEnter() override;
    // Stops the analysis and asks for job 6, which gives the keyboard its normal lighting.
    void OnLeave() override;
    // The music layer row into the controls and the visualiser (after job 1).
    void Fill() override;

    // Paints the picture with a music frame's colours, the same colours the worker sent to
    // the keyboard (the controller posts them here from the worker).
    void ShowFrame(const MusicKeyColours& colours);

    // The music picture (type 3).
    Tessera::KeyboardCtrl* Picture() const { return picture_; }
    Tessera::MComboBox* ForegroundList() const { return foreground_list_; }
    Tessera::MComboBox* BackgroundList() const { return background_list_; }
    Tessera::MSlider* AmplitudeSlider() const { return amplitude_slider_; }
    Tessera::MSlider* BrightnessSlider() const { return brightness_slider_; }
    Tessera::MText* SoundNote() const { return sound_note_; }

private:
    void OnSettingChanged(unsigned id);
    // The stored music row into the controls and, unless null, the visualiser.
    void ShowStoredSettings(Visualizer* visualizer);
    // Shows or hides the note by whether the visualiser hears anything.
    void UpdateSoundNote();

    Tessera::MPanel* layout_ = nullptr;
    Tessera::KeyboardCtrl* picture_ = nullptr;
    Tessera::MControl* area_ = nullptr;
    Tessera::MText* foreground_label_ = nullptr;
    Tessera::MComboBox* foreground_list_ = nullptr;
    Tessera::MText* amplitude_label_ = nullptr;
    Tessera::MSlider* amplitude_slider_ = nullptr;
    Tessera::MText* background_label_ = nullptr;
    Tessera::MComboBox* background_list_ = nullptr;
    Tessera::MText* brightness_label_ = nullptr;
    Tessera::MSlider* brightness_slider_ = nullptr;
    Tessera::MText* sound_note_ = nullptr;
    bool shown_ = false;
    bool silence_logged_ = false;
};

}  // namespace keyloom
