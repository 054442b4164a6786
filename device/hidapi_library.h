#pragma once

// The production HID backend: hidapi on Linux (Debian's hidapi-hidraw), SetupAPI and hid.dll
// on Windows (device/windows/).

#include <memory>

#include "device/hid_library.h"

namespace keyloom {

// On Linux it initialises hidapi (hid_init) when created and releases it (hid_exit) when
// destroyed. A failed initialisation is not reported: enumeration then yields nothing.
std::unique_ptr<HidLibrary> CreateHidapiLibrary();

}  // namespace keyloom
