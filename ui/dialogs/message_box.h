#pragma once
// The program's one message box: a skinned modal window with "OK" (style 0) or "Yes" and "No"
// (style 4) over its owner. Every message the program shows goes through ShowMessageBox.

#include <functional>
#include <string>

#include "tessera/core/dialog.h"

namespace keyloom {

class CUIMessageBox final : public Tessera::MDialog {
public:
    CUIMessageBox(std::wstring message, std::wstring caption, int style)
        : message_(std::move(message)), caption_(std::move(caption)), style_(style) {}

    void InitUI(Tessera::CRect client) override;
    int OnInitDialog() override;
    long OnMessage(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    // Enter answers OK or Yes; Escape answers OK or No.
    bool OnModalKey(unsigned virtual_key) override;

private:
    std::wstring message_;
    std::wstring caption_;
    int style_;
};

// Closes a box from outside while it is shown, for a question that has answered itself (the
// keyboard came back while the box asks for it). UI thread only.
class MessageBoxCloser {
public:
    // True when a box was shown: it closes as if closed otherwise (ShowMessageBox returns 0).
    bool Close();
    bool IsShown() const { return box_ != nullptr; }

private:
    friend int ShowMessageBox(Tessera::MWindow*, const std::wstring&, const std::wstring&, int,
                              MessageBoxCloser*);
    Tessera::MDialog* box_ = nullptr;
};

// The box's size for a message: 380 x 200 when it fits, wider and then taller to show it
// whole, never larger than the work area allows.
Tessera::CSize MessageBoxSize(const std::wstring& message, const std::wstring& caption,
                              const Tessera::CRect& workArea);

// Shows the box modally over `owner` (may be null) and returns 1 for "OK" or "Yes", 2 for "No",
// 0 when it was closed otherwise. `closer` (may be null) can close it while it is shown.
// UI thread only.
int ShowMessageBox(Tessera::MWindow* owner, const std::wstring& message,
                   const std::wstring& caption, int style, MessageBoxCloser* closer = nullptr);

// Replaces the box for tests and scripted runs: while set, ShowMessageBox asks `answer`
// instead of opening a window. An empty function restores the real box.
using MessageBoxHook =
    std::function<int(const std::wstring& message, const std::wstring& caption, int style)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace keyloom
