#include "device/hidapi_library.h"

namespace keyloom {
namespace {

// The HID backend of Windows (SetupAPI and hid.dll) is not there yet: until it is, the Windows
// build finds no keyboard, and the program falls back to the virtual keyboard as it does when
// nothing is plugged in.
class UnavailableHidLibrary final : public HidLibrary {
public:
    std::vector<HidDeviceInfo> Enumerate(std::uint16_t /*vendor_id*/,
                                         std::uint16_t /*product_id*/) override {
        return {};
    }
    std::unique_ptr<HidDevice> OpenPath(const std::string& /*path*/) override { return nullptr; }
};

}  // namespace

std::unique_ptr<HidLibrary> CreateHidapiLibrary() {
    return std::make_unique<UnavailableHidLibrary>();
}

}  // namespace keyloom
