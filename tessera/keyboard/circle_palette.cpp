/*
 * Implements a colour wheel whose thumb moves only over a ring around the control's centre, more
 * than kRingInner (35) and at most kRingOuter (73) pixels out, with a swatch of the selected
 * colour in the middle. Presses and drags go through MoveThumbPos, which reads the colour shown
 * under the point from wheelLayer_ and sends NOTIFY_COLOR. SetSelectColor only raises findThumb_,
 * because wheelLayer_ is filled only inside DrawControl, and the thumb is placed there.
 * DrawControl rebuilds wheelLayer_ and the cached image when update_ is unset or the size changed,
 * then blits the cache.
 */
#include "tessera/keyboard/circle_palette.h"

#include <cmath>
#include <cstdlib>

#include "tessera/core/paint_manager.h"

namespace Tessera {

namespace {
constexpr ARGB kThumbLight = 0xFEFFFFFF;
constexpr ARGB kThumbShade = 0xFE808080;
// The drawn thumb circle is 8 pixels across inside the 10-pixel thumb rectangle, so it sits in
// that rectangle's top-left corner.
constexpr int kThumbCircle = 8;
}  // namespace

CirclePalette::CirclePalette(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
    PlaceThumbHome();
}

void CirclePalette::PlaceThumbHome() {
    // kThumbHome is relative to the control; at rect (100,50) the thumb becomes (220,80)-(230,90).
    const int x = rect_.left + kThumbHome.x;
    const int y = rect_.top + kThumbHome.y;
    thumb_ = {x, y, x + kThumbSize, y + kThumbSize};
}

void CirclePalette::SetControlRect(CRect rect) {
    MControlFont::SetControlRect(rect);
    // thumb_ is in client coordinates, so a moved or resized control loses any chosen position and
    // the thumb returns home.
    PlaceThumbHome();
}

void CirclePalette::SetSelectColor(COLORREF color) {
    // The high byte is masked off so that a colour passed with it set still compares equal to the
    // stored color_.
    color &= 0xFFFFFF;
    if (color == color_) {
        return;
    }
    color_ = color;
    findThumb_ = true;
    UpdateControl(1, 0);
}

// Tests every pixel of the control and keeps the ring pixel with the smallest sum of channel
// differences. For example, shown (250,10,0) against (255,0,0) scores 5+10+0=15. Because the
// comparison is strict, the first pixel in row order wins a tie.
void CirclePalette::PlaceThumbOnColor() {
    findThumb_ = false;
    const int w = rect_.Width();
    const int h = rect_.Height();
    int best = -1;
    CPoint bestPoint;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const CPoint point(rect_.left + x, rect_.top + y);
            const int d = GetDistanse(point);
            if (d <= kRingInner || d > kRingOuter) {
                continue;
            }
            const COLORREF shown = ArgbToColorRef(UnpremultiplyPixel(wheelLayer_.PixelAt(x, y)));
            const int distance = std::abs(GetRValue(shown) - GetRValue(color_)) +
                                 std::abs(GetGValue(shown) - GetGValue(color_)) +
                                 std::abs(GetBValue(shown) - GetBValue(color_));
            if (best < 0 || distance < best) {
                best = distance;
                bestPoint = point;
            }
        }
    }
    // If no pixel falls inside the ring, the thumb stays where it was. color_ keeps the requested
    // value in every case and is not reread from the wheel.
    if (best >= 0) {
        last_ = bestPoint;
        thumb_ = {bestPoint.x - kThumbSize / 2, bestPoint.y - kThumbSize / 2,
                  bestPoint.x + kThumbSize / 2, bestPoint.y + kThumbSize / 2};
    }
}

