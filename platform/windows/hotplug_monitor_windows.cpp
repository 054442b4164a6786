// Hot-plug on Windows: a message-only window on a thread of its own receives WM_DEVICECHANGE
// for the HID interface class (RegisterDeviceNotificationW; the configuration manager's
// notification call is missing in Wine).

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// <dbt.h> needs <windows.h> before it.
#include <dbt.h>

#include <future>
#include <mutex>
#include <thread>

#include "platform/hotplug_monitor.h"

namespace keyloom {
namespace {

// The HID interface class (what HidD_GetHidGuid gives), spelled out so the monitor needs no
// HID library.
constexpr GUID kHidInterfaceClass = {
    0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
// One class name serves every monitor in the process; the name is registered by the first Run and
// found already registered by any later one.
constexpr wchar_t kWindowClass[] = L"KeyloomHotplugMonitor";

class WindowsHotplugMonitor final : public HotplugMonitor {
public:
    ~WindowsHotplugMonitor() override { Stop(); }

    // Returns false when a thread is already running, or when the thread could not set up its
    // window and notification. In that case the thread has already returned, so the join is brief.
    // The promise lives on this stack frame. Run touches it only up to its single set_value, and
    // window.get() waits for that call, so the frame outlives every use.
    bool Start(HotplugCallback callback) override {
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) {
            return false;
        }
        // Stored before the thread starts, so the window procedure reads a complete callback from
        // its first message.
        callback_ = std::move(callback);
        std::promise<HWND> started;
        std::future<HWND> window = started.get_future();
        thread_ = std::thread([this, &started] { Run(started); });
        window_ = window.get();
        if (window_ == nullptr) {
            thread_.join();
            return false;
        }
        return true;
    }

    // Closing the window leads to WM_DESTROY, then PostQuitMessage, which ends the GetMessageW
    // loop in Run. Run then unregisters the notification and returns, which lets the join finish.
    // The destructor also calls this, and a second call finds nothing to join.
    void Stop() override {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            return;
        }
        // The window ends its own thread's loop; once joined no callback can come.
        ::PostMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
        window_ = nullptr;
    }

private:
    // The order matters: register the class, create a message-only window carrying `this`,
    // subscribe it to HID interface events, and only then report the window. A true from Start
    // therefore means events are already subscribed. Every failure path reports nullptr before
    // returning.
    void Run(std::promise<HWND>& started) {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof(window_class);
        window_class.lpfnWndProc = &WindowProc;
        window_class.hInstance = instance;
        window_class.lpszClassName = kWindowClass;
        // A second monitor finds the class registered: that is no failure.
        if (::RegisterClassExW(&window_class) == 0 &&
            ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            started.set_value(nullptr);
            return;
        }
        // HWND_MESSAGE gives a window that is never shown and receives only messages sent to it.
        // `this` reaches WM_NCCREATE as lpCreateParams.
        const HWND window = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                              nullptr, instance, this);
        if (window == nullptr) {
            started.set_value(nullptr);
            return;
        }
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof(filter);
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = kHidInterfaceClass;
        const HDEVNOTIFY notification =
            ::RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
        if (notification == nullptr) {
            ::DestroyWindow(window);
            started.set_value(nullptr);
            return;
        }
        started.set_value(window);

        MSG message{};
        // GetMessageW gives 0 for WM_QUIT and -1 on error; the loop ends on both.
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::UnregisterDeviceNotification(notification);
    }

    // Static because Windows calls it by address. It finds the monitor through GWLP_USERDATA,
    // which is set at WM_NCCREATE. Messages that come before WM_NCCREATE see a null pointer, so
    // WM_DEVICECHANGE checks for null.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self =
            reinterpret_cast<WindowsHotplugMonitor*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
            case WM_DEVICECHANGE:
                if (self != nullptr) {
                    self->OnDeviceChange(wparam, lparam);
                }
                // TRUE grants any query the system sends through WM_DEVICECHANGE.
                return TRUE;
            case WM_CLOSE:
                ::DestroyWindow(window);
                return 0;
            case WM_DESTROY:
                ::PostQuitMessage(0);
                return 0;
            default:
                return ::DefWindowProcW(window, message, wparam, lparam);
        }
    }

    // Runs on the monitor thread, so the callback is called there too. Only completed arrivals and
    // removals pass; query and pending events are dropped. The device type and interface class are
    // checked again before the record is read as a device interface.
    void OnDeviceChange(WPARAM change, LPARAM data) const {
        if (change != DBT_DEVICEARRIVAL && change != DBT_DEVICEREMOVECOMPLETE) {
            return;
        }
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
        if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) {
            return;
        }
        const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
        if (device->dbcc_classguid != kHidInterfaceClass || !callback_) {
            return;
        }
        callback_(change == DBT_DEVICEARRIVAL ? HotplugEvent::kArrival : HotplugEvent::kRemoval,
                  InterfaceIdentityFromPath(device->dbcc_name));
    }

    // Serializes Start and Stop against each other.
    std::mutex mutex_;  // Start and Stop
    HotplugCallback callback_;
    std::thread thread_;
    // Kept only so that Stop can post WM_CLOSE to the window.
    HWND window_ = nullptr;
};

}  // namespace

std::unique_ptr<HotplugMonitor> CreateHotplugMonitor() {
    return std::make_unique<WindowsHotplugMonitor>();
}

}  // namespace keyloom
