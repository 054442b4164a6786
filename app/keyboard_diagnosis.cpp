/*
 * Works out why no keyboard answers and turns that finding into a sentence for the user.
 * DiagnoseKeyboard enumerates the HID library for the configured ids, looks for interface 2 among
 * the matches and tries to open it, recording the outcome in a KeyboardDiagnosis. ExplainDiagnosis
 * later maps that outcome, per system, to a localised text filled with the "vvvv:pppp" id. The two
 * functions share no state; the diagnosis struct is the only thing passed between them.
 */
#include "app/keyboard_diagnosis.h"

#include <algorithm>
#include <cstdio>

#include "device/hid_library.h"
#include "localization/load_text.h"

namespace keyloom {
namespace {

constexpr int kConfigurationInterface = 2;
// Caps the distinct ids kept in `seen`, so a machine with many HID devices still yields a short
// sentence.
constexpr std::size_t kMostSeenShown = 6;
constexpr int kTextNotPlugged = 522;
constexpr int kTextDevicesSeen = 523;
constexpr int kTextNoPermission = 524;
constexpr int kTextNoConfigInterface = 525;
constexpr int kTextHeldByAnotherProgram = 529;

// Lower-case, zero-padded hex: 0x1A2C and 0x0001 give "1a2c:0001", nine characters, well within
// the 16-wide buffer.
std::wstring UsbId(std::uint16_t vendor_id, std::uint16_t product_id) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%04x:%04x", vendor_id, product_id);
    return text;
}

}  // namespace

KeyboardDiagnosis DiagnoseKeyboard(HidLibrary& library, std::uint16_t vendor_id,
                                   std::uint16_t product_id) {
    KeyboardDiagnosis diagnosis;
    diagnosis.vendor_id = vendor_id;
    diagnosis.product_id = product_id;
    // A 0:0 identity is never enumerated for matches, so it always lands in the not-plugged branch
    // with only the list of seen ids.
    const std::vector<HidDeviceInfo> matching = vendor_id == 0 && product_id == 0
                                                    ? std::vector<HidDeviceInfo>{}
                                                    : library.Enumerate(vendor_id, product_id);
    if (matching.empty()) {
        for (const HidDeviceInfo& info : library.Enumerate(0, 0)) {
            const std::wstring id = UsbId(info.vendor_id, info.product_id);
            // Duplicates are dropped before the cap is checked. A device listing interfaces 0, 1
            // and 2 under one id adds a single entry, and once six ids are held, later ones are
            // skipped.
            if (std::find(diagnosis.seen.begin(), diagnosis.seen.end(), id) ==
                    diagnosis.seen.end() &&
                diagnosis.seen.size() < kMostSeenShown) {
                diagnosis.seen.push_back(id);
            }
        }
        diagnosis.presence = KeyboardPresence::kNotPlugged;
        return diagnosis;
    }
    // The first matching entry on interface 2 wins; other interfaces of the same keyboard only
    // prove that it is plugged in.
    const auto config = std::find_if(matching.begin(), matching.end(), [](const HidDeviceInfo& i) {
        return i.interface_number == kConfigurationInterface;
    });
    if (config == matching.end()) {
        diagnosis.presence = KeyboardPresence::kNoConfigInterface;
        return diagnosis;
    }
    // A failed open is taken as a permission problem, which ExplainDiagnosis words per system.
    diagnosis.presence =
        library.OpenPath(config->path) ? KeyboardPresence::kReady : KeyboardPresence::kNoPermission;
    return diagnosis;
}

std::wstring ExplainDiagnosis(const KeyboardDiagnosis& diagnosis,
                              const std::wstring& rule_installer, DiagnosisSystem system) {
    const std::wstring id = UsbId(diagnosis.vendor_id, diagnosis.product_id);
    switch (diagnosis.presence) {
        case KeyboardPresence::kReady:
            return L"";
        case KeyboardPresence::kNotPlugged: {
            std::wstring text = FillText(LoadText(kTextNotPlugged), {id});
            if (!diagnosis.seen.empty()) {
                std::wstring seen;
                for (const std::wstring& one : diagnosis.seen) {
                    // Joins with single spaces and no leading one: {"046d:c52b", "1a2c:0001"}
                    // gives "046d:c52b 1a2c:0001", which is then appended after one more space.
                    seen += (seen.empty() ? L"" : L" ") + one;
                }
                text += L" " + FillText(LoadText(kTextDevicesSeen), {seen});
            }
            return text;
        }
        case KeyboardPresence::kNoPermission:
            // Windows lets every user open a HID interface; what stops an open there is a
            // program that holds it without sharing.
            return system == DiagnosisSystem::kWindows
                       ? FillText(LoadText(kTextHeldByAnotherProgram), {id})
                       : FillText(LoadText(kTextNoPermission), {id, rule_installer});
        case KeyboardPresence::kNoConfigInterface:
            return FillText(LoadText(kTextNoConfigInterface), {id});
    }
    return L"";
}

}  // namespace keyloom
