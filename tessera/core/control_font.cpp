/*
 * Base for text-and-image controls: it keeps a title, horizontal and vertical alignment, a font
 * size and either one image strip or up to four per-state images, and redraws through
 * UpdateControl(1, 0) whenever one of them changes. Images are fetched through the manager, so the
 * image setters return 0 until a manager is set. DrawCachedLooks renders every look of the control
 * side by side into one cache surface and copies the wanted slice to the window. DrawTitle draws
 * the title in the look's text colour, using the stored alignment unless a format is given.
 */
#include "tessera/core/control_font.h"

#include "tessera/core/manager.h"
#include "tessera/core/paint_manager.h"
#include "tessera/platform/text_fit_log.h"

namespace Tessera {

MControlFont::MControlFont(MObject* parent, unsigned id, CRect rect, const std::wstring& title,
                           int visible, int enabled, int response)
    : MControl(parent, id, rect, visible, enabled, response),
      title_(title),
      face_(Manager::GetFontName()),
      fontSize_(Manager::GetFontWidth()) {}

// A null strip is refused with 0 and leaves the current strip untouched. Otherwise the strip
// pointer, its frame count and its frame size are copied here, and GetImageSize reads the size
// from these copies.
int MControlFont::UseStrip(ImgResInfo* info) {
    if (info == nullptr) {
        return 0;
    }
    strip_ = info;
    frameCount_ = info->frames;
    frameWidth_ = info->width;
    frameHeight_ = info->height;
    UpdateControl(1, 0);
    return 1;
}

int MControlFont::SetImage(unsigned resId, const std::wstring& resType, int count) {
    return manager_ != nullptr ? UseStrip(manager_->AddImgResInfo(resId, resType, count, 0)) : 0;
}

int MControlFont::SetImage(const std::wstring& file, int count) {
    // The path is remembered only when the strip was accepted, so a failed load leaves imagePath_
    // naming the last good file.
    if (manager_ == nullptr || !UseStrip(manager_->AddImgResInfo(file, count))) {
        return 0;
    }
    imagePath_ = file;
    return 1;
}

void MControlFont::SetTitle(const std::wstring& title) {
    SetControlTitle(title);
    UpdateControl(1, 0);
}

void MControlFont::SetAlignment(unsigned h) {
    SetAlignment(h, vAlign_);
}
void MControlFont::SetVAlignment(unsigned v) {
    SetAlignment(hAlign_, v);
}
void MControlFont::SetAlignment(unsigned h, unsigned v) {
    // When neither axis changes, nothing is redrawn. The one-axis setters above land here with the
    // other axis unchanged.
    if (h == hAlign_ && v == vAlign_) {
        return;
    }
    hAlign_ = h;
    vAlign_ = v;
    UpdateControl(1, 0);
}

std::wstring MControlFont::GetFontFamily(const std::wstring& face) const {
    return manager_ != nullptr ? manager_->GetTempFont(face) : std::wstring();
}

FontSpec MControlFont::GetGDIFont() const {
    std::wstring face = Manager::GetFontName();
    if (face.size() > 32) {
        face.resize(32);
    }
    return {face, fontSize_, fontStyle_};
}

// A strip's frame size wins over the state-0 image. Without either of them the size is empty.
CSize MControlFont::GetImageSize() const {
    if (strip_ != nullptr) {
        return {frameWidth_, frameHeight_};
    }
    if (stateImages_[0] != nullptr) {
        return {stateImages_[0]->width, stateImages_[0]->height};
    }
    return {};
}

int MControlFont::SetStateImage(int state, const std::wstring& file) {
    if (manager_ == nullptr) {
        return 0;
    }
    ImgResInfo* info = manager_->AddImgResInfo(file, 1);
    if (info == nullptr) {
        return 0;
    }
    // The state is masked to 0..3, so state 5 writes slot 1 and can never index past the four
    // slots.
    stateImages_[state & 3] = info;
    UpdateControl(1, 0);
    return 1;
}

void MControlFont::DrawCachedLooks(
    Canvas& dc, int looks, int current,
    const std::function<void(Canvas&, int, const CRect&)>& drawLook) {
    const int w = rect_.Width();
    const int h = rect_.Height();
    if (w <= 0 || h <= 0 || looks <= 0) {
        return;
    }
    // The cache holds one w-by-h slice per look, side by side. Each slice first gets the window
    // pixels under the control, then the look is drawn on top, clipped to that slice. Example: a
    // 40x20 control with 3 looks needs a 120x20 cache. Asking for look 5 clamps to 2, which copies
    // x 80..120. The cache is rebuilt when the control is stale or when its size no longer
    // matches.
    if (!update_ || cache_.Width() != w * looks || cache_.Height() != h) {
        Surface& cache = UpdateMemDC(dc, w * looks, h);
        for (int look = 0; look < looks; ++look) {
            CopyWindowPixels(dc, cache, look * w, 0);
        }
        Canvas cacheCanvas(cache);
        for (int look = 0; look < looks; ++look) {
            const CRect slice(look * w, 0, (look + 1) * w, h);
            cacheCanvas.PushClip(slice);
            const TextBoundsScope bounds(slice);
            drawLook(cacheCanvas, look, slice);
            cacheCanvas.PopClip();
        }
    }
    const int slice = std::clamp(current, 0, looks - 1);
    dc.DrawSurface(cache_, CRect(slice * w, 0, (slice + 1) * w, h), rect_.left, rect_.top, 255,
                   true);
}

unsigned MControlFont::AlignmentFormat() const {
    // Only the low two bits of hAlign_ and bits 2..3 of vAlign_ pass through. For example, 1 and 4
    // give DT_CENTER | DT_VCENTER, always on one line with an ellipsis.
    return (hAlign_ & 3u) | (vAlign_ & 0xCu) | DT_SINGLELINE | DT_END_ELLIPSIS;
}

void MControlFont::DrawTitle(Canvas& dc, const CRect& rect, int state, unsigned format) const {
    const std::wstring title = GetControlTitle();
    if (title.empty()) {
        return;
    }
    dc.DrawText(title, rect, GetGDIFont(), textColors_[state & 3],
                format != 0 ? format : AlignmentFormat());
}

}  // namespace Tessera
