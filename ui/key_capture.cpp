#include "ui/key_capture.h"

#include "platform/key_names.h"

namespace keyloom {
namespace {

constexpr unsigned kGenericShift = 16;
constexpr unsigned kGenericCtrl = 17;
constexpr unsigned kGenericAlt = 18;
constexpr unsigned kLeftShift = 160;
constexpr unsigned kRightAlt = 165;

// Scan codes of the right-hand modifiers: the right Shift has its own code on both systems;
// the right Ctrl and Alt share the left ones' set-1 codes with the extended flag on Windows
// and have codes of their own among the Linux input codes.
constexpr unsigned kRightShiftScan = 54;
constexpr unsigned kLinuxRightCtrlScan = 97;
constexpr unsigned kLinuxRightAltScan = 100;
constexpr Tessera::LPARAM kExtendedFlag = Tessera::LPARAM{1} << 24;
constexpr Tessera::LPARAM kKeyUpFlag = Tessera::LPARAM{1} << 31;

unsigned ResolveSide(unsigned vk, Tessera::LPARAM lParam) {
    const unsigned scan = static_cast<unsigned>((lParam >> 16) & 0xFF);
    const bool extended = (lParam & kExtendedFlag) != 0;
    switch (vk) {
        case kGenericShift:
            return scan == kRightShiftScan ? 161 : 160;
        case kGenericCtrl:
            return extended || scan == kLinuxRightCtrlScan ? 163 : 162;
        case kGenericAlt:
            return extended || scan == kLinuxRightAltScan ? 165 : 164;
        default:
            return vk;
    }
}

}  // namespace

bool IsKeyMessage(unsigned msg) {
    return msg == Tessera::WM_KEYDOWN || msg == Tessera::WM_KEYUP ||
           msg == Tessera::WM_SYSKEYDOWN || msg == Tessera::WM_SYSKEYUP;
}

std::optional<CapturedKey> CaptureKey(unsigned msg, Tessera::WPARAM wParam,
                                      Tessera::LPARAM lParam) {
    return CaptureKey(msg, wParam, lParam, &SystemKeyName);
}

std::optional<CapturedKey> CaptureKey(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam,
                                      const SystemKeyNamer& system_name) {
    if (!IsKeyMessage(msg)) {
        return std::nullopt;
    }
    CapturedKeyEvent event;
    event.virtual_key = ResolveSide(static_cast<unsigned>(wParam), lParam);
    event.source = KeyEventSource::kRawInput;
    const KeyDisplay display = KeyDisplayName(event, system_name);
    if (display.virtual_key == 0 || display.text.empty()) {
        return std::nullopt;
    }
    CapturedKey key;
    key.virtual_key = display.virtual_key;
    key.text = display.text;
    key.down =
        (msg == Tessera::WM_KEYDOWN || msg == Tessera::WM_SYSKEYDOWN) && (lParam & kKeyUpFlag) == 0;
    return key;
}

bool IsCombinationModifier(unsigned virtual_key) {
    return virtual_key >= kLeftShift && virtual_key <= kRightAlt;
}

}  // namespace keyloom
