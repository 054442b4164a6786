#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/windows/running_window.h"

namespace keyloom {
namespace {

struct Search {
    const wchar_t* marker;
    HWND found;
};

BOOL CALLBACK FindMarked(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    if (::GetPropW(window, search->marker) != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

bool BringRunningWindowForward(const std::wstring& marker) {
    Search search{marker.c_str(), nullptr};
    // EnumWindows walks the top-level windows in Z order; it reports failure when the
    // callback stops it, so the answer is in `found`.
    ::EnumWindows(&FindMarked, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return false;
    }
    const HWND window = search.found;
    ::ShowWindow(window, ::IsIconic(window) ? SW_RESTORE : SW_SHOWNORMAL);
    ::UpdateWindow(window);
    ::BringWindowToTop(window);
    // Windows may refuse the foreground to a process the user is not using; the window then
    // flashes in the task bar instead, which is all a second start can ask for.
    ::SetForegroundWindow(window);
    return true;
}

}  // namespace keyloom
