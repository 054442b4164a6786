// The second start's search for the first instance's window by its marker property.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/windows/running_window.h"

namespace keyloom {
namespace {

// The property name the search looks for, unique to the test so that no real instance's window can
// match.
constexpr wchar_t kMarker[] = L"Keyloom test window marker";

TEST(RunningWindow, AMinimisedMarkedWindowIsRestoredAndShown) {
    EXPECT_FALSE(BringRunningWindowForward(kMarker)) << "no window carries the marker yet";

    // The predefined STATIC class needs no registration of its own.
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"first instance", WS_OVERLAPPEDWINDOW, 0,
                                          0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        GTEST_SKIP() << "no window can be made here (error " << ::GetLastError() << ")";
    }
    ::ShowWindow(window, SW_SHOWMINNOACTIVE);
    // The search keys on the property's name, so any handle value works here.
    ASSERT_TRUE(::SetPropW(window, kMarker, reinterpret_cast<HANDLE>(1)));

    EXPECT_TRUE(BringRunningWindowForward(kMarker));
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_FALSE(::IsIconic(window));

    ::RemovePropW(window, kMarker);
    ::DestroyWindow(window);
    // With the property removed and the window gone, the search again finds nothing and returns
    // false.
    EXPECT_FALSE(BringRunningWindowForward(kMarker));
}

}  // namespace
}  // namespace keyloom
