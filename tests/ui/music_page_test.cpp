// The MUSIC page on the null backend: its controls, the music layer row going both ways
// through the lists and sliders, entering and leaving the page, the frames it is shown and
// the clicks its picture must ignore.

#include "ui/pages/music_page.h"

#include <gtest/gtest.h>

#include <memory>

#include "localization/load_text.h"
#include "music/music_frame.h"
#include "music/music_settings.h"
#include "music/visualizer.h"
#include "tessera/controls/combo_box.h"
#include "tessera/controls/slider.h"
#include "tessera/controls/text.h"
#include "tessera/keyboard/keyboard_ctrl.h"
#include "tests/music/fake_audio_capture.h"
#include "tests/ui/page_fixture.h"
#include "ui/keyboard_pictures.h"

namespace keyloom::ui_test {
namespace {

class MusicPageTest : public PageFixture<MusicPage> {
protected:
    MusicPageTest() {
        CurrentLcid = 1033;
        page_->ApplyTexts();
        FillKeyboardPictures({nullptr, nullptr, page_->Picture(), nullptr});
    }

    // A notification as the page's layout hands it on from the control.
    void Notify(unsigned id, unsigned code = Tessera::NOTIFY_CLICK) {
        layout_->OnBaseMessage(id, code, 0, 0);
    }

    MusicLayer StoredLayer() {
        MusicLayer layer;
        EXPECT_TRUE(host_->database.GetMusicLayer(kMusicLayerId, layer));
        return layer;
    }

    // A visualiser on a scripted capture, handed to the page as the running one.
    Visualizer& UseVisualizer() {
        visualizer_ =
            std::make_unique<Visualizer>(std::make_unique<music_test::FakeAudioCapture>(capture_));
        host_->music = visualizer_.get();
        return *visualizer_;
    }

