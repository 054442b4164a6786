#pragma once
// Why no keyboard answers: nothing with the configured USB id plugged in, plugged in but not
// openable by this user, or plugged in without its configuration interface. Said in the
// window and on the console, with the ids looked for and seen.

#include <cstdint>
#include <string>
#include <vector>

namespace keyloom {

class HidLibrary;

enum class KeyboardPresence { kReady, kNotPlugged, kNoPermission, kNoConfigInterface };

struct KeyboardDiagnosis {
    KeyboardPresence presence = KeyboardPresence::kNotPlugged;
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    // "vvvv:pppp" of every other HID device seen, at most a few, when none matched.
    std::vector<std::wstring> seen;
};

// Enumerates `library` and tries to open the configuration interface (interface 2).
KeyboardDiagnosis DiagnoseKeyboard(HidLibrary& library, std::uint16_t vendor_id,
                                   std::uint16_t product_id);

// The system whose causes are named: an interface that cannot be opened is a missing udev
// rule on Linux, another program holding it on Windows.
enum class DiagnosisSystem { kLinux, kWindows };
#ifdef _WIN32
inline constexpr DiagnosisSystem kThisDiagnosisSystem = DiagnosisSystem::kWindows;
#else
inline constexpr DiagnosisSystem kThisDiagnosisSystem = DiagnosisSystem::kLinux;
#endif

// One or two sentences for the user in CurrentLcid; `rule_installer` is the udev rule's
// install command (Linux only).
std::wstring ExplainDiagnosis(const KeyboardDiagnosis& diagnosis,
                              const std::wstring& rule_installer,
                              DiagnosisSystem system = kThisDiagnosisSystem);

}  // namespace keyloom
