/*
 * Drives the lighting page the way a user would and checks three things: what lands in the
 * light-settings and key-colour tables, which worker jobs are queued on the host, and what the
 * controls and keyboard picture show. The user actions are picking modes from the list, clicking
 * and dragging over keys, clicking presets and the wheel, typing into the channel and hexadecimal
 * fields, and moving sliders. Each test starts from the fixture constructor, which fixes the
 * current language, opens a fresh database in the host's data folder and gives the page's picture
 * to FillKeyboardPictures. Most tests then call Fill, which loads the mode list and clears the
 * jobs it posts. host_->jobs is shared state: tests clear it before the step they measure and
 * compare it afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lighting/colour_text.h"
#include "lighting/light_modes.h"
#include "protocol/settings_frame.h"
#include "tessera/controls/check_buttons.h"
#include "tessera/controls/color_button.h"
#include "tessera/controls/combo_box.h"
#include "tessera/controls/edit.h"
#include "tessera/controls/push_buttons.h"
#include "tessera/controls/slider.h"
#include "tessera/keyboard/circle_palette.h"
#include "tessera/keyboard/keyboard_ctrl.h"
#include "tests/localization/current_lcid_guard.h"
#include "tests/ui/page_fixture.h"
#include "ui/keyboard_pictures.h"
#include "ui/pages/lighting_page.h"

namespace keyloom::ui_test {
namespace {

using Tessera::CPoint;
using Tessera::CRect;
using Page = LightingPage;

// Usage codes of the keys the scenarios paint.
constexpr int kQ = 20;
constexpr int kW = 26;
constexpr int kA = 4;
constexpr int kS = 22;
constexpr int kD = 7;
constexpr int kP = 19;
// The ten codes a drag from kQ's centre to just below kP's centre should check in the custom mode;
// the set holds kQ, kW and kP among them.
const std::set<int> kTopLetterRow = {20, 26, 8, 21, 23, 28, 24, 12, 18, 19};

class LightingPageTest : public PageFixture<LightingPage> {
protected:
    // lcid_ is constructed before this body runs, so it is already in place when CurrentLcid is
    // changed here or later in a test.
    LightingPageTest() {
        // Set before the database and picture are prepared, so the first texts the page loads are
        // those of this language.
        CurrentLcid = 1033;
        // The database file lives in the data folder's "db" folder.
        std::filesystem::create_directories(host_->folder.path() / "db");
        // The folder path gets a trailing slash before the name is appended; the db folder created
        // above has to exist first.
        host_->database.OpenDatabase(host_->folder.path().wstring() + L"/", L"kb_data");
        // Only the second slot gets a picture, the page's own; the other three are null.
        FillKeyboardPictures({nullptr, page_->Picture(), nullptr, nullptr});
    }

    template <class T>
    T* Get(unsigned id) {
        // dynamic_cast yields null when the id names a control of another type; Box and the tests
        // dereference the result directly, so each id must name a control of type T.
        return dynamic_cast<T*>(layout_->GetControl(id));
    }
    Tessera::MEdit& Box(unsigned id) { return *Get<Tessera::MEdit>(id); }
    Tessera::KeyboardCtrl& Picture() { return *page_->Picture(); }

    // The reload sequence's part for this page; what it posts is not the test's concern.
    void Fill() {
        page_->Fill();
        // Cleared so each later comparison sees only the jobs from the step under test.
        host_->jobs.clear();
    }
    // What the mode list reports when the user picks the item holding `mode`.
    void Choose(int mode) {
        auto* list = Get<Tessera::MComboBox>(Page::kModeListId);
        // FindData finds the item by its data, the mode number, not by its position; ASSERT_GE
        // returns only from this helper, so the calling test carries on after the failure.
        const int index = list->FindData(mode);
        ASSERT_GE(index, 0) << "mode " << mode;
        list->SetCurSel(index);
        // Setting the selection alone raises no notification, so the click notification is
        // delivered by hand with the chosen index as its first parameter.
        layout_->OnBaseMessage(Page::kModeListId, Tessera::NOTIFY_CLICK,
                               static_cast<unsigned>(index), 0);
    }
    LightSetting Row(int mode) {
        LightSetting row;
        // EXPECT rather than ASSERT because this returns a value; a missing row fails the test and
        // yields a default-constructed LightSetting.
        EXPECT_TRUE(host_->database.GetLightSetting(mode, row)) << "mode " << mode;
        return row;
    }
    // Turns a braced list into a vector so one EXPECT_EQ against host_->jobs checks count, kinds
    // and order together.
    std::vector<WorkerTask> Jobs(std::initializer_list<WorkerTask> jobs) { return jobs; }

    CPoint KeyCentre(int code) {
        const CRect picture = Picture().GetRect();
        for (const Tessera::KEY_INFO* key : Picture().GetKeyItems()) {
            if (static_cast<int>(key->value) == code) {
                // Key rectangles are relative to the picture, so its top-left is added: a key
                // spanning left 10 to right 30 in a picture whose left is 100 gives x = 100 + (10
                // + 30) / 2 = 120.
                return CPoint(picture.left + (key->rect.left + key->rect.right) / 2,
                              picture.top + (key->rect.top + key->rect.bottom) / 2);
            }
        }
        // An unknown code fails the test but still returns the point (0,0), which the caller then
        // clicks.
        ADD_FAILURE() << "no key " << code;
        return CPoint();
    }
    void CtrlClick(CPoint point) {
        // Control is down only for this one click, so a later plain Click replaces the selection
        // instead of adding to it.
        platform_->KeyDown(*window_.GetSafeHwnd(), Tessera::VK_CONTROL);
        Click(point);
        platform_->KeyUp(*window_.GetSafeHwnd(), Tessera::VK_CONTROL);
    }
    // Opens the field with a click and types, as the user does (backspaces included).
    void Type(unsigned id, const std::wstring& keys) {
        Tessera::MEdit& field = Box(id);
        // The click opens the field's edit window; without it GetEditHwnd has nothing to type
        // into.
        ClickControl(field);
        ASSERT_NE(field.GetEditHwnd(), nullptr);
        Tessera::NullPlatform::TypeInto(*field.GetEditHwnd(), keys);
    }
    // Eight backspaces empty any channel value or a seven-character "#rrggbb" text before the new
    // text is typed, each keystroke counting as an edit.
    void Retype(unsigned id, const std::wstring& text) { Type(id, std::wstring(8, L'\b') + text); }
    // The hexadecimal field takes its text when it closes: typing, then Enter.
    void EnterHex(const std::wstring& text) {
        Retype(Page::kHexFieldId, text);
        // Enter goes to the same edit window the typing used, so the field must still be open
        // after the text.
        Tessera::NullPlatform::PressEditKey(*Box(Page::kHexFieldId).GetEditHwnd(),
                                            Tessera::VK_RETURN);
    }
    std::map<int, int> StoredKeyColours() {
        std::vector<KeyColour> rows;
        // Reads only the custom mode's rows; if a code appeared twice, the later row would replace
        // the earlier one in the map.
        host_->database.ListKeyColours(kCustomLightMode, rows);
        std::map<int, int> colours;
        for (const KeyColour& row : rows) {
            colours[row.key_code] = row.key_rgb;
        }
        return colours;
    }
    int ShownColour(int code) {
        for (const Tessera::KEY_INFO* key : Picture().GetKeyItems()) {
            if (static_cast<int>(key->value) == code) {
                // The colour the picture draws, which can differ from the stored one; the
                // brightness test expects it dimmed.
                return static_cast<int>(key->color);
            }
        }
        // -1 never equals a non-negative colour, so a missing key fails any comparison it reaches.
        return -1;
    }
    std::wstring Channels() {
        // Gives "r,g,b" as the three fields show it, for example "0,0,255" after "#0000ff" is
        // entered.
        return Box(Page::kRedBoxId).GetEditText() + L"," + Box(Page::kGreenBoxId).GetEditText() +
               L"," + Box(Page::kBlueBoxId).GetEditText();
    }
    // Converted to bool so it compares directly with the Case flags.
    bool Visible(unsigned id) { return layout_->GetControl(id)->IsVisible() != 0; }

    CurrentLcidGuard lcid_;
};

TEST_F(LightingPageTest, EmptyTableGivesThirteenModesWithWaveActiveAndNamesFollowTheLanguage) {
    // Calls the page directly instead of the helper so the jobs Fill posts stay recorded for the
    // emptiness check below.
    page_->Fill();
    auto* list = Get<Tessera::MComboBox>(Page::kModeListId);
    // ASSERT so that the item indexes 3 and 12 used below exist.
    ASSERT_EQ(list->GetItemCount(), 13);
    EXPECT_EQ(list->GetItemText(0), L"runners'light");
    EXPECT_EQ(list->GetItemText(12), L"Custom");
    EXPECT_EQ(list->GetCurData(), 6);
    EXPECT_EQ(host_->session.current_light_mode, 6);
    EXPECT_EQ(host_->database.GetActiveLightMode(), 6);
    EXPECT_TRUE(host_->jobs.empty());

    CurrentLcid = 2052;
    // Re-applying texts should translate the list items, while the stored row name stays as
    // written.
    page_->ApplyTexts();
    EXPECT_EQ(list->GetItemText(3), LoadText(76, 2052));
    EXPECT_EQ(Row(6).name, L"Wave");  // the stored name keeps its language
    page_->Fill();
    EXPECT_EQ(list->GetItemText(12), LoadText(91, 2052));
}

TEST_F(LightingPageTest, EachModeShowsTheControlsItsMaskAllowsAndIsSentWithItsJob) {
    struct Case {
        int mode;
        bool speed;
        bool left_right;
        bool top_bottom;
        bool colorful;
        bool selection_buttons;
        WorkerTask job;
    };
    // Mode 0 is the only case with neither speed nor direction nor multicolour box, the only one
    // with selection buttons, and the only one sent as key colours.
    const Case cases[] = {
        {3, false, false, false, true, false, WorkerTask::kWriteSettings},    // Static
        {7, true, false, true, true, false, WorkerTask::kWriteSettings},      // Wave Upr
        {0, false, false, false, false, true, WorkerTask::kWriteKeyColours},  // Custom
        {6, true, true, false, true, false, WorkerTask::kWriteSettings},      // Wave
    };
    Fill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        host_->jobs.clear();
        Choose(c.mode);
        // Each choice posts exactly one job, of the kind given for its mode.
        EXPECT_EQ(host_->jobs, Jobs({c.job}));
        EXPECT_EQ(host_->database.GetActiveLightMode(), c.mode);
        EXPECT_EQ(host_->session.current_light_mode, c.mode);
        EXPECT_TRUE(Get<Tessera::MSlider>(Page::kBrightnessSliderId)->IsEnabled());
        EXPECT_EQ(Visible(Page::kSpeedSliderId), c.speed);
        EXPECT_EQ(Visible(Page::kLeftId), c.left_right);
        EXPECT_EQ(Visible(Page::kRightId), c.left_right);
        EXPECT_EQ(Visible(Page::kTopId), c.top_bottom);
        // Control 121 should show whenever either pair of direction buttons shows.
        EXPECT_EQ(Visible(121), c.left_right || c.top_bottom);
        EXPECT_EQ(Visible(Page::kColorfulBoxId), c.colorful);
        EXPECT_TRUE(Visible(Page::kWheelId));
        EXPECT_TRUE(Visible(Page::kFirstPresetId));
        EXPECT_EQ(Visible(Page::kSelectAllId), c.selection_buttons);
        // Multicolour rows lock the single colour; the custom mode never does.
        EXPECT_EQ(Get<Tessera::MEdit>(Page::kRedBoxId)->IsEnabled() != 0, !c.colorful);
    }
}

TEST_F(LightingPageTest, WasdRedAndTheRestBlueThroughClicks) {
    Fill();
    Choose(kCustomLightMode);
    const std::size_t keys = Picture().GetKeyItems().size();
    // More than 80 keys, so the stored map below covers a full keyboard rather than a few keys.
    ASSERT_GT(keys, 80U);

    ClickControl(*Get<Tessera::CTextButton>(Page::kSelectAllId));
    EXPECT_EQ(Picture().GetCheckItemCount(), static_cast<int>(keys));
    // Every half-typed text is refused; the whole one paints.
    EnterHex(L"#0000ff");
    // Jobs were last cleared before Choose, so the list holds that choice's job as well as the one
    // from the accepted text; the selection and each typed character add none.
    EXPECT_EQ(host_->jobs, Jobs({WorkerTask::kWriteKeyColours, WorkerTask::kWriteKeyColours}));
    EXPECT_EQ(Channels(), L"0,0,255");

    // A plain click replaces the all-keys selection with kW alone; the control-clicks then add kA,
    // kS and kD.
    Click(KeyCentre(kW));
    CtrlClick(KeyCentre(kA));
    CtrlClick(KeyCentre(kS));
    CtrlClick(KeyCentre(kD));
    host_->jobs.clear();
    ClickControl(*Get<Tessera::CColorButton>(Page::kFirstPresetId));  // red
    EXPECT_EQ(host_->jobs, Jobs({WorkerTask::kWriteKeyColours}));
    EXPECT_EQ(Channels(), L"255,0,0");
    EXPECT_EQ(Box(Page::kHexFieldId).GetEditText(), L"#ff0000");

    // Stored colours keep red in the lowest byte: red (255,0,0) is 0x0000FF and blue (0,0,255) is
    // 0xFF0000. So the four WASD keys expect 0x0000FF and all the others 0xFF0000.
    const std::map<int, int> stored = StoredKeyColours();
    ASSERT_EQ(stored.size(), keys);
    for (const auto& [code, colour] : stored) {
        const bool wasd = code == kW || code == kA || code == kS || code == kD;
        EXPECT_EQ(colour, wasd ? 0x0000FF : 0xFF0000) << "key " << code;
        EXPECT_EQ(ShownColour(code), colour) << "key " << code;
    }

    // Ctrl+click on a selected key takes it out again.
    CtrlClick(KeyCentre(kS));
    // kS was taken out of the selection, so it keeps its red while kW, still selected, turns
    // green; 0x00FF00 is green in either byte order.
    ClickControl(*Get<Tessera::CColorButton>(108));  // green
    EXPECT_EQ(StoredKeyColours()[kS], 0x0000FF);
    EXPECT_EQ(StoredKeyColours()[kW], 0x00FF00);
}

TEST_F(LightingPageTest, FrameSelectionPicksARowOnlyInTheCustomMode) {
    Fill();
    auto drag = [this] {
        const CPoint from = KeyCentre(kQ);
        // The end point lies 8 pixels below kP's centre; the ten integer steps end exactly there,
        // since step 10 gives from + (to - from) * 10 / 10.
        const CPoint to(KeyCentre(kP).x, KeyCentre(kP).y + 8);
        platform_->MouseDown(*window_.GetSafeHwnd(), from);
        for (int step = 1; step <= 10; ++step) {
            platform_->MouseMove(
                *window_.GetSafeHwnd(),
                CPoint(from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10));
        }
        platform_->MouseUp(*window_.GetSafeHwnd(), to);
    };
    Choose(3);
    drag();
    // Outside the custom mode the same drag should check no key.
    EXPECT_EQ(Picture().GetCheckItemCount(), 0);

    Choose(kCustomLightMode);
    drag();
    std::set<int> checked;
    for (const Tessera::KEY_INFO* key : Picture().GetKeyItems()) {
        if (key->check != 0) {
            checked.insert(static_cast<int>(key->value));
        }
    }
    EXPECT_EQ(checked, kTopLetterRow);
    host_->jobs.clear();
    ClickControl(*Get<Tessera::CColorButton>(108));  // green
    EXPECT_EQ(host_->jobs, Jobs({WorkerTask::kWriteKeyColours}));
    for (const auto& [code, colour] : StoredKeyColours()) {
        // Keys outside the row are stored as 0, the colour never-painted keys hold.
        EXPECT_EQ(colour, kTopLetterRow.count(code) != 0 ? 0x00FF00 : 0) << "key " << code;
    }

    // Leaving and coming back shows the same colours.
    Choose(3);
    // Another mode draws the picture its own way, so kQ should lose the green and get it back,
    // from the store, on returning to the custom mode.
    EXPECT_NE(ShownColour(kQ), 0x00FF00);
    Choose(kCustomLightMode);
    EXPECT_EQ(ShownColour(kQ), 0x00FF00);
    EXPECT_EQ(ShownColour(kA), 0);
}

TEST_F(LightingPageTest, WheelAndPresetStoreOneColourWithOneJob) {
    Fill();
    Choose(3);
    // The click turns the multicolour box off, which the ASSERT confirms, so a single colour can
    // be set.
    ClickControl(*Get<Tessera::CCheckButton>(Page::kColorfulBoxId));
    ASSERT_EQ(Row(3).colorful, 0);
    host_->jobs.clear();

    const auto begin = std::chrono::steady_clock::now();
    // Preset 4 holds (0,137,253), which the row should store as 0xFD8900: blue 0xFD high, green
    // 0x89, red 0x00 low.
    ClickControl(*Get<Tessera::CColorButton>(Page::kFirstPresetId + 4));  // (0, 137, 253)
    // The elapsed time is recorded as a test property only; nothing checks it.
    RecordProperty("preset_click_to_job_us",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - begin)
                                        .count()));
    EXPECT_EQ(host_->jobs, Jobs({WorkerTask::kWriteSettings}));
    EXPECT_EQ(Row(3).color_value, 0xFD8900);
    EXPECT_EQ(Channels(), L"0,137,253");

    // The reddest point of the ring, away from the thumb's resting place.
    auto* wheel = Get<Tessera::CirclePalette>(Page::kWheelId);
    const Tessera::Surface& screen = Paint();
    const CRect r = wheel->GetRect();
    const CPoint centre(r.left + r.Width() / 2, r.top + r.Height() / 2);
    CPoint reddest;
    // Scores range from -255 to 255, so -1000 guarantees the first sample is taken.
    int best = -1000;
    // Samples the ring at radius 54 every 3 degrees from 90 to 357; screen y grows downward, so 90
    // degrees lies straight below the centre.
    for (int degree = 90; degree < 360; degree += 3) {
        const double angle = degree * 3.14159265 / 180.0;
        const CPoint p(centre.x + static_cast<int>(54 * std::cos(angle)),
                       centre.y + static_cast<int>(54 * std::sin(angle)));
        const Tessera::COLORREF c =
            Tessera::ArgbToColorRef(Tessera::UnpremultiplyPixel(screen.PixelAt(p.x, p.y)));
        // Red minus the stronger of green and blue: a pixel of (230,20,40) scores 230 - 40 = 190.
        const int score = RedOf(static_cast<int>(c)) -
                          std::max(GreenOf(static_cast<int>(c)), BlueOf(static_cast<int>(c)));
        if (score > best) {
            best = score;
            reddest = p;
        }
    }
    host_->jobs.clear();
    Click(reddest);
    EXPECT_EQ(host_->jobs, Jobs({WorkerTask::kWriteSettings}));
    // Whatever colour the click picked, the row and the three fields must hold exactly that
    // colour.
    const int red = static_cast<int>(wheel->GetSelectColor());
    EXPECT_GT(RedOf(red), 200);
    EXPECT_LT(std::max(GreenOf(red), BlueOf(red)), 80);
    EXPECT_EQ(Row(3).color_value, red);
    EXPECT_EQ(Channels(), std::to_wstring(RedOf(red)) + L"," + std::to_wstring(GreenOf(red)) +
                              L"," + std::to_wstring(BlueOf(red)));
}

TEST_F(LightingPageTest, ChannelBoxesClampAndStoreEveryEditOnce) {
    Fill();
    Choose(3);
    ClickControl(*Get<Tessera::CCheckButton>(Page::kColorfulBoxId));
    host_->jobs.clear();
    // The stored Static colour should open as 56,227,237.
    ASSERT_EQ(Channels(), L"56,227,237");

    // "56" -> "5" -> "" -> "3" -> "30" -> "300", which the box shows as 255: five edits,
    // five stores, and the rewrite is not a sixth.
    Type(Page::kRedBoxId, L"\b\b300");
    // Exactly five stores: clamping the box's text to 255 adds no job.
    EXPECT_EQ(host_->jobs.size(), 5U);
    EXPECT_EQ(Box(Page::kRedBoxId).GetEditText(), L"255");
    // ComposeColour takes red, green, blue; the hex field reads them back as #ffe3ed, since 227 is
    // 0xe3 and 237 is 0xed.
    EXPECT_EQ(Row(3).color_value, ComposeColour(255, 227, 237));
    EXPECT_EQ(Box(Page::kHexFieldId).GetEditText(), L"#ffe3ed");

    // Letters and signs never reach a numbers-only box.
    host_->jobs.clear();
    // The backspaces clear "227"; the sign and letters are dropped, leaving "12".
    Retype(Page::kGreenBoxId, L"-12abc");
    EXPECT_EQ(Box(Page::kGreenBoxId).GetEditText(), L"12");
    EXPECT_EQ(Row(3).color_value, ComposeColour(255, 12, 237));

    // Too short, not hexadecimal, and seven digits: on Enter, each should post no job, leave the
    // row unchanged and draw the field in the refused colour.
    for (const wchar_t* refused : {L"#12", L"zzzzzz", L"1234567"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(refused)));
        host_->jobs.clear();
        EnterHex(refused);
        EXPECT_TRUE(host_->jobs.empty());
        EXPECT_EQ(Row(3).color_value, ComposeColour(255, 12, 237));
        EXPECT_EQ(Box(Page::kHexFieldId).GetTextColor(0), Page::kRefusedTextColor);
    }
    // Upper-case digits are accepted; 0x80 gives the green channel 128.
    EnterHex(L"#FF8000");
    EXPECT_EQ(Row(3).color_value, ComposeColour(255, 128, 0));
    EXPECT_EQ(Channels(), L"255,128,0");
    EXPECT_NE(Box(Page::kHexFieldId).GetTextColor(0), Page::kRefusedTextColor);
}

TEST_F(LightingPageTest, ShowingAModeWritesItsColourAndDirectionIntoTheControls) {
    Fill();
    LightSetting wave = Row(6);
    wave.direction = 1;
    wave.colorful = 0;
    // Red sits in the lowest byte, so 0x112233 should show as 0x33,0x22,0x11, that is 51,34,17.
    wave.color_value = 0x112233;
    host_->database.UpdateLightSetting(6, wave);
    LightSetting vortex = Row(10);
    vortex.direction = 0;
    vortex.colorful = 0;
    vortex.color_value = 0x445566;
    host_->database.UpdateLightSetting(10, vortex);

    Choose(6);
    EXPECT_EQ(Channels(), L"51,34,17");
    // Direction 1 checks the left button and 0 the right one.
    EXPECT_EQ(Get<Tessera::CRadioButton>(Page::kLeftId)->GetCheck(), 1);
    EXPECT_EQ(Get<Tessera::CRadioButton>(Page::kRightId)->GetCheck(), 0);
    Choose(10);
    EXPECT_EQ(Channels(), L"102,85,68");
    EXPECT_EQ(Get<Tessera::CRadioButton>(Page::kLeftId)->GetCheck(), 0);
    EXPECT_EQ(Get<Tessera::CRadioButton>(Page::kRightId)->GetCheck(), 1);

    // The edit reaches only the mode now shown; mode 6 keeps its colour.
    Retype(Page::kGreenBoxId, L"9");
    EXPECT_EQ(Row(10).color_value, ComposeColour(102, 9, 68));
    EXPECT_EQ(Row(6).color_value, 0x112233);

    host_->jobs.clear();
    ClickControl(*Get<Tessera::CRadioButton>(Page::kLeftId));
    EXPECT_EQ(Row(10).direction, 1);
    // A direction click is one settings write.
    EXPECT_EQ(host_->jobs, Jobs({WorkerTask::kWriteSettings}));
}

TEST_F(LightingPageTest, TheWheelAndThePresetFrameOpenOnTheModesColour) {
    Fill();
    struct Case {
        int mode;
        int colour;
        int preset;  // the framed preset, -1 for none
    };
    // Mode 6 gets preset 7's own colour, so that preset should be framed; mode 10 gets a colour
    // with which no preset should be framed.
    const Case cases[] = {{6, kPresetColours[7], 7}, {10, 0x445566, -1}};
    for (const Case& c : cases) {
        LightSetting row = Row(c.mode);
        row.colorful = 0;
        row.color_value = c.colour;
        host_->database.UpdateLightSetting(c.mode, row);
    }
    auto* wheel = Get<Tessera::CirclePalette>(Page::kWheelId);
    // Where the thumb sits before any mode is chosen, kept for the final comparison.
    const CRect home = wheel->GetThumbRect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Choose(c.mode);
        const Tessera::Surface& screen = Paint();
        const CPoint centre = wheel->GetRect().CenterPoint();
        // The swatch is drawn nearly opaque: a channel may differ by one or two.
        const int shown = static_cast<int>(Tessera::ArgbToColorRef(
            Tessera::UnpremultiplyPixel(screen.PixelAt(centre.x, centre.y))));
        // The three channel differences summed must stay within 6, for example each channel off by
        // two.
        EXPECT_LE(std::abs(RedOf(shown) - RedOf(c.colour)) +
                      std::abs(GreenOf(shown) - GreenOf(c.colour)) +
                      std::abs(BlueOf(shown) - BlueOf(c.colour)),
                  6)
            << std::hex << shown;
        // Fourteen presets with consecutive ids from kFirstPresetId; only the expected one may be
        // checked.
        for (int i = 0; i < 14; ++i) {
            EXPECT_EQ(Get<Tessera::CColorButton>(Page::kFirstPresetId + i)->GetCheck(),
                      i == c.preset ? 1 : 0)
                << i;
        }
    }
    // Green lies away from where the thumb rests before any colour was shown.
    Choose(6);
    // The thumb is read after a paint, once mode 6's colour has been shown.
    Paint();
    EXPECT_NE(wheel->GetThumbRect(), home);
}

TEST_F(LightingPageTest, EveryShownControlLiesInsideThePage) {
    Fill();
    const CRect page = layout_->GetRect();
    // Wave shows the left/right buttons, Wave Upr the top/bottom ones, Custom the selection
    // buttons.
    for (const int mode : {6, 7, kCustomLightMode}) {
        Choose(mode);
        for (const auto& control : layout_->GetControls()) {
            const CRect r = control->GetRect();
            // Hidden and zero-size controls are skipped; a rect equals its intersection with the
            // page only when it lies wholly inside.
            if (control->IsVisible() && !r.IsRectEmpty()) {
                EXPECT_EQ(CRect::Intersect(r, page), r)
                    << "mode " << mode << ", control " << control->GetControlID();
            }
        }
    }
}

TEST_F(LightingPageTest, SlidersStoreOnReleaseAndTheWheelStoresWhatItShows) {
    Fill();
    Choose(6);
    host_->jobs.clear();
    auto* brightness = Get<Tessera::MSlider>(Page::kBrightnessSliderId);
    const CRect r = brightness->GetRect();
    const int y = (r.top + r.bottom) / 2;
    // Pressed 5 pixels in from the right end, then moved left in 4-pixel steps to just past the
    // middle; no job may be posted before the release.
    platform_->MouseDown(*window_.GetSafeHwnd(), CPoint(r.right - 5, y));
    for (int x = r.right - 10; x > r.left + r.Width() / 2; x -= 4) {
        platform_->MouseMove(*window_.GetSafeHwnd(), CPoint(x, y));
    }
    EXPECT_TRUE(host_->jobs.empty());
    platform_->MouseUp(*window_.GetSafeHwnd(), CPoint(r.left + r.Width() / 2, y));
    EXPECT_EQ(host_->jobs, Jobs({WorkerTask::kWriteSettings}));
    EXPECT_EQ(Row(6).brightness, brightness->GetProgress());
    EXPECT_LT(brightness->GetProgress(), 60);

    // Each wheel notch stores at once: three notches plus the release give four jobs.
    for (int delta : {120, 120, -120}) {
        platform_->Wheel(*window_.GetSafeHwnd(), CPoint(r.left + 20, y), delta);
        EXPECT_EQ(Row(6).brightness, brightness->GetProgress());
    }
    EXPECT_EQ(host_->jobs.size(), 4U);

    // Speed 0 on the slider is stored as shown and reaches the keyboard as 4.
    auto* speed = Get<Tessera::MSlider>(Page::kSpeedSliderId);
    // A click 1 pixel in from the slider's left end should set speed 0.
    Click(CPoint(speed->GetRect().left + 1, (speed->GetRect().top + speed->GetRect().bottom) / 2));
    EXPECT_EQ(Row(6).speed, 0);
    const Frame frame = MakeSettingsWriteFrame(Frame{}, Row(6), 0);
    EXPECT_EQ(frame[12 + 1], 4);  // report byte 12 sits one place in
}

TEST_F(LightingPageTest, CustomColoursAreShownAtTheModesBrightness) {
    Fill();
    Choose(kCustomLightMode);
    ClickControl(*Get<Tessera::CTextButton>(Page::kSelectAllId));
    ClickControl(*Get<Tessera::CColorButton>(113));  // white
    auto* brightness = Get<Tessera::MSlider>(Page::kBrightnessSliderId);
    const CRect r = brightness->GetRect();
    // One notch down is expected to leave brightness at 99.
    platform_->Wheel(*window_.GetSafeHwnd(), CPoint(r.left + 20, (r.top + r.bottom) / 2), -120);
    ASSERT_EQ(Row(kCustomLightMode).brightness, 99);
    // The picture shows stored white dimmed to the mode's brightness.
    EXPECT_EQ(ShownColour(kA), DimmedColour(0xFFFFFF, 99));
    EXPECT_EQ(StoredKeyColours()[kA], 0xFFFFFF);  // the store keeps the colour itself
}

TEST_F(LightingPageTest, SelectionShortcutsWorkWhileThePictureHasTheFocus) {
    Fill();
    Tessera::LRESULT result = 0;
    // The key message goes straight to the page, with Control held through the platform around it;
    // the result says whether the page took the key.
    auto press = [&](unsigned vk, bool ctrl) {
        if (ctrl) {
            platform_->KeyDown(*window_.GetSafeHwnd(), Tessera::VK_CONTROL);
        }
        const bool taken = page_->OnWindowMessage(Tessera::WM_KEYDOWN, vk, 0, result);
        if (ctrl) {
            platform_->KeyUp(*window_.GetSafeHwnd(), Tessera::VK_CONTROL);
        }
        return taken;
    };
    Choose(3);
    Click(KeyCentre(kA));
    // Even with a key clicked, Ctrl+A outside the custom mode is not taken.
    EXPECT_FALSE(press('A', true));  // nothing to select outside the custom mode

    Choose(kCustomLightMode);
    ClickControl(*Get<Tessera::CColorButton>(Page::kFirstPresetId + 12));
    EXPECT_FALSE(press('A', true));  // the focus has moved on to the preset
    // Clicking a key gives the picture the focus back.
    Click(KeyCentre(kA));
    EXPECT_TRUE(press('A', true));
    EXPECT_EQ(Picture().GetCheckItemCount(), static_cast<int>(Picture().GetKeyItems().size()));
    // A plain A is not a shortcut.
    EXPECT_FALSE(press('A', false));
    // Escape is taken and clears the selection.
    EXPECT_TRUE(press(Tessera::VK_ESCAPE, false));
    EXPECT_EQ(Picture().GetCheckItemCount(), 0);

    // With nothing selected a paint changes no key, yet the colours are stored and sent.
    host_->jobs.clear();
    ClickControl(*Get<Tessera::CColorButton>(Page::kFirstPresetId));
    EXPECT_EQ(host_->jobs, Jobs({WorkerTask::kWriteKeyColours}));
    const std::map<int, int> stored = StoredKeyColours();
    // Every key still gets a row, and all of them hold 0.
    EXPECT_EQ(stored.size(), Picture().GetKeyItems().size());
    for (const auto& [code, colour] : stored) {
        EXPECT_EQ(colour, 0) << "key " << code;
    }
}

TEST_F(LightingPageTest, AFailedSaveKeepsTheStoredColoursOnThePictureAndSendsNothing) {
    Fill();
    Choose(kCustomLightMode);
    // The trigger aborts any insert of 255, which is red in the stored byte order; Execute
    // returning 0 means the trigger was created.
    ASSERT_EQ(host_->database.Execute("CREATE TRIGGER refuse BEFORE INSERT ON t_key_light_data "
                                      "WHEN NEW.key_rgb = 255 BEGIN SELECT RAISE(ABORT, 'x'); END"),
              0);
    Click(KeyCentre(kA));
    host_->jobs.clear();
    ClickControl(*Get<Tessera::CColorButton>(Page::kFirstPresetId));  // red, refused
    // The table stays empty, so no row of the save is kept; kA shows 0 both on the picture and in
    // the page's own colour map.
    EXPECT_TRUE(host_->jobs.empty());
    EXPECT_TRUE(StoredKeyColours().empty());
    EXPECT_EQ(ShownColour(kA), 0);
    EXPECT_EQ(page_->KeyColours().ColourOf(kA), 0);
}

TEST_F(LightingPageTest, MissingRowsAndAMissingTableSendNothing) {
    Fill();
    // Without mode 7's row, neither choosing it nor a preset click posts a job.
    ASSERT_EQ(host_->database.Execute("DELETE FROM t_light_data WHERE mode = 7"), 0);
    Choose(7);
    EXPECT_TRUE(host_->jobs.empty());
    ClickControl(*Get<Tessera::CColorButton>(Page::kFirstPresetId));
    EXPECT_TRUE(host_->jobs.empty());

    // With the whole table gone, Fill lists no mode and a preset click still sends nothing.
    ASSERT_EQ(host_->database.Execute("DROP TABLE t_light_data"), 0);
    page_->Fill();
    EXPECT_EQ(Get<Tessera::MComboBox>(Page::kModeListId)->GetItemCount(), 0);
    ClickControl(*Get<Tessera::CColorButton>(Page::kFirstPresetId));
    EXPECT_TRUE(host_->jobs.empty());
}

TEST_F(LightingPageTest, APaintRepaintsOnlyThePicture) {
    Fill();
    Choose(kCustomLightMode);
    ClickControl(*Get<Tessera::CTextButton>(Page::kSelectAllId));
    // Preset 108 paints every key once, and the paint that follows clears the invalid area.
    ClickControl(*Get<Tessera::CColorButton>(108));
    Paint();
    // The same preset again, as its notification: the fields already show the colour, so
    // only the picture has anything to show.
    layout_->OnBaseMessage(108, Tessera::NOTIFY_CLICK, 0, 0);
    // The invalid area must be non-empty and lie inside the picture, which holds when its
    // intersection with the picture equals itself.
    const CRect invalid = Tessera::NullPlatform::InvalidRect(*window_.GetSafeHwnd());
    EXPECT_FALSE(invalid.IsRectEmpty());
    EXPECT_EQ(CRect::Intersect(invalid, Picture().GetRect()), invalid);
    const auto begin = std::chrono::steady_clock::now();
    platform_->PaintAll();
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - begin);
    // The repaint time is recorded as a property only; nothing checks it.
    RecordProperty("picture_repaint_us", static_cast<int>(took.count()));
}

}  // namespace
}  // namespace keyloom::ui_test
