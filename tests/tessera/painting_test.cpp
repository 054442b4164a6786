// Composition of the client into the back buffer: pixels of small windows, repaint
// marking of overlapping controls, alpha repair, nine-grid geometry and alpha ramps.

#include <gtest/gtest.h>

#include <filesystem>

#include "tessera/controls/area.h"
#include "tessera/core/manager.h"
#include "tessera/core/render.h"
#include "tessera/platform/text_fit_log.h"
#include "tests/tessera/null_ui.h"

namespace tessera_test {
namespace {

// Straight RGB of a presented pixel, for comparisons that ignore alpha rounding.
COLORREF Rgb(std::uint32_t pixel) {
    // Converts premultiplied storage back to straight colour first, so a half-transparent pixel
    // compares by its real RGB and not by channels scaled down by its alpha.
    return ArgbToColorRef(UnpremultiplyPixel(pixel));
}
// Alpha is the top byte of the 32-bit pixel: 0xFF102030 gives 255.
int Alpha(std::uint32_t pixel) {
    return static_cast<int>(pixel >> 24);
}

// Passes only when all three channels differ by at most `tolerance`, so rounding from premultiply
// and unpremultiply does not fail a test.
bool Near(COLORREF a, COLORREF b, int tolerance = 2) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class PaintingTest : public NullUiTest {};

// The edge pixels must take the frame colour and the interior the back colour. Colours go through
// Near, while the interior alpha is pinned to exactly 254.
TEST_F(PaintingTest, EmptyDialogShowsFrameAndBackColours) {
    RecordingDialog d;
    NativeWindow* w = d.Open(20, 10);
    d.GetPaintManager().SetBackColor(RGB(10, 20, 30), RGB(200, 100, 50));
    Platform().ProcessPending();
    const Surface& s = NullPlatform::Screen(*w);
    ASSERT_EQ(s.Width(), 20);
    EXPECT_TRUE(Near(Rgb(s.PixelAt(0, 0)), RGB(200, 100, 50)));
    EXPECT_TRUE(Near(Rgb(s.PixelAt(19, 9)), RGB(200, 100, 50)));
    EXPECT_TRUE(Near(Rgb(s.PixelAt(5, 5)), RGB(10, 20, 30)));
    EXPECT_EQ(Alpha(s.PixelAt(5, 5)), 254);
}

// The first argument of AddControl is a layer. Layer 0 is composed before layer 1 whatever the
// order of adding, and inside one layer the later control is drawn over the earlier one.
TEST_F(PaintingTest, ControlsAreComposedInListOrder) {
    RecordingDialog d;
    d.build = [](RecordingDialog& dd, CRect) {
        auto* lower = static_cast<Probe*>(
            dd.GetPaintManager().AddControl(1, std::make_unique<Probe>(1, CRect(2, 2, 12, 12))));
        lower->color = 0xFFFF0000;
        auto* upper = static_cast<Probe*>(
            dd.GetPaintManager().AddControl(1, std::make_unique<Probe>(2, CRect(8, 8, 16, 16))));
        upper->color = 0xFF0000FF;
        // Area layer is drawn first even though it was added last.
        auto* area = static_cast<Probe*>(
            dd.GetPaintManager().AddControl(0, std::make_unique<Probe>(3, CRect(0, 0, 20, 4))));
        area->color = 0xFF00FF00;
    };
    NativeWindow* w = d.Open(20, 20);
    Platform().ProcessPending();
    const Surface& s = NullPlatform::Screen(*w);
    // Point (5,5) lies only in the lower red probe (2..12); point (10,10) lies in both probes, and
    // the later blue one wins.
    EXPECT_EQ(s.PixelAt(5, 5), 0xFFFF0000u);
    EXPECT_EQ(s.PixelAt(10, 10), 0xFF0000FFu);
    // Point (5,3) lies in the area strip (y below 4) and in the red probe, so red proves that
    // layer 1 was composed after layer 0.
    EXPECT_EQ(s.PixelAt(5, 3), 0xFFFF0000u);  // control over area
    EXPECT_EQ(s.PixelAt(15, 1), 0xFF00FF00u);
}

TEST_F(PaintingTest, ChangingALowerControlRefreshesTheOverlappingUpperOne) {
    RecordingDialog d;
    Probe* lower = nullptr;
    CArea* glass = nullptr;
    CArea* apart = nullptr;
    d.build = [&](RecordingDialog& dd, CRect) {
        lower = static_cast<Probe*>(
            dd.GetPaintManager().AddControl(1, std::make_unique<Probe>(1, CRect(0, 0, 20, 20))));
        lower->color = 0xFFFF0000;
        // A half-transparent white glass over part of it, caching what lies beneath.
        glass = static_cast<CArea*>(dd.CreateControl(L"CArea", 2, CRect(10, 10, 30, 30), L""));
        // Half-opaque white over pure red should give about (255,127,127), which is the value
        // checked at (15,15) below.
        glass->SetTransparent(50, 50, RGB(255, 255, 255));
        apart = static_cast<CArea*>(dd.CreateControl(L"CArea", 3, CRect(35, 35, 40, 40), L""));
    };
    NativeWindow* w = d.Open(40, 40);
    Platform().ProcessPending();
    const COLORREF before = Rgb(NullPlatform::Screen(*w).PixelAt(15, 15));
    EXPECT_TRUE(Near(before, RGB(255, 127, 127), 3)) << std::hex << before;

    lower->color = 0xFF0000FF;
    // GetUpdate() 0 means the cached image is stale and 1 means it is valid, per the checks that
    // follow.
    lower->UpdateControl(1, 0);
    EXPECT_EQ(lower->GetUpdate(), 0);
    EXPECT_EQ(glass->GetUpdate(), 0);  // above and overlapping: marked stale
    EXPECT_EQ(apart->GetUpdate(), 1);  // later but not overlapping: keeps its cache
    // The invalid rectangle is the union of lower (0,0,20,20) and the overlapping glass
    // (10,10,30,30), which is (0,0,30,30). The apart control at 35..40 adds nothing.
    EXPECT_EQ(NullPlatform::InvalidRect(*w), CRect(0, 0, 30, 30));
    Platform().ProcessPending();
    // The glass shows the new colour beneath it, not its old snapshot.
    EXPECT_TRUE(Near(Rgb(NullPlatform::Screen(*w).PixelAt(15, 15)), RGB(127, 127, 255), 3));
    // After the repaint the glass cache is valid again.
    EXPECT_EQ(glass->GetUpdate(), 1);
}

TEST_F(PaintingTest, UnrelatedChangeKeepsOtherCachesValid) {
    RecordingDialog d;
    CArea* left = nullptr;
    CArea* right = nullptr;
    d.build = [&](RecordingDialog& dd, CRect) {
        left = static_cast<CArea*>(dd.CreateControl(L"CArea", 1, CRect(0, 0, 10, 10), L""));
        right = static_cast<CArea*>(dd.CreateControl(L"CArea", 2, CRect(20, 0, 30, 10), L""));
    };
    NativeWindow* w = d.Open(40, 20);
    Platform().ProcessPending();
    // Changing left must neither invalidate right's cache nor widen the dirty rectangle beyond
    // left's own bounds.
    left->SetTransparent(0, 0, RGB(0, 255, 0));
    EXPECT_EQ(right->GetUpdate(), 1);
    EXPECT_EQ(NullPlatform::InvalidRect(*w), CRect(0, 0, 10, 10));
    Platform().ProcessPending();
    EXPECT_TRUE(Near(Rgb(NullPlatform::Screen(*w).PixelAt(5, 5)), RGB(0, 255, 0)));
}

// Writes raw pixels the way GDI text leaves them: colour without alpha.
class RawPixelControl : public MControl {
public:
    // Layer 1 matches the layer used by the other controls; the remaining constructor arguments
    // are passed as they stand.
    explicit RawPixelControl(CRect rect) : MControl(nullptr, 9, rect, 1, 1, 1) {}
    void DrawControl(Canvas& dc, CRect) override {
        dc.ClearRect(rect_, 0);
        // Flushes before writing straight into the surface, so this one pixel keeps colour
        // 0x102030 with alpha 0 next to cleared pixels that are all zero.
        dc.Flush();
        dc.GetSurface().SetPixel(rect_.left, rect_.top, 0x00102030);
    }
};

TEST_F(PaintingTest, LayeredWindowsRepairAlphaOfColouredPixels) {
    // The same content runs once as a layered window and once as a plain one. Only the layered
    // path is expected to set alpha 0xFF on a pixel that has colour but zero alpha.
    for (bool layered : {true, false}) {
        RecordingDialog d;
        d.build = [](RecordingDialog& dd, CRect) {
            dd.GetPaintManager().AddControl(1,
                                            std::make_unique<RawPixelControl>(CRect(4, 4, 8, 8)));
        };
        NativeWindow* w = d.Open(12, 12, layered);
        ASSERT_EQ(d.GetPaintManager().IsLayered(), layered ? 1 : 0);
        Platform().ProcessPending();
        const Surface& s = NullPlatform::Screen(*w);
        EXPECT_EQ(s.PixelAt(4, 4), layered ? 0xFF102030u : 0x00102030u);
        // Point (5,5) was cleared to 0, so it has neither colour nor alpha, and the repair must
        // leave it at zero.
        EXPECT_EQ(s.PixelAt(5, 5), 0u);  // truly empty pixels stay transparent
    }
}

TEST_F(PaintingTest, PolygonWindowOf1200x720LeavesBothTopCornersClear) {
    RecordingDialog d;
    d.SetPolygon(1);
    NativeWindow* w = d.Open(1200, 720);
    Platform().ProcessPending();
    const Surface& s = NullPlatform::Screen(*w);
    // These points sit at the two top corners and along their rims; all of them must come out
    // fully transparent.
    for (CPoint clear : {CPoint(0, 0), CPoint(20, 5), CPoint(0, 50), CPoint(1199, 0),
                         CPoint(1180, 5), CPoint(1199, 50)}) {
        EXPECT_EQ(Alpha(s.PixelAt(clear.x, clear.y)), 0) << clear.x << "," << clear.y;
    }
    // These points lie just past the cut corners or on the top edge between them, so they must
    // keep some alpha.
    for (CPoint kept : {CPoint(40, 0), CPoint(0, 60), CPoint(600, 0), CPoint(1150, 2)}) {
        EXPECT_GT(Alpha(s.PixelAt(kept.x, kept.y)), 0) << kept.x << "," << kept.y;
    }
}

TEST_F(PaintingTest, ColorKeyPixelsArePresentedTransparent) {
    RecordingDialog d;
    d.build = [](RecordingDialog& dd, CRect) {
        auto* key = static_cast<Probe*>(
            dd.GetPaintManager().AddControl(1, std::make_unique<Probe>(1, CRect(0, 0, 5, 5))));
        key->color = 0xFFF1F1F1;
        auto* near = static_cast<Probe*>(
            dd.GetPaintManager().AddControl(1, std::make_unique<Probe>(2, CRect(5, 0, 10, 5))));
        near->color = 0xFFF1F1F2;
    };
    d.SetColorKey(0xF1F1F1);
    NativeWindow* w = d.Open(10, 10);
    Platform().ProcessPending();
    const Surface& s = NullPlatform::Screen(*w);
    // An exact match of the key colour is presented as 0, which clears both colour and alpha.
    EXPECT_EQ(s.PixelAt(2, 2), 0u);
    // 0xF1F1F2 differs from the key only in its last byte, and it must pass through unchanged, so
    // matching is exact.
    EXPECT_EQ(s.PixelAt(7, 2), 0xFFF1F1F2u);
    // Point (5,7) lies below both probes (y 0..5), so the dialog's own background shows and is not
    // keyed.
    EXPECT_NE(Alpha(s.PixelAt(5, 7)), 0);
}

TEST_F(PaintingTest, BackgroundImageIsPlacedOrStretchedByTheBackMode) {
    // Writes a 6 x 6 PNG into a temporary skin folder. The skin folder is reset and the directory
    // removed at the end, so later tests see no skin.
    const auto folder = std::filesystem::temp_directory_path() / "tessera_bk_test";
    std::filesystem::create_directories(folder);
    Surface bk(6, 6);
    bk.Fill(bk.Bounds(), 0xFF0000FF);
    bk.Fill(CRect(0, 0, 2, 2), 0xFFFF0000);  // top-left corner marked red
    bk.Fill(CRect(4, 4, 6, 6), 0xFF00FF00);  // bottom-right corner marked green
    ASSERT_TRUE(SaveSurfaceToPng(bk, (folder / "bk.png").wstring()));
    Manager::SetSkinFolder(folder.wstring());
    struct Case {
        enumBackMode mode;
        std::uint32_t farCorner;
        std::uint32_t middle;
    };
    for (const Case& c :
         {Case{BACKMODE_NORMAL, 0u, 0u}, Case{BACKMODE_FRAME, 0xFF00FF00u, 0xFF0000FFu}}) {
        RecordingDialog d;
        NativeWindow* w = d.Open(20, 20);
        ASSERT_EQ(d.LoadBKImage(L"bk.png"), 1);
        d.SetBackMode(c.mode, 2);
        Platform().ProcessPending();
        const Surface& s = NullPlatform::Screen(*w);
        EXPECT_EQ(s.PixelAt(0, 0), 0xFFFF0000u);
        EXPECT_EQ(s.PixelAt(19, 19), c.farCorner) << c.mode;
        EXPECT_EQ(s.PixelAt(10, 10), c.middle) << c.mode;
    }
    // A file missing from the skin folder makes LoadBKImage return 0.
    EXPECT_EQ(RecordingDialog().LoadBKImage(L"missing.png"), 0);
    Manager::SetSkinFolder(L"");
    std::filesystem::remove_all(folder);
}

TEST(Render, CheckAlphaColorNeverLeavesPureBlack) {
    struct Case {
        COLORREF in;
        COLORREF out;
    };
    // Pure black has its low byte raised to 1 and keeps its alpha byte; any colour that is not
    // black passes unchanged.
    const Case cases[] = {{0x000000, 0x000001}, {0xFF000000, 0xFF000001}, {0x030201, 0x030201}};
    for (const Case& c : cases) {
        COLORREF v = c.in;
        MRender::CheckAlphaColor(v);
        EXPECT_EQ(v, c.out);
    }
}

// A 9 x 9 source whose nine 3 x 3 regions each have a colour of their own.
Image NineRegionImage() {
    Surface s(9, 9);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            // Region is row band times 3 plus column band; for example, pixel (4,7) gives 2*3 + 1
            // = 7.
            const int region = (y / 3) * 3 + x / 3;
            // Each region adds 0x1C to every channel. Region 8 gives 0xE0E0E0 + 0x10 = 0xE0E0F0,
            // so no channel carries and all nine colours differ.
            s.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(region * 0x1C1C1C + 0x10));
        }
    }
    return Image(std::move(s));
}
// Builds the same formula as NineRegionImage, so expectations can name a region instead of a
// colour.
std::uint32_t RegionColor(int region) {
    return 0xFF000000u | static_cast<std::uint32_t>(region * 0x1C1C1C + 0x10);
}

