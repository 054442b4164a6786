#include <cstdio>

#include "platform/hotplug_monitor.h"

namespace keyloom {

std::wstring MakeInterfaceIdentity(std::uint16_t vendor_id, std::uint16_t product_id,
                                   int interface_number) {
    wchar_t text[32] = {};
    if (interface_number >= 0) {
        std::swprintf(text, 32, L"vid_%04x&pid_%04x&mi_%02x", static_cast<unsigned>(vendor_id),
                      static_cast<unsigned>(product_id), static_cast<unsigned>(interface_number));
    } else {
        std::swprintf(text, 32, L"vid_%04x&pid_%04x", static_cast<unsigned>(vendor_id),
                      static_cast<unsigned>(product_id));
    }
    return text;
}

}  // namespace keyloom
