/*
 * Checks how DiagnoseKeyboard classifies what a HID library reports for a wanted USB id, and what
 * ExplainDiagnosis then tells the user. ListedLibrary answers from a fixed list of interfaces
 * handed to it by each test. Each test builds one over its interfaces, runs the diagnosis, then
 * looks for an expected fragment in the explanation. The explanation is checked per system and
 * across several values of the global CurrentLcid, which the tests set before each call.
 */
#include "app/keyboard_diagnosis.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/hid_library.h"
#include "localization/load_text.h"

namespace keyloom {
namespace {

// A library that lists the interfaces it is given and opens only those allowed.
class ListedLibrary final : public HidLibrary {
public:
    // One listed interface; openable decides whether OpenPath returns a device or nullptr, so an
    // interface that is listed but cannot be opened can be described.
    struct Interface {
        std::uint16_t vendor_id;
        std::uint16_t product_id;
        int number;
        bool openable;
    };
    explicit ListedLibrary(std::vector<Interface> interfaces)
        : interfaces_(std::move(interfaces)) {}

    // A zero vendor or product id matches any device; each match gets its index in the list as its
    // path, which is how OpenPath finds it again.
    std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendor_id,
                                         std::uint16_t product_id) override {
        std::vector<HidDeviceInfo> found;
        for (std::size_t i = 0; i < interfaces_.size(); ++i) {
            const Interface& it = interfaces_[i];
            if ((vendor_id == 0 || it.vendor_id == vendor_id) &&
                (product_id == 0 || it.product_id == product_id)) {
                HidDeviceInfo info;
                info.path = std::to_string(i);
                info.vendor_id = it.vendor_id;
                info.product_id = it.product_id;
                info.interface_number = it.number;
                found.push_back(info);
            }
        }
        return found;
    }
    // Parses the index back out of a path that Enumerate made.
    std::unique_ptr<HidDevice> OpenPath(const std::string& path) override {
        if (!interfaces_[std::stoul(path)].openable) {
            return nullptr;
        }
        // The opened device takes every write whole, reads zero bytes and has no manufacturer or
        // product string.
        struct Open final : HidDevice {
            int Write(const std::uint8_t*, std::size_t length) override {
                return static_cast<int>(length);
            }
            int ReadTimeout(std::uint8_t*, std::size_t, int) override { return 0; }
            bool GetManufacturerString(std::wstring&) override { return false; }
            bool GetProductString(std::wstring&) override { return false; }
        };
        return std::make_unique<Open>();
    }

private:
    std::vector<Interface> interfaces_;
};

TEST(KeyboardDiagnosisTest, TellsWhyNoKeyboardAnswers) {
    // The expected fragments are the text for lcid 1033, so the global is set before any
    // explanation is built.
    CurrentLcid = 1033;
    const struct {
        std::vector<ListedLibrary::Interface> interfaces;
        KeyboardPresence presence;
        const wchar_t* said;  // a part of the explanation
    } cases[] = {
        {{{0x046d, 0xc52b, 0, true}},
         KeyboardPresence::kNotPlugged,
         L"HID devices seen: 046d:c52b"},
        {{}, KeyboardPresence::kNotPlugged, L"No keyboard with USB id 3412:7a21 is plugged in."},
        {{{0x3412, 0x7a21, 0, true}, {0x3412, 0x7a21, 1, true}},
         KeyboardPresence::kNoConfigInterface,
         L"configuration interface (interface 2)"},
        {{{0x3412, 0x7a21, 2, false}}, KeyboardPresence::kNoPermission, L"sudo install-rule"},
        {{{0x3412, 0x7a21, 2, true}}, KeyboardPresence::kReady, L""},
    };
    // A foreign device alone is listed by its vid:pid. No device at all names the wanted id. The
    // wanted id with interfaces 0 and 1 only lacks interface 2. An interface 2 that cannot be
    // opened leads to the install command passed in. An openable interface 2 is ready.
    for (const auto& c : cases) {
        ListedLibrary library(c.interfaces);
        const KeyboardDiagnosis diagnosis = DiagnoseKeyboard(library, 0x3412, 0x7a21);
        EXPECT_EQ(diagnosis.presence, c.presence) << static_cast<int>(c.presence);
        // An empty fragment matches any text, since find of an empty string returns 0, so the
        // ready case is checked by its presence alone.
        const std::wstring text = ExplainDiagnosis(diagnosis, L"sudo install-rule");
        EXPECT_NE(text.find(c.said), std::wstring::npos) << std::string(text.begin(), text.end());
    }
}

TEST(KeyboardDiagnosisTest, WindowsNamesItsOwnCausesInEveryLanguage) {
    ListedLibrary held({{0x3412, 0x7a21, 2, false}});
    const KeyboardDiagnosis diagnosis = DiagnoseKeyboard(held, 0x3412, 0x7a21);
    ASSERT_EQ(diagnosis.presence, KeyboardPresence::kNoPermission);
    // For every lcid, the Windows text must name the USB id and leave out udev and the install
    // command, the Linux text must mention udev, and the two must differ.
    for (const int lcid : {1033, 2052, 1036, 1049, 1054}) {
        CurrentLcid = lcid;
        const std::wstring windows =
            ExplainDiagnosis(diagnosis, L"sudo install-rule", DiagnosisSystem::kWindows);
        const std::wstring linux_text =
            ExplainDiagnosis(diagnosis, L"sudo install-rule", DiagnosisSystem::kLinux);
        EXPECT_NE(windows.find(L"3412:7a21"), std::wstring::npos) << lcid;
        EXPECT_EQ(windows.find(L"udev"), std::wstring::npos) << lcid;
        EXPECT_EQ(windows.find(L"install-rule"), std::wstring::npos) << lcid;
        EXPECT_NE(linux_text.find(L"udev"), std::wstring::npos) << lcid;
        EXPECT_NE(windows, linux_text) << lcid;
    }
    // Set back so the last check, and any test run after this one, read the text for 1033.
    CurrentLcid = 1033;
    // With an empty install command, the Windows text must still mention another program.
    EXPECT_NE(ExplainDiagnosis(diagnosis, L"", DiagnosisSystem::kWindows).find(L"another program"),
              std::wstring::npos);
}

TEST(KeyboardDiagnosisTest, AnUnconfiguredIdentityIsNeverFoundAmongOtherDevices) {
    ListedLibrary library({{0x046d, 0xc52b, 2, true}});
    // Zero ids are wildcards to ListedLibrary, so a search for 0:0 would list this foreign device
    // with an openable interface 2; the diagnosis must still report kNotPlugged.
    EXPECT_EQ(DiagnoseKeyboard(library, 0, 0).presence, KeyboardPresence::kNotPlugged);
}

}  // namespace
}  // namespace keyloom