TEST(Render, NineGridKeepsCornersAndStretchesEdgesAndCentre) {
    const Image image = NineRegionImage();
    Surface target(30, 20);
    {
        Canvas dc(target);
        // A 3-pixel margin on a 30 x 20 target keeps corners at columns 0..2 and 27..29 and rows
        // 0..2 and 17..19. Everything between them is stretched.
        MRender::DrawImageFrame(dc, image, CRect(0, 0, 30, 20), 0, 0, 9, 9, 3);
    }
    struct Probe {
        int x, y, region;
    };
    // Each probe takes the outermost pixels of one part, so any off-by-one at a margin boundary
    // lands on the wrong region.
    const Probe probes[] = {
        {0, 0, 0}, {2, 2, 0},   {27, 0, 2},  {29, 2, 2}, {0, 17, 6}, {29, 19, 8},  // corners
        {3, 0, 1}, {26, 2, 1},  {15, 19, 7},                                       // top, bottom
        {0, 3, 3}, {2, 16, 3},  {28, 10, 5},                                       // left, right
        {3, 3, 4}, {15, 10, 4}, {26, 16, 4},                                       // centre
    };
    for (const auto& p : probes) {
        EXPECT_EQ(target.PixelAt(p.x, p.y), RegionColor(p.region)) << p.x << "," << p.y;
    }
}

