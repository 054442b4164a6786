// The Windows monitor's window, fed the device notifications the system would send it.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// <dbt.h> needs <windows.h> before it.
#include <dbt.h>
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/hotplug_monitor.h"

namespace keyloom {
namespace {

// The interface class whose notifications the test expects to reach the callback; the test path
// below ends with the same value in text form.
constexpr GUID kHidClass = {
    0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
// A second class, sent once as an arrival; the callback must not see it, since exactly two events
// are expected afterwards.
constexpr GUID kOtherClass = {
    0xa5dcbf10, 0x6530, 0x11d2, {0x90, 0x1f, 0x00, 0xc0, 0x4f, 0xb9, 0x51, 0xed}};

// Sends the monitor's window what the system sends on arrival or removal of an interface.
void Notify(HWND window, WPARAM change, const GUID& interface_class, const std::wstring& path) {
    // dbcc_name is the struct's trailing array, so the buffer holds the header plus the path and
    // its terminating null; a 10-character path adds 11 wide characters, 22 bytes on Windows.
    std::vector<std::uint8_t> storage(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) +
                                      (path.size() + 1) * sizeof(wchar_t));
    auto* device = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
    // dbcc_size gives the receiver the whole buffer length, name included, as the system's own
    // notifications do.
    device->dbcc_size = static_cast<DWORD>(storage.size());
    device->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    device->dbcc_classguid = interface_class;
    // The terminating null is copied too, so the window can read dbcc_name as a null-terminated
    // string.
    std::memcpy(device->dbcc_name, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    ::SendMessageW(window, WM_DEVICECHANGE, change, reinterpret_cast<LPARAM>(device));
}

TEST(WindowsHotplugMonitor, HidArrivalsAndRemovalsReachTheCallbackWithTheirIdentity) {
    std::mutex mutex;
    std::vector<std::pair<HotplugEvent, std::wstring>> events;
    auto monitor = CreateHotplugMonitor();
    // The callback can run on the monitor's own thread, so every access to events goes through the
    // mutex.
    const bool started = monitor->Start([&](HotplugEvent event, const std::wstring& identity) {
        std::lock_guard lock(mutex);
        events.emplace_back(event, identity);
    });
    if (!started) {
        GTEST_SKIP() << "no message-only window or device notification here";
    }
    // The monitor's message-only window is found by its class name; messages sent to it go
    // straight into the monitor's window procedure.
    const HWND window = ::FindWindowExW(HWND_MESSAGE, nullptr, L"KeyloomHotplugMonitor", nullptr);
    ASSERT_NE(window, nullptr);

    const std::wstring path =
        LR"(\\?\HID#VID_3412&PID_7A21&MI_02#7&1a&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    // SendMessageW returns only after the window procedure has handled the message, so every
    // notification has been processed before Stop is called.
    Notify(window, DBT_DEVICEARRIVAL, kHidClass, path);
    Notify(window, DBT_DEVICEARRIVAL, kOtherClass, LR"(\\?\USB#VID_3412&PID_7A21)");
    // A removal query is not an event: only the arrival and the completed removal of the HID path
    // are expected.
    Notify(window, DBT_DEVICEQUERYREMOVE, kHidClass, path);
    Notify(window, DBT_DEVICEREMOVECOMPLETE, kHidClass, path);
    monitor->Stop();
    // A second Stop on a stopped monitor must do nothing harmful.
    monitor->Stop();

    std::lock_guard lock(mutex);
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].first, HotplugEvent::kArrival);
    EXPECT_EQ(events[1].first, HotplugEvent::kRemoval);
    EXPECT_EQ(events[0].second, InterfaceIdentityFromPath(path));
    // The identity carries vendor 0x3412, product 0x7A21 and interface 2, as in
    // VID_3412&PID_7A21&MI_02 in the path.
    EXPECT_NE(events[0].second.find(MakeInterfaceIdentity(0x3412, 0x7A21, 2)), std::wstring::npos);
}

TEST(WindowsHotplugMonitor, StartsAgainAfterStop) {
    auto monitor = CreateHotplugMonitor();
    for (int round = 0; round < 3; ++round) {
        if (!monitor->Start([](HotplugEvent, const std::wstring&) {})) {
            GTEST_SKIP() << "no message-only window or device notification here";
        }
        // Start on a running monitor returns false.
        EXPECT_FALSE(monitor->Start([](HotplugEvent, const std::wstring&) {}))
            << "a running monitor is not started twice";
        monitor->Stop();
        // Stop destroys the message-only window, which is what lets the next round's Start create
        // it again.
        EXPECT_EQ(::FindWindowExW(HWND_MESSAGE, nullptr, L"KeyloomHotplugMonitor", nullptr),
                  nullptr);
    }
}

}  // namespace
}  // namespace keyloom