    music_test::FakeCaptureState capture_;
    std::unique_ptr<Visualizer> visualizer_;
};

TEST_F(MusicPageTest, BuildsTheListsAndSlidersWithTheirTextsAndRanges) {
    Tessera::MComboBox* foreground = page_->ForegroundList();
    Tessera::MComboBox* background = page_->BackgroundList();
    ASSERT_NE(foreground, nullptr);
    ASSERT_NE(background, nullptr);
    const long foreground_modes[] = {13, 17, 19, 2, 4, 7, 5, 21};
    ASSERT_EQ(foreground->GetItemCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(foreground->GetItemData(i), foreground_modes[i]) << i;
    }
    EXPECT_EQ(foreground->GetItemText(7), L"Monochrome Mode");
    const long background_modes[] = {0, 13, 17, 19, 1, 2, 3, 4, 7, 5};
    ASSERT_EQ(background->GetItemCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(background->GetItemData(i), background_modes[i]) << i;
    }
    EXPECT_EQ(background->GetItemText(0), L"None");
    EXPECT_EQ(foreground->GetCurSel(), 0);
    EXPECT_EQ(background->GetCurSel(), 0);

    EXPECT_EQ(page_->AmplitudeSlider()->GetMaxProgress(), 400);  // config.ini of the fixture
    EXPECT_EQ(page_->AmplitudeSlider()->GetProgress(), 60);
    EXPECT_EQ(page_->BrightnessSlider()->GetMaxProgress(), 100);
    EXPECT_EQ(page_->BrightnessSlider()->GetProgress(), 100);
    EXPECT_EQ(page_->AmplitudeSlider()->GetRect(), Tessera::CRect(240, 710, 495, 739));
    EXPECT_EQ(page_->BackgroundList()->GetRect(), Tessera::CRect(690, 610, 975, 654));

    CurrentLcid = 1036;
    page_->ApplyTexts();
    EXPECT_EQ(foreground->GetItemText(0), LoadText(305, 1036));
    EXPECT_EQ(foreground->GetItemCount(), 8);  // texts replaced, items kept
    CurrentLcid = 1033;
    Paint();
}

TEST_F(MusicPageTest, AMissingAmplitudeMaximumGivesAMovableSlider) {
    for (const char* ini : {"[TEXT]\nVERSION=1\n", "[TEXT]\nMUSIC_AMPLITUDE=0\n"}) {
        host_->config = IniFile::Parse(ini);
        auto layout = std::make_unique<PageLayout>(&window_, 43, L"", 1);
        layout->SetControlRect(Tessera::CRect(1, 120, 1199, 765));
        auto* added =
            static_cast<PageLayout*>(window_.GetPaintManager().AddControl(1, std::move(layout)));
        MusicPage other(*host_);
        added->SetPage(&other);
        ::testing::internal::CaptureStderr();
        other.Build(*added);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("MUSIC_AMPLITUDE"),
                  std::string::npos);  // the log says why the slider has another range
        other.Layout(Tessera::CRect(0, 0, 1200, 800));
        Tessera::MSlider* slider = other.AmplitudeSlider();
        EXPECT_EQ(slider->GetMaxProgress(), kFallbackAmplitudeMaximum) << ini;
        EXPECT_EQ(slider->GetProgress(), 60) << ini;
        // The thumb follows the mouse: the range is not empty.
        ClickControl(*slider);
        EXPECT_NEAR(slider->GetProgress(), kFallbackAmplitudeMaximum / 2.0, 1.0) << ini;
        Paint();
        added->SetPage(nullptr);
        window_.GetPaintManager().RemoveControl(added);
    }
}

TEST_F(MusicPageTest, TheRowGoesBothWaysThroughTheControls) {
    Visualizer& visualizer = UseVisualizer();
    ASSERT_TRUE(EnsureMusicLayer(host_->database));

    // The stored default: amplitude 100 shows as position 5, and reaches the visualiser.
    page_->Fill();
    EXPECT_EQ(page_->AmplitudeSlider()->GetProgress(), 5);
    EXPECT_EQ(page_->BrightnessSlider()->GetProgress(), 10);
    EXPECT_EQ(page_->ForegroundList()->GetCurData(), 13);
    EXPECT_EQ(page_->BackgroundList()->GetCurData(), 0);
    EXPECT_EQ(visualizer.Gain(), 100);
    EXPECT_EQ(visualizer.BackgroundBrightness(), 10);

    // Each control writes its field and the visualiser takes it.
    page_->AmplitudeSlider()->SetProgress(40);
    Notify(MusicPage::kAmplitudeSliderId);
    EXPECT_EQ(StoredLayer().fore_amplitude, 800);
    EXPECT_EQ(visualizer.Gain(), 800);
    page_->AmplitudeSlider()->SetProgress(5);
    Notify(MusicPage::kAmplitudeSliderId);
    EXPECT_EQ(StoredLayer().fore_amplitude, 100);
    page_->ForegroundList()->SelectData(21);
    Notify(MusicPage::kForegroundListId);
    EXPECT_EQ(StoredLayer().foremode, 21);
    EXPECT_EQ(visualizer.ForegroundMode(), 21);
    page_->BackgroundList()->SelectData(17);
    Notify(MusicPage::kBackgroundListId);
    EXPECT_EQ(StoredLayer().backmode, 17);
    page_->BrightnessSlider()->SetProgress(64);
    Notify(MusicPage::kBrightnessSliderId);
    EXPECT_EQ(StoredLayer().backb_right, 64);
    EXPECT_EQ(visualizer.BackgroundBrightness(), 64);
    // Dragging (NOTIFY_SCROLL) changes nothing until the slider is let go.
    page_->BrightnessSlider()->SetProgress(3);
    Notify(MusicPage::kBrightnessSliderId, Tessera::NOTIFY_SCROLL);
    EXPECT_EQ(StoredLayer().backb_right, 64);
    EXPECT_FALSE(visualizer.IsActive());  // a change never switches the analysis on

    // Loaded again: every control shows the row.
    page_->AmplitudeSlider()->SetProgress(77);
    page_->ForegroundList()->SetCurSel(0);
    page_->Fill();
    EXPECT_EQ(page_->AmplitudeSlider()->GetProgress(), 5);
    EXPECT_EQ(page_->ForegroundList()->GetCurData(), 21);
    EXPECT_EQ(page_->BackgroundList()->GetCurData(), 17);
    EXPECT_EQ(page_->BrightnessSlider()->GetProgress(), 64);
}

TEST_F(MusicPageTest, AChangeWithoutAVisualiserOrARowIsStillStored) {
    ASSERT_EQ(host_->database.CountMusicLayers(), 0);
    page_->BackgroundList()->SelectData(4);
    Notify(MusicPage::kBackgroundListId);
    EXPECT_EQ(StoredLayer().backmode, 4);
    EXPECT_EQ(StoredLayer().foremode, 13);  // the rest of a new row's defaults
}

TEST_F(MusicPageTest, EnteringStartsTheAnalysisAndLeavingStopsItAndRestoresTheLighting) {
    Visualizer& visualizer = UseVisualizer();
    visualizer.Initialise();
    page_->OnEnter();
    EXPECT_TRUE(visualizer.IsActive());
    EXPECT_FALSE(page_->SoundNote()->IsVisible());
    EXPECT_TRUE(host_->jobs.empty());

    page_->OnLeave();
    EXPECT_FALSE(visualizer.IsActive());
    EXPECT_EQ(host_->jobs, std::vector<WorkerTask>{WorkerTask::kWriteSettings});
}

TEST_F(MusicPageTest, NoSoundIsSaidOnThePageWhichRunsOn) {
    // No sound server: no visualiser at all.
    page_->OnEnter();
    EXPECT_TRUE(page_->SoundNote()->IsVisible());
    EXPECT_FALSE(page_->SoundNote()->GetControlTitle().empty());
    EXPECT_TRUE(host_->messages.empty());  // no box to click away
    page_->OnLeave();
    EXPECT_EQ(host_->jobs.size(), 1U);

    // A sound server without an output; the output appears later.
    capture_.default_endpoint.reset();
    Visualizer& visualizer = UseVisualizer();
    visualizer.Initialise();
    page_->OnEnter();
    EXPECT_TRUE(page_->SoundNote()->IsVisible());
    Paint();
    capture_.default_endpoint = AudioEndpoint{"late.monitor", L"Late"};
    visualizer.ReopenCapture();
    MusicKeyColours dark;
    page_->ShowFrame(dark);
    EXPECT_FALSE(page_->SoundNote()->IsVisible());
    Paint();
}

TEST_F(MusicPageTest, FramesColourThePicture) {
    auto image = std::make_unique<FrameImage>();
    for (int y = 0; y < kImageHeight; ++y) {
        for (int x = 0; x < kImageWidth; ++x) {
            (*image)[PixelIndex(x, y)] = PackColour(static_cast<uint32_t>(x), 0x20, 0xC0);
        }
    }
    const MusicKeyColours colours = SampleKeyColours(*image);
    page_->ShowFrame(colours);
    for (const MusicKeyColour& key : colours.Keys()) {
        for (const Tessera::KEY_INFO* item : page_->Picture()->GetKeyItems()) {
            if (item->value == static_cast<uint32_t>(key.usage)) {
                EXPECT_EQ(item->color, key.colour) << "usage " << key.usage;
                break;
            }
        }
    }
    Paint();
}

TEST_F(MusicPageTest, ClicksOnThePictureChooseNoKey) {
    host_->session.selected_key = 0x04;
    Tessera::KeyboardCtrl* picture = page_->Picture();
    ASSERT_FALSE(picture->GetKeyItems().empty());
    const Tessera::KEY_INFO* key = picture->GetKeyItems()[20];
    const uint32_t colour_before = key->color;
    const Tessera::CRect place = picture->GetRect();
    Click(Tessera::CPoint(place.left + (key->rect.left + key->rect.right) / 2,
                          place.top + (key->rect.top + key->rect.bottom) / 2));
    EXPECT_EQ(host_->session.selected_key, 0x04);
    EXPECT_EQ(key->color, colour_before);  // the click paints nothing either
    // Nothing the picture says goes on to the window, where the key page's picture id
    // would be looked for.
    for (unsigned code : {Tessera::NOTIFY_DOWN, Tessera::NOTIFY_CLICK, Tessera::NOTIFY_RCLICK}) {
        EXPECT_EQ(page_->OnNotify(MusicPage::kPictureId, code, 3, 0x04), 1);
    }
}

}  // namespace
}  // namespace keyloom::ui_test
