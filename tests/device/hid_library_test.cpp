// The system's HID backend on this machine (hidapi on Linux, hid.dll on Windows, where Wine
// lists its own virtual devices): whatever it enumerates carries the identity the pattern is
// matched against, and paths that name no interface are not opened.

#include <gtest/gtest.h>

#include <string>

#include "device/hidapi_library.h"
#include "platform/hotplug_monitor.h"

namespace keyloom {
namespace {

TEST(HidLibraryTest, EnumerationCarriesInterfaceIdentities) {
    auto library = CreateHidapiLibrary();
    for (const HidDeviceInfo& info : library->Enumerate(0, 0)) {
        SCOPED_TRACE(info.path);
        EXPECT_FALSE(info.path.empty());
        // Linux makes the identity from the ids; on Windows it is the interface path, which
        // holds the same text.
        EXPECT_NE(info.interface_identity.find(MakeInterfaceIdentity(
                      info.vendor_id, info.product_id, info.interface_number)),
                  std::wstring::npos);
    }
}

TEST(HidLibraryTest, EnumerationFiltersByIds) {
    auto library = CreateHidapiLibrary();
    const auto all = library->Enumerate(0, 0);
    if (all.empty()) {
        GTEST_SKIP() << "no HID interface on this machine";
    }
    const HidDeviceInfo& first = all.front();
    for (const HidDeviceInfo& info : library->Enumerate(first.vendor_id, first.product_id)) {
        EXPECT_EQ(info.vendor_id, first.vendor_id);
        EXPECT_EQ(info.product_id, first.product_id);
    }
    // No device has both ids 0xFFFF reserved.
    EXPECT_TRUE(library->Enumerate(0xFFFF, 0xFFFF).empty());
}

// Wine lists a virtual keyboard of its own: enumeration reads its capabilities and name, and
// an idle interface opened for exchanges answers a read with "nothing yet", not an error.
TEST(HidLibraryTest, WineVirtualKeyboardIsDescribedAndOpens) {
    constexpr std::uint16_t kWineVendor = 0x845E;
    constexpr std::uint16_t kWineKeyboard = 0x0002;
    auto library = CreateHidapiLibrary();
    const auto found = library->Enumerate(kWineVendor, kWineKeyboard);
    if (found.empty()) {
        GTEST_SKIP() << "not running under Wine";
    }
    const HidDeviceInfo& keyboard = found.front();
    EXPECT_EQ(keyboard.usage_page, 0x01);
    EXPECT_EQ(keyboard.usage, 0x06);
    EXPECT_EQ(keyboard.product, L"Wine HID keyboard");
    EXPECT_EQ(keyboard.interface_number, -1);

    const auto device = library->OpenPath(keyboard.path);
    if (device == nullptr) {
        GTEST_SKIP() << "this Wine keeps its keyboard to itself";
    }
    std::uint8_t report[64] = {};
    EXPECT_EQ(device->ReadTimeout(report, sizeof(report), 0), 0);
    EXPECT_EQ(device->ReadTimeout(report, sizeof(report), 20), 0);
    std::wstring product;
    EXPECT_TRUE(device->GetProductString(product));
    EXPECT_EQ(product, keyboard.product);
}

TEST(HidLibraryTest, PathsOfNoInterfaceAreNotOpened) {
    auto library = CreateHidapiLibrary();
    for (const std::string& path : {
             std::string(),
             std::string("/dev/hidraw-that-does-not-exist"),
             std::string(R"(\\?\hid#vid_0000&pid_0000&mi_00#0&0000&0&0000#)"
                         "{4d1e55b2-f16f-11cf-88cb-001111000030}"),
         }) {
        EXPECT_EQ(library->OpenPath(path), nullptr) << path;
    }
}

TEST(HidInterfacePathTest, InterfaceNumberAndIdentity) {
    struct Case {
        const wchar_t* path;
        int interface_number;
    };
    for (
        const Case& c : {
            Case{
                LR"(\\?\hid#vid_3412&pid_7a21&mi_02#7&1a2b3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
                2},
            Case{
                LR"(\\?\HID#VID_3412&PID_7A21&MI_0A&Col01#8&2f&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
                10},
            Case{LR"(\\?\hid#vid_3412&pid_7a21#6&3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
                 -1},
            Case{LR"(\\?\hid#vid_3412&pid_7a21&mi_g1#x)", -1},
            Case{LR"(\\?\hid#vid_3412&pid_7a21&mi_0)", -1},
            Case{L"", -1},
        }) {
        SCOPED_TRACE(testing::Message() << "case interface " << c.interface_number);
        EXPECT_EQ(InterfaceNumberFromPath(c.path), c.interface_number);
    }
    // The configured pattern is lower-case: an upper-case path still matches it.
    const std::wstring identity =
        InterfaceIdentityFromPath(LR"(\\?\HID#VID_3412&PID_7A21&MI_02#7&1A&0&0000#{4D1E55B2})");
    EXPECT_NE(identity.find(MakeInterfaceIdentity(0x3412, 0x7A21, 2)), std::wstring::npos);
}

}  // namespace
}  // namespace keyloom
