// Turning the window's key messages into captured keys: which side a modifier is on, what
// counts as a key at all, and key up versus key down.

#include "ui/key_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace keyloom {
namespace {

using Tessera::LPARAM;
using Tessera::WM_CHAR;
using Tessera::WM_KEYDOWN;
using Tessera::WM_KEYUP;
using Tessera::WM_SYSKEYDOWN;

// Name callback passed to CaptureKey. 0xFF yields the empty string, which the second test uses as
// "no name". Any other key gives "vk" and its decimal number, so 'A' (65) becomes "vk65". The bool
// is ignored.
std::wstring Named(unsigned vk, bool) {
    return vk == 0xFF ? L"" : L"vk" + std::to_wstring(vk);
}

// Builds a key message lParam: repeat count 1 in the low bits, scan code from bit 16, and the
// extended flag in bit 24. Scan(29, true) is 1 | 29 << 16 | 1 << 24.
LPARAM Scan(unsigned scan, bool extended = false) {
    return 1 | (static_cast<LPARAM>(scan) << 16) | (extended ? LPARAM{1} << 24 : 0);
}

// The generic codes 16, 17 and 18 must come back as left or right codes from 160 to 165. The side
// is read from the scan code or the extended flag. The Windows key and 'A' keep their codes. Only
// 'A' takes its text from Named.
TEST(KeyCaptureTest, ModifiersAreToldApartBySide) {
    struct Case {
        unsigned msg;
        unsigned vk;
        LPARAM lParam;
        unsigned expected;
        const wchar_t* text;
    };
    const Case cases[] = {
        {WM_KEYDOWN, 16, Scan(42), 160, L"Shift"},
        {WM_KEYDOWN, 16, Scan(54), 161, L"RShift"},
        {WM_KEYDOWN, 17, Scan(29), 162, L"Ctrl"},
        {WM_KEYDOWN, 17, Scan(29, true), 163, L"RCtrl"},  // Windows: extended flag
        {WM_KEYDOWN, 17, Scan(97), 163, L"RCtrl"},        // Linux input code
        {WM_SYSKEYDOWN, 18, Scan(56), 164, L"Alt"},
        {WM_SYSKEYDOWN, 18, Scan(100), 165, L"RAlt"},
        {WM_SYSKEYDOWN, 18, Scan(56, true), 165, L"RAlt"},
        {WM_KEYDOWN, 91, Scan(125), 91, L"Windows"},
        {WM_KEYDOWN, 'A', Scan(30), 'A', L"vk65"},
    };
    for (const Case& c : cases) {
        const auto key = CaptureKey(c.msg, c.vk, c.lParam, &Named);
        ASSERT_TRUE(key.has_value()) << c.vk;
        EXPECT_EQ(key->virtual_key, c.expected) << c.vk;
        EXPECT_EQ(key->text, c.text) << c.vk;
        EXPECT_TRUE(key->down);
    }
}

// Nothing is captured for a WM_CHAR, for a key Named leaves unnamed, or for vk 0. 0xC0000001 sets
// bits 30 and 31 as a real release does, and the result is a key with down false.
TEST(KeyCaptureTest, OnlyNamedKeysOfKeyMessagesCount) {
    EXPECT_FALSE(CaptureKey(WM_CHAR, 'a', 1, &Named).has_value());
    EXPECT_FALSE(CaptureKey(WM_KEYDOWN, 0xFF, 1, &Named).has_value());  // no name
    EXPECT_FALSE(CaptureKey(WM_KEYDOWN, 0, 1, &Named).has_value());
    const auto up = CaptureKey(WM_KEYUP, 'B', static_cast<LPARAM>(0xC0000001u), &Named);
    ASSERT_TRUE(up.has_value());
    EXPECT_FALSE(up->down);
}

// Only the six side-specific Shift, Ctrl and Alt codes qualify. The generic 16 to 18, both Windows
// keys, the neighbours 159 and 166, and a letter do not.
TEST(KeyCaptureTest, OnlyShiftCtrlAndAltAreCombinationModifiers) {
    for (unsigned vk = 160; vk <= 165; ++vk) {
        EXPECT_TRUE(IsCombinationModifier(vk)) << vk;
    }
    for (unsigned vk : {16u, 17u, 18u, 91u, 92u, 159u, 166u, 65u}) {
        EXPECT_FALSE(IsCombinationModifier(vk)) << vk;
    }
}

}  // namespace
}  // namespace keyloom
