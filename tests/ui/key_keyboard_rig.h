#pragma once

// The virtual keyboard behind a page test: the jobs a page asked for are run against it as
// the worker would run them, so a test can check what the keyboard ends up holding.

#include <cstdint>
#include <memory>
#include <vector>

#include "device/clock.h"
#include "device/device_manager.h"
#include "keys/key_layout.h"
#include "protocol/keyboard_jobs.h"
#include "sim/sim_hid_library.h"
#include "sim/virtual_keyboard.h"
#include "store/config_database.h"
#include "ui/page_host.h"

namespace keyloom::ui_test {

class VirtualKeyboardRig {
public:
    explicit VirtualKeyboardRig(ConfigDatabase& database)
        : keyboard(std::make_shared<sim::VirtualKeyboard>(sim::KeyboardOptions{}, clock)),
          library(keyboard),
          devices(library, clock),
          jobs(devices, database, clock) {
        devices.AddFilter(0x3412, 0x7A21, L"", L"vid_3412&pid_7a21&mi_02");
        devices.Rescan();
    }

    // Runs the posted jobs in order and forgets them; false when one did not succeed.
    bool Run(std::vector<WorkerTask>& posted, const SessionState& session) {
        const JobContext context{0, session.current_profile, session.current_light_mode};
        bool ok = true;
        for (WorkerTask task : posted) {
            switch (task) {
                case WorkerTask::kWriteKeyMap:
                    ok = jobs.WriteKeyMap(context).Succeeded() && ok;
                    break;
                case WorkerTask::kWriteSettings:
                    ok = jobs.WriteSettings(context).Succeeded() && ok;
                    break;
                case WorkerTask::kFactoryReset:
                    ok = jobs.FactoryReset(context).Succeeded() && ok;
                    break;
                default:
                    ok = false;
                    break;
            }
        }
        posted.clear();
        return ok;
    }

    // The three bytes the keyboard holds for a key on a layer.
    std::vector<std::uint8_t> Entry(int layer, unsigned usage) const {
        const auto map = keyboard->Tables().key_map;
        const auto at = static_cast<std::size_t>(6 * UsageToMatrixIndex(usage) + 3 * layer);
        return {map[at], map[at + 1], map[at + 2]};
    }

    ManualClock clock;
    std::shared_ptr<sim::VirtualKeyboard> keyboard;
    sim::SimHidLibrary library;
    CDeviceManager devices;
    KeyboardJobs jobs;
};

}  // namespace keyloom::ui_test
