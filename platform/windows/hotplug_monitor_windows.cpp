#include "platform/hotplug_monitor.h"

namespace keyloom {
namespace {

// Device notifications are not wired up on Windows yet: a monitor that cannot start leaves the
// program finding keyboards on its rescans, as it does wherever no monitor can be set up.
class UnavailableHotplugMonitor final : public HotplugMonitor {
public:
    bool Start(HotplugCallback /*callback*/) override { return false; }
    void Stop() override {}
};

}  // namespace

std::unique_ptr<HotplugMonitor> CreateHotplugMonitor() {
    return std::make_unique<UnavailableHotplugMonitor>();
}

}  // namespace keyloom
