#pragma once
// The program's link to the keyboard as the window sees it: the configured model and the
// connected state (DeviceConfig), hot-plug notifications, and the listener for the
// keyboard's action reports. Notifications from the monitor's and the listener's threads
// are posted to the UI thread; every Events member is called there.

#include <functional>
#include <memory>
#include <string>

#include "device/action_listener.h"
#include "device/device_config.h"
#include "platform/hotplug_monitor.h"

namespace keyloom {

class CDeviceManager;
class HidLibrary;
class IniFile;

class KeyboardLink {
public:
    struct Events {
        std::function<void()> arrival;  // the configured keyboard appeared: queue the arrival job
        std::function<void()> lost;     // the keyboard that was connected is gone
        std::function<void(int action_id)> action;  // the keyboard reported an action key
    };

    // `monitor` may be null (no hot-plug notifications; rescans still find the keyboard).
    KeyboardLink(CDeviceManager& devices, HidLibrary& library,
                 std::unique_ptr<HotplugMonitor> monitor, Events events);
    ~KeyboardLink();  // Stop
    KeyboardLink(const KeyboardLink&) = delete;
    KeyboardLink& operator=(const KeyboardLink&) = delete;

    // Reads the identity from `config`, scans, starts the monitor and the action listener.
    // UI thread.
    void Start(const IniFile& config);
    // Stops the monitor and the listener; no Events member is called afterwards. UI thread.
    void Stop();

    DeviceConfig& Device() { return device_; }
    bool IsConnected() const { return device_.IsConnected(); }
    bool MonitorRunning() const { return monitor_running_; }

private:
    std::unique_ptr<HotplugMonitor> monitor_;
    Events events_;
    DeviceConfig device_;
    ActionListener listener_;
    bool monitor_running_ = false;
    bool started_ = false;
};

}  // namespace keyloom
