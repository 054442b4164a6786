/*
 * Runs a skinned, frameless top-level window. Each window message first goes to the matching
 * overridable hook, then to the dialog's PaintManager, and falls to DefWindowProc unless the
 * manager handled it with a nonzero result. OnInitDialog binds the manager to the window before
 * InitUI builds the controls, and OnSize calls UISize to lay them out again. Close requests travel
 * as a posted kUserCloseMessage that turns into a posted WM_CLOSE carrying the dialog result. The
 * shadow setters only range-check values and store them in shadow_.
 */
#include "tessera/core/dialog.h"

#include "tessera/platform/platform.h"

namespace Tessera {

MDialog::MDialog() = default;

MDialog::~MDialog() {
    // Destroy the window while the dialog is whole, so its hooks still run.
    if (GetSafeHwnd() != nullptr) {
        DestroyWindow();
    }
    // This runs after the window is gone. DestroyData returns at once if OnDestroyMessage already
    // released the data.
    paintManager_.DestroyData();
}

LRESULT MDialog::OnWindowMessage(unsigned msg, WPARAM wParam, LPARAM lParam) {
    // The point is decoded for every message, but only the mouse hooks use it.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (msg) {
        case WM_CREATE:
            // No system frame: the skin draws everything.
            style_ =
                (style_ & ~(WS_CAPTION | WS_THICKFRAME)) | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | 0x8;
            OnCreate();
            break;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_SIZE:
            OnSize(static_cast<unsigned>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            break;
        case WM_PAINT:
            OnPaint();
            break;
        case WM_CLOSE:
            OnClose();
            break;
        // Returning 1 here skips both the default erase and the paint manager, because Compose
        // paints the whole background itself.
        case WM_ERASEBKGND:
            return 1;
        case WM_WINDOWPOSCHANGING:
            OnWindowPosChanging();
            break;
        case WM_WINDOWPOSCHANGED:
            OnWindowPosChanged();
            break;
        case WM_NCACTIVATE:
            OnNcActivate(static_cast<int>(wParam));
            break;
        case WM_TIMER:
            OnTimer(static_cast<unsigned>(wParam));
            break;
        case WM_MOUSEMOVE:
            OnMouseMove(wParam, point);
            break;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            break;
        case WM_MOUSEHOVER:
            OnMouseHover(wParam, point);
            break;
        case WM_MOUSEWHEEL:
            OnMouseWheel(wParam, point);
            break;
        case WM_LBUTTONDOWN:
            OnLButtonDown(wParam, point);
            break;
        case WM_LBUTTONUP:
            OnLButtonUp(wParam, point);
            break;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(wParam, point);
            break;
        case WM_RBUTTONDOWN:
            OnRButtonDown(wParam, point);
            break;
        case WM_RBUTTONUP:
            OnRButtonUp(wParam, point);
            break;
        case WM_RBUTTONDBLCLK:
            OnRButtonDblClk(wParam, point);
            break;
        case WM_KEYDOWN:
            // With a drop-down open, Escape only closes that drop-down. Neither OnModalKey nor
            // OnKeyDown sees the key.
            if (wParam == VK_ESCAPE && paintManager_.GetOpenDropDown() != nullptr) {
                paintManager_.GetOpenDropDown()->PostMessageW(WM_CLOSE);
                return 0;
            }
            // In a modal dialog OnModalKey gets the key first. A key it uses goes no further, not
            // even to the paint manager.
            if (modal_ && OnModalKey(static_cast<unsigned>(wParam))) {
                return 0;
            }
            OnKeyDown(wParam, lParam);
            break;
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(
                reinterpret_cast<MINMAXINFO*>(lParam));  // NOLINT(performance-no-int-to-ptr)
            break;
        case WM_NCPAINT:
            OnNcPaint();
            break;
        // Handled entirely here, so the paint manager never sees the close request.
        case kUserCloseMessage:
            return OnUserCloseWindow(static_cast<unsigned>(wParam), static_cast<long>(lParam));
        default:
            break;
    }
    // Every message that did not return above reaches the paint manager. A handled result of 0
    // still falls through to DefWindowProc, so only nonzero handled results replace the default.
    bool handled = false;
    const LRESULT result = paintManager_.OnWindowMessage(msg, wParam, lParam, handled);
    if (handled && result != 0) {
        return result;
    }
    return DefWindowProc(msg, wParam, lParam);
}

bool MDialog::OnModalKey(unsigned virtual_key) {
    if (escapeCloses_ && virtual_key == VK_ESCAPE) {
        DoCancel();
        return true;
    }
    return false;
}

bool MDialog::PreTranslateMessage(unsigned msg, WPARAM wParam, LPARAM lParam) {
    // The base window gets first refusal. The manager then handles Tab focus cycling and tooltip
    // mouse relaying.
    if (MWindow::PreTranslateMessage(msg, wParam, lParam)) {
        return true;
    }
    return paintManager_.PreTranslateMessage(msg, wParam, lParam);
}

int MDialog::OnInitDialog() {
    // The manager needs the window and owner before InitUI runs, so controls created there get the
    // dialog as parent and a live window to invalidate. client_ is cached for InitUI.
    paintManager_.Init(GetSafeHwnd(), this);
    GetClientRect(client_);
    InitUI(client_);
    return 1;
}

void MDialog::OnDestroyMessage(NativeWindow*) {
    // Manager data is freed before the PostNcDestroy hook runs, so the hook finds no controls
    // left.
    paintManager_.DestroyData();
    PostNcDestroy();
}

long MDialog::OnBaseMessage(unsigned id, unsigned code, unsigned wParam, long lParam) {
    return OnMessage(id, code, wParam, lParam);
}

long MDialog::OnControlUpdate(CRect rect, int invalidate, MControl* control) {
    return paintManager_.OnControlUpdate(rect, invalidate, control);
}

// The default is the left end of the bottom edge. Example: rect (10,20,110,50) with
// AIRBLADDER_CENTER gives client point (60,50), which is then converted to screen coordinates.
CPoint MDialog::GetAirBladderPoint(MControl* control, unsigned type) {
    if (control == nullptr) {
        return {};
    }
    const CRect r = control->GetRect();
    CPoint p(r.left, r.bottom);
    if (type == AIRBLADDER_CENTER) {
        p.x = (r.left + r.right) / 2;
    } else if (type == AIRBLADDER_RIGHT) {
        p.x = r.right;
    }
    ClientToScreen(p);
    return p;
}

void MDialog::OnMinimize() {
    ShowWindow(SW_MINIMIZE);
}

void MDialog::OnMaximize() {
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    // Toggles between maximized and restored.
    ShowWindow(GetSafeHwnd()->IsMaximized() ? SW_RESTORE : SW_SHOWMAXIMIZED);
}

long MDialog::OnUserCloseWindow(unsigned code, long lParam) {
    // The result code (IDOK, IDCANCEL, ...) travels on as WM_CLOSE's wParam.
    return PostMessageW(WM_CLOSE, code, lParam);
}

int MDialog::OnSize(unsigned kind, int, int) {
    // A minimized window skips the translucency setup. Layout is skipped while the client is 1
    // pixel or less in either dimension, but the whole client is invalidated in every case.
    if (kind != SIZE_MINIMIZED) {
        SetupBackTranslucent();
    }
    GetClientRect(client_);
    if (client_.Width() > 1 && client_.Height() > 1) {
        UISize(client_);
    }
    InvalidateRect(client_, 0);
    return 0;
}

void MDialog::SetupBackTranslucent() {
    NativeWindow* hwnd = GetSafeHwnd();
    if (hwnd == nullptr) {
        return;
    }
    // Window alpha wins over the colour key: the key is applied only when alpha is 255 and the key
    // is not 0xFFFFFF.
    if (windowAlpha_ != 255) {
        hwnd->SetOpacity(windowAlpha_);
    } else if (colorKey_ != 0xFFFFFF) {
        // The paint manager clears pixels of the key colour; the backend shapes the
        // window from the presented alpha.
        hwnd->SetLayered(true);
    }
}

MControl* MDialog::CreateControl(const std::wstring& className, unsigned id, CRect rect,
                                 const std::wstring& title, int visible, int enabled) {
    // Layer 1 is the control list. CreateArea below uses layer 0, whose members are drawn first,
    // are never hit-tested for hover and are never focused by Tab.
    return paintManager_.CreateControl(1, this, className, id, rect, title, visible, enabled);
}

MControl* MDialog::CreateArea(const std::wstring& className, unsigned id, CRect rect,
                              const std::wstring& title, int visible, int enabled) {
    return paintManager_.CreateControl(0, this, className, id, rect, title, visible, enabled);
}

void MDialog::SetMessage(const std::wstring& text, CRect rect, MsgLevel level) {
    // Example: a client of (0,0,800,600) gives centre 400 and box (300,540,500,598), which is 200
    // x 58.
    if (rect.IsRectEmpty()) {
        CRect client;
        GetClientRect(client);
        const int centre = (client.left + client.right) / 2;
        rect = CRect(centre - 100, client.bottom - 60, centre + 100, client.bottom - 2);
    }
    paintManager_.SetMessage(text, rect, level);
}

int MDialog::SetAirBladderMsg(const std::wstring& text, CPoint screenPoint, AIRBLADDER_TYPE) {
    // A point with either coordinate 0, for example (0, 300), is refused. Otherwise the point
    // becomes a zero-size client rectangle, which SetTooltip ignores, and the balloon type is
    // unused.
    if (screenPoint.x == 0 || screenPoint.y == 0) {
        return 0;
    }
    CPoint client = screenPoint;
    ScreenToClient(client);
    paintManager_.SetTooltip(text, CRect(client.x, client.y, client.x, client.y));
    return 1;
}

// Only the show flag is stored; the reinit argument is ignored.
int MDialog::CreateShadow(int show, bool) {
    shadow_.show = show;
    return 1;
}

int MDialog::SetSize(int size) {
    // Out-of-range values return 0 and keep the previous setting. The same rule holds for
    // sharpness, darkness and offset below.
    if (size < -35 || size > 35) {
        return 0;
    }
    shadow_.size = size;
    return 1;
}

int MDialog::SetSharpness(unsigned sharpness) {
    if (sharpness > 35) {
        return 0;
    }
    shadow_.sharpness = sharpness;
    return 1;
}

int MDialog::SetDarkness(unsigned darkness) {
    if (darkness > 255) {
        return 0;
    }
    shadow_.darkness = darkness;
    return 1;
}

int MDialog::SetPosition(int x, int y) {
    if (x < -35 || x > 35 || y < -35 || y > 35) {
        return 0;
    }
    shadow_.offset = {x, y};
    return 1;
}

int MDialog::SetShadowColor(COLORREF color) {
    shadow_.color = color;
    return 1;
}

int MDialog::SetShadowShow(int show) {
    shadow_.show = show;
    return 1;
}

}  // namespace Tessera