int CirclePalette::GetDistanse(CPoint point) const {
    // The centre in whole pixels, as the ring was measured.
    const int cx = rect_.left + rect_.Width() / 2;
    const int cy = rect_.top + rect_.Height() / 2;
    const double dx = point.x - cx;
    const double dy = point.y - cy;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

COLORREF CirclePalette::ShownColorAt(CPoint point) const {
    std::uint32_t pixel = 0;
    if (!wheelLayer_.IsEmpty()) {
        pixel = wheelLayer_.PixelAt(point.x - rect_.left, point.y - rect_.top);
    } else if (manager_ != nullptr) {
        // Before the first draw, wheelLayer_ is empty and the colour is read from whatever the
        // window last composed at that point.
        pixel = manager_->GetBackBuffer().PixelAt(point.x, point.y);
    }
    // Surfaces hold premultiplied pixels, so they are unpremultiplied before conversion to
    // COLORREF.
    return ArgbToColorRef(UnpremultiplyPixel(pixel));
}

int CirclePalette::MoveThumbPos(CPoint point) {
    const int d = GetDistanse(point);
    // A point off the ring changes nothing, not even last_, so the drag step is measured from the
    // last accepted point.
    if (d <= kRingInner || d > kRingOuter) {
        return 0;
    }
    last_ = point;
    const CRect next(point.x - kThumbSize / 2, point.y - kThumbSize / 2, point.x + kThumbSize / 2,
                     point.y + kThumbSize / 2);
    // The same rectangle means the same point, so there is no repaint and no notification.
    if (next == thumb_) {
        return 0;
    }
    thumb_ = next;
    color_ = ShownColorAt(point);
    UpdateControl(1, 0);
    SendMessageW(NOTIFY_COLOR, 0, static_cast<long>(color_));
    return 0;
}

int CirclePalette::OnControlLButtonDown(unsigned, CPoint point) {
    if (!enabled_) {
        return 0;
    }
    // This is tested before the move, because MoveThumbPos may shift thumb_.
    const bool onThumb = thumb_.PtInRect(point);
    MoveThumbPos(point);
    // A press on the ring brings the thumb under the mouse, so the drag follows it too.
    state_ = onThumb || thumb_.PtInRect(point) ? kDragging : kIdle;
    return 1;
}

int CirclePalette::OnControlMouseMove(unsigned, CPoint point) {
    if (!enabled_) {
        return 0;
    }
    if (state_ == kDragging) {
        // The move is ignored when it stays within 5 pixels of last_ on both axes. From (100,100),
        // a move to (104,97) is ignored and a move to (106,100) is taken.
        if (std::abs(point.x - last_.x) <= kDragStep && std::abs(point.y - last_.y) <= kDragStep) {
            return 1;
        }
        MoveThumbPos(point);
        return 1;
    }
    // While the button is held without a drag, the hover state is left as it is.
    if (!pressed_) {
        state_ = thumb_.PtInRect(point) ? kOverThumb : kIdle;
    }
    return rect_.PtInRect(point) ? 1 : 0;
}

int CirclePalette::OnControlLButtonUp(unsigned, CPoint point) {
    if (!enabled_) {
        return 0;
    }
    state_ = thumb_.PtInRect(point) ? kOverThumb : kIdle;
    return 1;
}

void CirclePalette::DrawControl(Canvas& dc, CRect) {
    const int w = rect_.Width();
    const int h = rect_.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    if (!update_ || cache_.Width() != w || cache_.Height() != h) {
        wheelLayer_.Resize(w, h);
        // The window pixels under the control come first. Then the skin strip's first frame,
        // (0,0)-(frameWidth_,frameHeight_), is stretched over the whole control.
        CopyWindowPixels(dc, wheelLayer_, 0, 0);
        if (strip_ != nullptr && strip_->get() != nullptr && frameWidth_ > 0) {
            Canvas layer(wheelLayer_);
            layer.DrawImage(*strip_->get(), CRect(0, 0, w, h),
                            CRect(0, 0, frameWidth_, frameHeight_));
            layer.Flush();
        }
        // This must run after the wheel is built and before the thumb is drawn at thumb_.
        if (findThumb_) {
            PlaceThumbOnColor();
        }
        Surface& cache = UpdateMemDC(dc, w, h);
        cache.CopyFrom(wheelLayer_, wheelLayer_.Bounds(), 0, 0);
        Canvas c(cache);
        // The thumb is moved from client coordinates into cache coordinates.
        const int tx = thumb_.left - rect_.left;
        const int ty = thumb_.top - rect_.top;
        const CRect light(tx, ty, tx + kThumbCircle, ty + kThumbCircle);
        CRect shade = light;
        shade.OffsetRect(1, 1);
        // The shade circle, offset by (1,1), is drawn after the light one and so lies over it.
        c.DrawRoundRect(light, kThumbCircle / 2, kThumbLight, 1, false, 0);
        c.DrawRoundRect(shade, kThumbCircle / 2, kThumbShade, 1, false, 0);
        const CPoint centre(w / 2, h / 2);
        const int r = kSwatchDiameter / 2;
        c.FillEllipse(CRect(centre.x - r, centre.y - r, centre.x + r, centre.y + r),
                      ColorRefToArgb(color_, 0xFE));
        c.Flush();
    }
    // The cache is blitted on every call, whether or not it was rebuilt.
    dc.DrawSurface(cache_, cache_.Bounds(), rect_.left, rect_.top, 255, true);
}

}  // namespace Tessera
