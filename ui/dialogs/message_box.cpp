/*
 * Builds the skinned modal message box and the function every caller uses to show it.
 * ShowMessageBox first asks the installed hook, if any. Otherwise it sizes the box with
 * MessageBoxSize against the owner's work area, creates a CUIMessageBox and runs it modally.
 * InitUI lays out the caption, the message and whatever buttons the style asks for. Clicks and
 * keys end the modal loop through DoOK or DoCancel, which ShowMessageBox turns into 1, 2 or 0. A
 * MessageBoxCloser handed in points at the box only while ShowModal runs.
 */
#include "ui/dialogs/message_box.h"

#include <algorithm>

#include "localization/load_text.h"
#include "tessera/controls/button.h"
#include "tessera/controls/text.h"
#include "tessera/core/manager.h"
#include "tessera/platform/canvas.h"
#include "tessera/platform/fonts.h"
#include "tessera/platform/platform.h"
#include "ui/control_helpers.h"

namespace keyloom {
namespace {

constexpr unsigned kCaptionId = 31;
constexpr unsigned kMessageId = 32;
constexpr unsigned kFirstButtonId = 33;
constexpr unsigned kSecondButtonId = 34;
// The smallest box; a longer message makes it wider up to kWidestBox, then taller.
constexpr int kBoxWidth = 380;
constexpr int kBoxHeight = 200;
constexpr int kWidestBox = 600;
constexpr int kSideMargin = 20;
constexpr int kCaptionSize = 20;
// Above the message: caption and gap; below it: the buttons and the bottom margin.
constexpr int kMessageTop = 80;
constexpr int kBelowMessage = 70;
constexpr int kScreenMargin = 20;

// Function-local static, empty until SetMessageBoxHook sets it, so by default real windows open.
MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

// SetAllStateImages skips a null button; `text` is a LoadText id.
void MakeButton(Tessera::MDialog& box, unsigned id, Tessera::CRect rect, int text) {
    auto* button = MakeControl<Tessera::MControlFont>(box, L"MButton", id, rect, LoadText(text));
    SetAllStateImages(button, L"btn_button.png");
}

}  // namespace

void CUIMessageBox::InitUI(Tessera::CRect client) {
    SetLayeredWindow(1);
    const int w = client.Width();
    const int h = client.Height();
    // The caption spans the top band, 20 pixels in from each side.
    if (auto* caption = MakeControl<Tessera::MText>(*this, L"MText", kCaptionId,
                                                    {20, 10, w - 20, 40}, caption_)) {
        caption->SetFont(L"", kCaptionSize, Tessera::kFontStyleRegular);
        caption->SetAlignment(1);
    }
    // The message fills the space from y 80 down to 70 pixels above the bottom; the max keeps the
    // rect from turning over in a short box. At h = 200 it spans 80 to 130.
    if (auto* message = MakeControl<Tessera::MText>(
            *this, L"MText", kMessageId,
            {kSideMargin, kMessageTop, w - kSideMargin, std::max(h - kBelowMessage, kMessageTop)},
            message_)) {
        message->SetAlignment(1, 4);
        message->EnableMultiLine(1);
    }
    // Style 0 gets one centred button, and style 4 two 167-wide buttons 20 pixels apart around the
    // centre. Any other style gets none and closes only by key or through a MessageBoxCloser.
    if (style_ == 0) {
        const int left = (w - 167) / 2;
        MakeButton(*this, kFirstButtonId, {left, h - 60, left + 167, h - 24}, 9);
    } else if (style_ == 4) {
        MakeButton(*this, kFirstButtonId, {w / 2 - 177, h - 60, w / 2 - 10, h - 24}, 10);
        MakeButton(*this, kSecondButtonId, {w / 2 + 10, h - 60, w / 2 + 177, h - 24}, 11);
    }
}

int CUIMessageBox::OnInitDialog() {
    const int result = MDialog::OnInitDialog();
    // Raised above other windows once the base initialisation has run.
    BringToTop();
    return result;
}

long CUIMessageBox::OnMessage(unsigned id, unsigned code, unsigned, long) {
    if (code != Tessera::NOTIFY_CLICK) {
        return 0;
    }
    if (id == kFirstButtonId) {
        DoOK();
        return 1;
    }
    if (id == kSecondButtonId) {
        DoCancel();
        return 1;
    }
    return 0;
}

bool CUIMessageBox::OnModalKey(unsigned virtual_key) {
    // Escape means OK in style 0, which has no No button; in every other style it means No.
    if (virtual_key == Tessera::VK_RETURN || (virtual_key == Tessera::VK_ESCAPE && style_ == 0)) {
        DoOK();
        return true;
    }
    if (virtual_key == Tessera::VK_ESCAPE) {
        DoCancel();
        return true;
    }
    return false;
}

bool MessageBoxCloser::Close() {
    if (box_ == nullptr) {
        return false;
    }
    // Posted, so the box closes from its own modal loop. The pointer is dropped at once, so a
    // second Close returns false.
    box_->PostMessageW(Tessera::kUserCloseMessage, 0, 0);
    box_ = nullptr;
    return true;
}

Tessera::CSize MessageBoxSize(const std::wstring& message, const std::wstring& caption,
                              const Tessera::CRect& workArea) {
    const std::wstring face = Tessera::Manager::GetFontName();
    const Tessera::FontSpec messageFont{face, Tessera::Manager::GetFontWidth(),
                                        Tessera::kFontStyleRegular};
    const Tessera::FontSpec captionFont{face, kCaptionSize, Tessera::kFontStyleRegular};
    // At least 380 even on a narrow work area; otherwise at most 600, or the work area less 20
    // pixels on each side.
    const int widest =
        std::max(kBoxWidth, std::min(kWidestBox, workArea.Width() - 2 * kScreenMargin));
    // The longest line unwrapped and the caption decide the width.
    const int wanted = std::max(Tessera::Canvas::MeasureText(message, messageFont).cx,
                                Tessera::Canvas::MeasureText(caption, captionFont).cx) +
                       2 * kSideMargin + 2;
    // Example: a 500-pixel message with a 100-pixel caption wants 542, which a wide screen allows;
    // a 300-pixel message wants 342, which is raised to 380.
    const int width = std::clamp(wanted, kBoxWidth, widest);
    // The height is measured with wrapping at the width the message will actually get.
    const int textHeight =
        Tessera::Canvas::MeasureText(message, messageFont, width - 2 * kSideMargin).cy;
    const int tallest = std::max(kBoxHeight, workArea.Height() - 2 * kScreenMargin);
    // A 20-pixel-high message gives 170, raised to 200; the work area height less 40 caps the
    // result, but never below 200.
    const int height = std::clamp(kMessageTop + textHeight + kBelowMessage, kBoxHeight, tallest);
    return {width, height};
}

int ShowMessageBox(Tessera::MWindow* owner, const std::wstring& message,
                   const std::wstring& caption, int style, MessageBoxCloser* closer) {
    // With a hook set, no window is created and the closer is never tied to a box.
    if (Hook()) {
        return Hook()(message, caption, style);
    }
    // Without an owner, a rect at the screen origin picks the work area.
    Tessera::CRect near(0, 0, kBoxWidth, kBoxHeight);
    if (owner != nullptr) {
        owner->GetWindowRect(near);
    }
    const Tessera::CSize size =
        MessageBoxSize(message, caption, Tessera::CurrentPlatform().GetWorkArea(near));
    // The box lives in this stack frame; the closer holds its address only during ShowModal and is
    // cleared before the box is destroyed.
    CUIMessageBox box(message, caption, style);
    box.SetBackMode(Tessera::BACKMODE_FRAME, 30);
    box.LoadBKImage(L"bkg.png");
    if (box.Create(owner != nullptr ? owner->GetSafeHwnd() : nullptr, L"MessageBox",
                   Tessera::WS_POPUP | Tessera::WS_VISIBLE | Tessera::WS_CLIPCHILDREN |
                       Tessera::WS_CLIPSIBLINGS,
                   Tessera::WS_EX_TOOLWINDOW, Tessera::CRect(0, 0, size.cx, size.cy)) == nullptr) {
        // A failed creation counts as closed otherwise.
        return 0;
    }
    box.CenterWindow(owner);
    if (closer != nullptr) {
        closer->box_ = &box;
    }
    const unsigned result = box.ShowModal(Tessera::SW_SHOWNORMAL);
    if (closer != nullptr) {
        closer->box_ = nullptr;
    }
    if (result == Tessera::IDOK) {
        return 1;
    }
    if (result == Tessera::IDCANCEL) {
        return 2;
    }
    return 0;
}

void SetMessageBoxHook(MessageBoxHook hook) {
    Hook() = std::move(hook);
}

}  // namespace keyloom
