/*
 * Implements a keyboard map in which each key is a KEY_INFO holding a code (value), a rectangle
 * relative to the control's top-left, a check flag, a current and a base colour, and tip strings.
 * Mouse handlers hit-test the key rectangles in list order, keep hover_ and current_ as positions
 * in keys_, and send NOTIFY_DOWN, NOTIFY_CLICK or NOTIFY_RCLICK with that position and the key's
 * code. With frameSelect_ on, a drag marks out a rectangle; in rgbMode_ every key it touches is
 * checked. DrawControl caches the keyboard image and the key outlines in cache_, then draws the
 * dotted frame on top on each call. The key tooltip is a separate CKeyboardTips window, created on
 * first hover.
 */
#include "tessera/keyboard/keyboard_ctrl.h"

#include <algorithm>
#include <cstdlib>

#include "tessera/core/image_cache.h"
#include "tessera/core/paint_manager.h"
#include "tessera/keyboard/light_mode_presets.h"

namespace Tessera {

namespace {
// Sent as wParam when the point hits no key.
constexpr unsigned kNoKey = static_cast<unsigned>(-1);

// The rectangle does not depend on drag direction: (50,80) and (20,10) give (20,10)-(50,80).
CRect NormalizedRect(CPoint a, CPoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
}  // namespace

KeyboardCtrl::KeyboardCtrl(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MPanel(parent, id, rect, L"", visible, enabled) {
    SetFont(L"Arail", 10, kFontStyleRegular);
}

KeyboardCtrl::~KeyboardCtrl() {
    tips_.reset();
}

// ---- keys ----

int KeyboardCtrl::AddKeyItem(const std::wstring& name, const std::wstring& desc,
                             unsigned long value, CRect rect) {
    auto key = std::make_unique<KEY_INFO>();
    key->value = static_cast<std::uint32_t>(value);
    key->name = name;
    key->desc = desc;
    key->rect = rect;
    // The offset is applied once, when the key is added, so a later change to keyOffsetX_ or
    // keyOffsetY_ does not move existing keys. Hit tests add rect_.left and rect_.top.
    key->rect.OffsetRect(keyOffsetX_, keyOffsetY_);
    // The returned position is the index used by hover_ and current_ and carried in the
    // notifications.
    const int position = static_cast<int>(keys_.size());
    key->index = position;
    keys_.push_back(std::move(key));
    ++nextId_;
    return position;
}

void KeyboardCtrl::ClearItem() {
    keys_.clear();
    nextId_ = 0;
    // Positions into the old list mean nothing now.
    hover_ = -1;
    current_ = -1;
    HideTip();
}

std::vector<KEY_INFO*> KeyboardCtrl::GetKeyItems() {
    std::vector<KEY_INFO*> items;
    items.reserve(keys_.size());
    for (auto& key : keys_) {
        items.push_back(key.get());
    }
    return items;
}

KEY_INFO* KeyboardCtrl::FindKey(unsigned long value) {
    for (auto& key : keys_) {
        // With duplicate codes, the first key wins, so every setter that works by value reaches
        // only that key.
        if (key->value == value) {
            return key.get();
        }
    }
    return nullptr;
}

KEY_INFO* KeyboardCtrl::KeyAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(keys_.size())) {
        return nullptr;
    }
    return keys_[static_cast<std::size_t>(index)].get();
}

int KeyboardCtrl::KeyAt(CPoint point) const {
    // Where key rectangles overlap, the earlier key in the list wins.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        CRect r = keys_[i]->rect;
        r.OffsetRect(rect_.left, rect_.top);
        if (r.PtInRect(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- settings ----

void KeyboardCtrl::SetKeyboardImage(const std::wstring& file) {
    image_.reset();
    // A new image clears every check and current_. If loading fails, DrawControl draws only the
    // outlines.
    image_ = LoadImageFromFile(SkinPath(file));
    ResetAllItemCheck(0);
}

// ---- per key ----

void KeyboardCtrl::SetKeyCheck(unsigned long value, int check) {
    if (KEY_INFO* key = FindKey(value)) {
        key->check = check;
    }
}

void KeyboardCtrl::SetKeyColor(unsigned long value, COLORREF color) {
    if (KEY_INFO* key = FindKey(value)) {
        key->color = color;
        // baseColor is kept so that a left click outside rgb mode can switch the colour back on.
        key->baseColor = color;
    }
}

void KeyboardCtrl::SetKeyDesc(unsigned long value, const std::wstring& text) {
    if (KEY_INFO* key = FindKey(value)) {
        // Empty text restores the key's name.
        key->desc = text.empty() ? key->name : text;
    }
}

void KeyboardCtrl::SetTipKey(unsigned long value, const std::wstring& text,
                             const std::wstring& second) {
    if (KEY_INFO* key = FindKey(value)) {
        key->desc = text.empty() ? key->name : text;
        key->tip2 = second;
    }
}

// ---- all keys ----

void KeyboardCtrl::SetAllSelectColor(COLORREF color) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        // Colours the current key and every checked key.
        if (static_cast<int>(i) == current_ || keys_[i]->check) {
            keys_[i]->color = color;
        }
    }
    RequestRepaint();
}

void KeyboardCtrl::ResetAllItemCheck(int check) {
    for (auto& key : keys_) {
        key->check = check;
    }
    current_ = -1;
    RequestRepaint();
}

void KeyboardCtrl::ResetAllItemColor() {
    for (auto& key : keys_) {
        // Colour 0 means no colour, and the outline code skips such keys. baseColor is untouched.
        key->color = 0;
    }
    RequestRepaint();
}

void KeyboardCtrl::ResetTipKey() {
    current_ = -1;
    for (auto& key : keys_) {
        key->check = 0;
        key->tip.clear();
        key->tip2.clear();
        key->desc = key->name;
    }
    RequestRepaint();
}

int KeyboardCtrl::GetCheckItemCount() {
    return static_cast<int>(
        std::count_if(keys_.begin(), keys_.end(), [](const auto& key) { return key->check; }));
}

void KeyboardCtrl::SetLightModeColor(int rainbow, COLORREF color) {
    // In rgb mode, rainbow 0 paints every key one colour. Otherwise the preset rows go through
    // SetKeyColor, so codes absent from the keyboard are skipped and keys not in any row keep
    // their colour.
    if (rgbMode_ && rainbow == 0) {
        for (auto& key : keys_) {
            key->color = color;
            key->baseColor = color;
        }
    } else {
        for (const PresetColorRow& row : rgbMode_ ? RainbowRows() : SingleColorRows()) {
            for (unsigned code : row.codes) {
                SetKeyColor(code, row.color);
            }
        }
    }
    RequestRepaint();
}

void KeyboardCtrl::SetDownPoint(CPoint) {
    // The point is ignored; only the frame state is cleared.
    ClearFrame();
}

void KeyboardCtrl::RequestRepaint() {
    UpdateControl(1, 0);
}

// ---- frame selection ----

void KeyboardCtrl::ClearFrame() {
    // frameArmed_ means a press inside the control. frameSelecting_ is set once a held-button move
    // goes beyond kFrameStep.
    frameSelecting_ = 0;
    frameArmed_ = false;
    frameOrigin_ = {};
    frameCorner_ = {};
}

// Returns true only when a drag really took place, so the caller repaints to remove the dotted
// frame.
bool KeyboardCtrl::EndFrame() {
    if (!frameSelecting_) {
        return false;
    }
    ClearFrame();
    return true;
}

void KeyboardCtrl::UpdateFrameSelection() {
    if (!rgbMode_) {
        return;
    }
    CRect selection = NormalizedRect(frameOrigin_, frameCorner_);
    // A drag narrower or shorter than kFrameMinimum selects nothing, and every key ends up
    // unchecked.
    if (selection.Width() < kFrameMinimum || selection.Height() < kFrameMinimum) {
        selection = {};
    }
    for (auto& key : keys_) {
        CRect r = key->rect;
        r.OffsetRect(rect_.left, rect_.top);
        // The check is replaced, not added. Keys the rectangle leaves are unchecked again,
        // including keys checked earlier with Ctrl held.
        key->check = r.Intersects(selection) ? 1 : 0;
    }
}

// ---- tips ----

void KeyboardCtrl::ShowTip(int index) {
    if (!tipsEnabled_ || manager_ == nullptr || manager_->GetPaintWnd() == nullptr) {
        return;
    }
    const KEY_INFO* key = KeyAtIndex(index);
    if (key == nullptr) {
        return;
    }
    NativeWindow* owner = manager_->GetPaintWnd();
    // Created on first use, bound to the manager's window, and kept until the control is
    // destroyed.
    if (!tips_) {
        tips_ = std::make_unique<CKeyboardTips>();
        tips_->CreateTipWindow(owner);
        tips_->LoadBKImage(L"img_tip_bk.png");
    }
    CRect r = key->rect;
    r.OffsetRect(rect_.left, rect_.top);
    // The tip is anchored at the top centre of the key, in screen coordinates.
    const CPoint anchor = owner->ClientToScreen(CPoint((r.left + r.right) / 2, r.top));
    if (!key->tip.empty() || !key->tip2.empty()) {
        tips_->SetAirBladderMsg(key->name, key->tip, key->tip2, anchor);
    } else {
        // A key with no tip text shows its name, with the literal "Keyboard" as the middle line.
        tips_->SetAirBladderMsg(key->name, L"Keyboard", key->name, anchor);
    }
    if (!tips_->IsWindowVisible()) {
        tips_->ShowWindow(SW_SHOW);
    }
}

void KeyboardCtrl::HideTip() {
    if (tips_ && tips_->IsWindowVisible()) {
        tips_->ShowWindow(SW_HIDE);
    }
}

// ---- mouse ----

int KeyboardCtrl::PointKey(CPoint point, std::uint32_t& code) {
    // Sets hover_ and current_ together. A miss sets both to -1 and the code to 0.
    const int index = KeyAt(point);
    hover_ = index;
    current_ = index;
    const KEY_INFO* key = KeyAtIndex(index);
    code = key != nullptr ? key->value : 0;
    return index;
}

int KeyboardCtrl::OnControlMouseMove(unsigned flags, CPoint point) {
    if (!enabled_) {
        return 0;
    }
    const bool inside = rect_.PtInRect(point);
    // A frame drag needs frameSelect_, a press that armed it, a held button and a point inside the
    // control. Moves within kFrameStep of the last corner on both axes are ignored.
    if (frameSelect_ && frameArmed_ && (flags & (MK_LBUTTON | MK_RBUTTON)) != 0 && inside) {
        if (std::abs(point.x - frameCorner_.x) <= kFrameStep &&
            std::abs(point.y - frameCorner_.y) <= kFrameStep) {
            return 1;
        }
        frameCorner_ = point;
        frameSelecting_ = 1;
        UpdateFrameSelection();
        UpdateControl(1, 0);
        return 1;
    }
    const int before = hover_;
    int found = -1;
    if (inside) {
        // Staying on the same key only refreshes the tip, without a repaint.
        if (const KEY_INFO* key = KeyAtIndex(before)) {
            CRect r = key->rect;
            r.OffsetRect(rect_.left, rect_.top);
            if (r.PtInRect(point)) {
                ShowTip(before);
                return 1;
            }
        }
        found = KeyAt(point);
    }
    hover_ = found;
    if (found < 0) {
        HideTip();
    } else {
        ShowTip(found);
    }
    // A repaint happens only when the hovered key changes.
    if (before != found) {
        UpdateControl(1, 0);
    }
    return inside ? 1 : 0;
}

int KeyboardCtrl::OnControlLButtonDown(unsigned flags, CPoint point) {
    if (!enabled_) {
        return 0;
    }
    // Clears a frame still marked as dragging, for example one whose button was released outside
    // the control.
    if (EndFrame()) {
        UpdateControl(1, 0);
    }
    // Without Ctrl, a left press in frame-select mode clears all checks and current_, even when
    // the press lands outside the control.
    if (frameSelect_ && (flags & MK_CONTROL) == 0) {
        ResetAllItemCheck(0);
    }
    if (!rect_.PtInRect(point)) {
        ClearFrame();
        return 0;
    }
    // Origin and corner both start at the press, so the first move is measured from here.
    frameOrigin_ = frameCorner_ = point;
    frameArmed_ = true;
    const int before = current_;
    std::uint32_t code = 0;
    const int index = PointKey(point, code);
    bool toggled = false;
    if (index >= 0) {
        currentValue_ = static_cast<int>(code);
        if (!rgbMode_) {
            if (KEY_INFO* key = KeyAtIndex(index)) {
                // Outside rgb mode a click toggles the key between colour 0 and baseColor: red
                // becomes 0, and the next click makes it red again.
                key->color = key->color != 0 ? 0 : key->baseColor;
                toggled = true;
            }
        }
    }
    if (before != index || toggled) {
        UpdateControl(1, 0);
    }
    // The notification is sent even on a miss, with kNoKey and code 0.
    SendMessageW(NOTIFY_DOWN, index < 0 ? kNoKey : static_cast<unsigned>(index),
                 static_cast<long>(code));
    return 1;
}

int KeyboardCtrl::OnControlLButtonUp(unsigned, CPoint point) {
    if (!enabled_) {
        return 0;
    }
    if (EndFrame()) {
        UpdateControl(1, 0);
    }
    // Disarmed before the bounds test, so a release outside also keeps later moves from starting a
    // frame.
    frameArmed_ = false;
    if (!rect_.PtInRect(point)) {
        return 0;
    }
    const int before = current_;
    std::uint32_t code = 0;
    const int index = PointKey(point, code);
    currentValue_ = static_cast<int>(code);
    if (before != index) {
        UpdateControl(1, 0);
    }
    SendMessageW(NOTIFY_CLICK, index < 0 ? kNoKey : static_cast<unsigned>(index),
                 static_cast<long>(code));
    return 1;
}

int KeyboardCtrl::OnControlRButtonDown(unsigned, CPoint point) {
    if (!enabled_ || !frameSelect_) {
        return 0;
    }
    if (rect_.PtInRect(point)) {
        frameOrigin_ = frameCorner_ = point;
        frameArmed_ = true;
    } else {
        ClearFrame();
    }
    return 1;
}

int KeyboardCtrl::OnControlRButtonUp(unsigned, CPoint point) {
    if (!enabled_) {
        return 0;
    }
    // The end of a right-button drag reports NOTIFY_FRAMEDONE instead of a right click, and the
    // checks stay as the drag left them.
    if (frameSelecting_) {
        ClearFrame();
        UpdateControl(1, 0);
        SendMessageW(NOTIFY_FRAMEDONE, 0, 0);
        return 1;
    }
    frameArmed_ = false;
    if (!rect_.PtInRect(point)) {
        return 0;
    }
    std::uint32_t code = 0;
    const int index = PointKey(point, code);
    UpdateControl(1, 0);
    SendMessageW(NOTIFY_RCLICK, index < 0 ? kNoKey : static_cast<unsigned>(index),
                 static_cast<long>(code));
    return 1;
}

// ---- drawing ----

void KeyboardCtrl::DrawOutlines(Canvas& dc) {
    // The picture type draws no outlines at all.
    if (type_ == KEYBOARD_TYPE_PICTURE) {
        return;
    }
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const KEY_INFO& key = *keys_[i];
        const bool marked =
            static_cast<int>(i) == hover_ || static_cast<int>(i) == current_ || key.check != 0;
        auto outline = [&](ARGB color) {
            dc.DrawRoundRect(key.rect, kOutlineRadius, color, kOutlineWidth, false, 0);
        };
        switch (type_) {
            case KEYBOARD_TYPE_KEY:
                if (marked || !key.tip2.empty()) {
                    outline(kHighlightColor);
                }
                break;
            case KEYBOARD_TYPE_LIGHT:
                // A coloured key is outlined in its own colour. When it is also marked, the same
                // outline is drawn again; a marked key without colour gets the highlight.
                if (key.color != 0) {
                    outline(ColorRefToArgb(key.color));
                }
                if (marked) {
                    outline(key.color != 0 ? ColorRefToArgb(key.color) : kHighlightColor);
                }
                break;
            case KEYBOARD_TYPE_MUSIC:
                if (key.color != 0) {
                    outline(ColorRefToArgb(key.color));
                }
                break;
            default:
                break;
        }
    }
}

void KeyboardCtrl::DrawControl(Canvas& dc, CRect) {
    const int w = rect_.Width();
    const int h = rect_.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    if (!update_ || cache_.Width() != w || cache_.Height() != h) {
        Surface& cache = UpdateMemDC(dc, w, h);
        CopyWindowPixels(dc, cache, 0, 0);
        const bool known = type_ == KEYBOARD_TYPE_KEY || type_ == KEYBOARD_TYPE_LIGHT ||
                           type_ == KEYBOARD_TYPE_MUSIC || type_ == KEYBOARD_TYPE_PICTURE;
        if (known) {
            Canvas c(cache);
            if (image_ != nullptr) {
                if (type_ == KEYBOARD_TYPE_PICTURE) {
                    // A picture is drawn at its natural size, cropped to the control; other types
                    // stretch the image over the whole control.
                    const CRect part(0, 0, std::min(image_->Width(), w),
                                     std::min(image_->Height(), h));
                    c.DrawImage(*image_, part, part);
                } else {
                    c.DrawImage(*image_, CRect(0, 0, w, h),
                                CRect(0, 0, image_->Width(), image_->Height()));
                }
            }
            DrawOutlines(c);
            c.Flush();
        }
    }
    dc.DrawSurface(cache_, cache_.Bounds(), rect_.left, rect_.top, 255, true);
    // The frame is drawn after the cache is blitted, so it is never cached and is redrawn on every
    // paint during the drag.
    if (frameSelecting_) {
        // Dotted outline: two pixels on, two off.
        const CRect f = NormalizedRect(frameOrigin_, frameCorner_);
        // Each dash is clipped to the edge: from left 10 to right 15, the dashes cover pixels
        // 10-11 and 14-15.
        for (int x = f.left; x <= f.right; x += 4) {
            const int end = std::min(x + 2, f.right + 1);
            dc.FillRect(CRect(x, f.top, end, f.top + 1), kFrameColor);
            dc.FillRect(CRect(x, f.bottom, end, f.bottom + 1), kFrameColor);
        }
        for (int y = f.top; y <= f.bottom; y += 4) {
            const int end = std::min(y + 2, f.bottom + 1);
            dc.FillRect(CRect(f.left, y, f.left + 1, end), kFrameColor);
            dc.FillRect(CRect(f.right, y, f.right + 1, end), kFrameColor);
        }
    }
}

}  // namespace Tessera
