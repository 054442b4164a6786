/*
 * Wires the device configuration, the hot-plug monitor and the action listener into one object
 * owned by the window. Monitor and listener callbacks arrive on their own threads and are
 * re-posted to the UI thread. There each is dropped unless `started_` is still set, so no Events
 * member fires before Start, and Stop silences tasks already queued.
 */
#include "app/keyboard_link.h"

#include "device/device_manager.h"
#include "platform/ini_file.h"
#include "tessera/platform/platform.h"

namespace keyloom {
namespace {

void PostToUi(std::function<void()> task) {
    Tessera::CurrentPlatform().PostToUi(std::move(task));
}

}  // namespace

KeyboardLink::KeyboardLink(CDeviceManager& devices, HidLibrary& library,
                           std::unique_ptr<HotplugMonitor> monitor, Events events)
    : monitor_(std::move(monitor)),
      events_(std::move(events)),
      device_(devices, DeviceConfig::Hooks{
                           // Called by OnDeviceChange, which runs on the UI thread.
                           [this] {
                               if (events_.arrival) {
                                   events_.arrival();
                               }
                           },
                           [this] { listener_.Restart(); },
                           // Called on whichever thread rescanned: the worker after an arrival too.
                           [this] {
                               PostToUi([this] {
                                   // Checked when the task runs, not when it was posted, so a loss
                                   // reported just before Stop is discarded.
                                   if (started_ && events_.lost) {
                                       events_.lost();
                                   }
                               });
                           }}),
      listener_(library, [this](unsigned, std::uintptr_t, std::intptr_t action_id) {
          PostToUi([this, action_id] {
              if (started_ && events_.action) {
                  events_.action(static_cast<int>(action_id));
              }
          });
      }) {}

KeyboardLink::~KeyboardLink() {
    Stop();
}

void KeyboardLink::Start(const IniFile& config) {
    // The configuration is loaded before `started_` is set and the monitor starts, so hot-plug
    // changes only reach a device_ that already has its identity.
    device_.LoadDeviceConfig(config);
    started_ = true;
    if (monitor_) {
        // MonitorRunning reports what Start returned here; it stays false when there is no
        // monitor.
        monitor_running_ =
            monitor_->Start([this](HotplugEvent event, const std::wstring& identity) {
                PostToUi([this, event, identity] {
                    if (started_) {
                        device_.OnDeviceChange(event, identity);
                    }
                });
            });
    }
    const int vendor_id = ParseHexId(config.GetString(L"TEXT", L"VID "));
    const int product_id = ParseHexId(config.GetString(L"TEXT", L"PID "));
    listener_.SetFilter(vendor_id, product_id);
    listener_.Start();
}

void KeyboardLink::Stop() {
    // Makes Stop idempotent, so the destructor's call after an explicit Stop does nothing.
    if (!started_) {
        return;
    }
    started_ = false;
    if (monitor_) {
        monitor_->Stop();
    }
    monitor_running_ = false;
    listener_.Stop();
}

}  // namespace keyloom