TEST(Render, NineGridMarginsShrinkForSmallTargets) {
    const Image image = NineRegionImage();
    Surface target(4, 4);
    {
        Canvas dc(target);
        // Margins of 3 on each side would need 6 pixels, but the target has only 4, so the margins
        // must shrink.
        MRender::DrawImageFrameMID(dc, image, CRect(0, 0, 4, 4), 0, 0, 9, 9, 3, 3, 3, 3);
    }
    // Margins of 2: the four corners meet without overlapping.
    EXPECT_EQ(target.PixelAt(0, 0), RegionColor(0));
    EXPECT_EQ(target.PixelAt(3, 0), RegionColor(2));
    EXPECT_EQ(target.PixelAt(0, 3), RegionColor(6));
    EXPECT_EQ(target.PixelAt(3, 3), RegionColor(8));
}

TEST(Render, VerticalTransitionRampsAlphaFromTopToBottom) {
    Surface dst(1, 5);
    Surface src(1, 5);
    src.Fill(src.Bounds(), 0xFFFFFFFF);
    // 0 % transparent at the top, 100 % at the bottom: alpha 255 down by 51 a row.
    const int last = MRender::DrawVerticalTransition(dst, src, dst.Bounds(), src.Bounds(), 0, 100);
    // The first row is fully opaque white because 0 % transparent leaves alpha at 255.
    EXPECT_EQ(dst.PixelAt(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Alpha(dst.PixelAt(0, 1)), 204);
    EXPECT_EQ(Alpha(dst.PixelAt(0, 4)), 51);
    // The return value is the alpha of the last row written.
    EXPECT_EQ(last, 51);
    // Reversed percentages ramp upwards.
    Surface up(1, 5);
    MRender::DrawVerticalTransition(up, src, up.Bounds(), src.Bounds(), 100, 0);
    // With the percentages reversed, the top row is fully transparent and alpha rises down the
    // column.
    EXPECT_EQ(Alpha(up.PixelAt(0, 0)), 0);
    EXPECT_EQ(Alpha(up.PixelAt(0, 4)), 204);
}

TEST(Render, OriginPointPlacesAnItemInARectangle) {
    EXPECT_EQ(MRender::GetOriginPoint(CRect(10, 20, 110, 60), 20, 10, 1, 4), CPoint(50, 37));
    EXPECT_EQ(MRender::GetOriginPoint(CRect(10, 20, 110, 60), 20, 10, 2, 8), CPoint(90, 52));
    EXPECT_EQ(MRender::GetOriginPoint(CRect(10, 20, 110, 60), 20, 10, 0, 0), CPoint(10, 22));
}

TEST(Canvas, TextStaysInsideItsClippedRectangle) {
    Surface s(120, 40);
    {
        Canvas dc(s);
        dc.DrawText(L"Keyloom 键盘 ภาษาไทย", CRect(10, 10, 60, 30),
                    FontSpec{kFrameworkFaceName, 14, 0}, 0xFFFFFFFF,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    // Glyphs may overhang the rectangle by a hair (bearings, marks), no further.
    CRect allowed(10, 10, 60, 30);
    // Pixels within kGlyphOverhang of the rectangle are tolerated, and every nonzero pixel is
    // counted as inside or outside that band.
    allowed.InflateRect(kGlyphOverhang, kGlyphOverhang);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (s.PixelAt(x, y) != 0) {
                (allowed.PtInRect({x, y}) ? inside : outside)++;
            }
        }
    }
    // More than 20 lit pixels inside proves that text was drawn at all, so a blank surface cannot
    // pass by having nothing outside.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // Every script of the interface gets glyphs (a width), whatever face is missing.
    for (const wchar_t* text : {L"键盘", L"ภาษาไทย", L"Клавиатура", L"Clavier"}) {
        // The face name does not exist, so the measurement relies on fallback, and each script
        // must still measure wider than 10.
        EXPECT_GT(Canvas::MeasureText(text, FontSpec{L"No Such Face", 14, 0}).cx, 10) << text;
    }
}

TEST_F(PaintingTest, OverlayMessageShowsAndFadesAfterThreeSeconds) {
    RecordingDialog d;
    NativeWindow* w = d.Open(300, 120);
    Platform().ProcessPending();
    d.SetMessage(L"Saved", CRect(), MSG_INFO);
    Platform().ProcessPending();
    PaintManager& pm = d.GetPaintManager();
    // Right after SetMessage and one pending pass, the overlay is fully opaque.
    EXPECT_EQ(pm.GetOverlayAlpha(), 255);
    // The default box: 200 x 58 at the bottom centre; its inner fill is near white.
    EXPECT_TRUE(Near(Rgb(NullPlatform::Screen(*w).PixelAt(60, 62)), RGB(0xFE, 0xFE, 0xFE)));
    // The message holds for 3000 ms, and 1150 ms into the fade the alpha has dropped to 25.
    Platform().AdvanceTime(3000 + 1150);
    EXPECT_EQ(pm.GetOverlayAlpha(), 25);
    Platform().AdvanceTime(50);
    EXPECT_EQ(pm.GetOverlayAlpha(), 0);
    // Once alpha reaches 0 the fade timer is removed, and the overlay area shows the dialog
    // beneath again.
    EXPECT_FALSE(NullPlatform::HasTimer(*w, kOverlayFadeTimerId));
    EXPECT_TRUE(Near(Rgb(NullPlatform::Screen(*w).PixelAt(60, 62)), RGB(6, 15, 16)));
}

TEST_F(PaintingTest, ProgressAnimatesLargeJumpsAndIgnoresRepeats) {
    RecordingDialog d;
    NativeWindow* w = d.Open(300, 120);
    PaintManager& pm = d.GetPaintManager();
    pm.SetProgress(3, L"Loading", CRect());
    // A jump of fewer than 6 from the current value is applied at once without the timer.
    EXPECT_EQ(pm.GetProgress(), 3);  // less than 6 ahead: shown at once
    pm.SetProgress(50, L"Loading", CRect());
    EXPECT_EQ(pm.GetProgress(), 3);
    Platform().AdvanceTime(100);  // +2 every 10 ms
    // At +2 every 10 ms, 100 ms makes 10 steps, and 3 + 20 = 23.
    EXPECT_EQ(pm.GetProgress(), 23);
    pm.SetProgress(50, L"Loading", CRect());  // the same target again: nothing restarts
    Platform().AdvanceTime(140);
    // 140 ms more would give 23 + 28 = 51, but the value stops at the target of 50, after which
    // the progress timer is removed.
    EXPECT_EQ(pm.GetProgress(), 50);
    EXPECT_FALSE(NullPlatform::HasTimer(*w, kProgressTimerId));
    pm.SetProgress(100, L"Done", CRect());
    Platform().AdvanceTime(250);
    EXPECT_EQ(pm.GetProgress(), 100);
    // Reaching 100 starts the overlay fade timer.
    EXPECT_TRUE(NullPlatform::HasTimer(*w, kOverlayFadeTimerId));
}

}  // namespace
}  // namespace tessera_test
