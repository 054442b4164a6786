/*
 * Paints display controls (text, picture, area), a scroll bar and a scrolling panel in a
 * HostWindow, then checks pixels on the painted surface. The text tests also switch on the
 * text-fit log, which records a fault whenever drawn text is cut. The scroll bar is driven
 * directly, without a host. Its thumb must stay on the bar for any range and page, and dragging on
 * a bar with no travel must not fail.
 */
#include <gtest/gtest.h>

#include "tessera/controls/area.h"
#include "tessera/controls/picture.h"
#include "tessera/controls/scroll_bar.h"
#include "tessera/controls/text.h"
#include "tessera/platform/text_fit_log.h"
#include "tests/tessera_controls/controls_fixture.h"

namespace tctl_test {
namespace {

// An MText is created disabled. Its background fill is drawn only while EnableTextBack is on, with
// the colour given.
TEST(Text, StartsDisabledAndFillsItsBackground) {
    HostWindow host;
    auto* text = host.Create<MText>(L"MText", 60, CRect(10, 10, 110, 30));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->IsEnabled(), 0);
    text->EnableTextBack(1, 0xFF102030);
    EXPECT_TRUE(RgbNear(RgbAt(host.Paint(), 12, 12), 0x102030));
    text->EnableTextBack(0, 0);
    EXPECT_FALSE(RgbNear(RgbAt(host.Paint(), 12, 12), 0x102030));
}

// Bands of rows holding bright text pixels inside `rect`: one band per drawn line.
int TextLines(const Surface& screen, const CRect& rect) {
    int lines = 0;
    bool inLine = false;
    for (int y = rect.top; y < rect.bottom; ++y) {
        bool ink = false;
        for (int x = rect.left; x < rect.right && !ink; ++x) {
            // Text is drawn on black, so a green channel above 0x80 marks a text pixel.
            ink = ((RgbAt(screen, x, y) >> 8) & 0xFF) > 0x80;
        }
        // Only a rise from a blank row to an inked row is counted, so a glyph many rows tall
        // counts once. For example, rows inked 0, 1, 1, 0, 1 give 2.
        lines += ink && !inLine ? 1 : 0;
        inLine = ink;
    }
    return lines;
}

// Each case clears the fit log, paints the text in a 240 x 120 box on black, and compares whether
// faults were logged with whether the text should be cut. A long single line is cut, and so are
// nine short lines that overflow the box. A lines value of 0 skips the line count.
TEST(Text, MultiLineWrapsAndBreaksWhereSingleLineEllipsizes) {
    struct Case {
        const char* what;
        int multiLine;
        const wchar_t* text;
        int lines;
        bool cut;
    };
    const Case cases[] = {
        {"line break", 1, L"Agm\nAgm", 2, false},
        {"long text wraps", 1, L"This operation will clear all saved data and settings", 2, false},
        {"single line", 0, L"This operation will clear all saved data and settings", 1, true},
        {"too many lines for the box", 1, L"a\nb\nc\nd\ne\nf\ng\nh\ni", 0, true},
    };
    EnableTextFitLog(true);
    for (const Case& c : cases) {
        HostWindow host;
        ClearTextFitLog();
        const CRect rect(10, 10, 250, 130);
        auto* text = host.Create<MText>(L"MText", 60, rect);
        text->EnableTextBack(1, 0xFF000000);
        text->SetAlignment(1, 4);
        text->EnableMultiLine(c.multiLine);
        text->SetTitle(c.text);
        const Surface& screen = host.Paint();
        if (c.lines > 0) {
            EXPECT_GE(TextLines(screen, rect), c.lines) << c.what;
        }
        const std::vector<TextFitFault> faults = GetTextFitLog();
        EXPECT_EQ(!faults.empty(), c.cut) << c.what;
    }
    // Logging is switched off again so that later tests do not collect faults.
    EnableTextFitLog(false);
}

// The strip holds two 10 x 10 frames, so SetImage with 2 frames gives a 10 x 10 image size. A
// failed SetImage returns 0 and keeps that size. When placed in the 40 x 40 picture, the frame
// spans x 15..25 if centred, 0..10 if left-aligned and 30..40 if right-aligned. Only frame 0 is
// drawn, so no green appears at (20, 20).
TEST(Picture, ShowModes) {
    ScratchSkin skin;
    Surface strip(20, 10);  // two 10 x 10 frames: red, then green
    strip.Fill(CRect(0, 0, 10, 10), PremultiplyArgb(0xFFFF0000));
    strip.Fill(CRect(10, 0, 20, 10), PremultiplyArgb(0xFF00FF00));
    skin.Write(L"strip.png", strip);

    struct Case {
        const char* what;
        enumShowMode mode;
        unsigned hAlign;
        CPoint red;
        CPoint empty;
    };
    // Picture at (0, 0)-(40, 40).
    const Case cases[] = {
        {"placed centred", SHOWMODE_PLACE, 1, {20, 20}, {2, 2}},
        {"placed left", SHOWMODE_PLACE, 0, {2, 20}, {30, 20}},
        {"placed right", SHOWMODE_PLACE, 2, {37, 20}, {2, 20}},
        {"tiled", SHOWMODE_TILE, 1, {35, 35}, {-1, -1}},
        {"stretched", SHOWMODE_STRETCH, 1, {39, 39}, {-1, -1}},
    };
    for (const Case& c : cases) {
        HostWindow host;
        auto* picture = host.Create<MPicture>(L"MPicture", 61, CRect(0, 0, 40, 40));
        ASSERT_EQ(picture->SetImage(L"strip.png", 2), 1);
        EXPECT_EQ(picture->SetImage(L"missing.png", 1), 0);
        EXPECT_EQ(picture->GetImageSize(), CSize(10, 10));
        picture->SetAlignment(c.hAlign, 4);
        picture->SetShowMode(c.mode, 4);
        const Surface& screen = host.Paint();
        EXPECT_TRUE(RgbNear(RgbAt(screen, c.red.x, c.red.y), 0xFF0000)) << c.what;
        if (c.empty.x >= 0) {
            EXPECT_FALSE(RgbNear(RgbAt(screen, c.empty.x, c.empty.y), 0xFF0000)) << c.what;
        }
        EXPECT_FALSE(RgbNear(RgbAt(screen, 20, 20), 0x00FF00)) << c.what << ": frame 0 only";
    }
}

TEST(Area, SolidWhiteRectangle) {
    HostWindow host;
    auto* area = host.Create<CArea>(L"CArea", 62, CRect(0, 0, 30, 30));
    // With these arguments the area paints as an opaque white rectangle.
    area->SetTransparent(0, 0, 0xFFFFFF);
    EXPECT_TRUE(RgbNear(RgbAt(host.Paint(), 15, 15), 0xFFFFFF));
}

// For each range and page, the thumb height is never negative, and a thumb that is not empty stays
// within the bar. This holds at position 0, at half the range and at the full range. The bar is 0
// or 10 pixels long in the edge cases.
TEST(ScrollBar, ThumbStaysOnTheBar) {
    struct Case {
        const char* what;
        int length;
        int range;
        int page;
    };
    const Case cases[] = {
        {"ordinary", 100, 300, 100},
        {"bar shorter than the smallest thumb", 10, 100, 10},
        {"empty bar", 0, 100, 10},
        {"nothing to scroll", 100, 0, 100},
    };
    for (const Case& c : cases) {
        MScrollBar bar(nullptr, 1, CRect(0, 0, 5, c.length), 1, true);
        bar.SetScrollRange(c.range, c.page);
        for (int pos : {0, c.range / 2, c.range}) {
            bar.SetScrollPos(pos, false);
            const CRect thumb = bar.GetThumbRect();
            EXPECT_GE(thumb.Height(), 0) << c.what;
            if (!thumb.IsRectEmpty()) {
                EXPECT_GE(thumb.top, 0) << c.what;
                EXPECT_LE(thumb.bottom, c.length) << c.what;
            }
        }
        // Dragging on a bar with no travel left must not divide by zero.
        bar.OnControlLButtonDown(0, bar.GetThumbRect().TopLeft());
        bar.OnControlMouseMove(0, CPoint(2, c.length + 20));
        bar.OnControlLButtonUp(0, CPoint(2, c.length + 20));
    }
}

// The panel with id 900 is given a virtual height of 600, so one wheel notch scrolls it down.
// OnMousePointChange then adds the scroll offset to a point's y coordinate.
TEST(PanelScrolling, WheelMovesContentAndShiftsPoints) {
    HostWindow host;
    auto* panel = dynamic_cast<MPanel*>(host.Dialog().GetControl(900));
    ASSERT_NE(panel, nullptr);
    auto* text = panel->CreateControl(L"MText", 63, CRect(0, 250, 100, 270), L"far down");
    ASSERT_NE(text, nullptr);
    panel->SetVirtualSize(0, 600);
    host.Platform().Wheel(host.Window(), {50, 50}, -120);
    EXPECT_GT(panel->GetScrollOffset().y, 0);
    CPoint p(10, 10);
    panel->OnMousePointChange(p);
    EXPECT_EQ(p.y, 10 + panel->GetScrollOffset().y);
}

}  // namespace
}  // namespace tctl_test
