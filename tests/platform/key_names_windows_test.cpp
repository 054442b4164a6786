// The system's key names on Windows (MapVirtualKeyW and GetKeyNameTextW), for keys whose
// names do not depend on the keyboard layout.

#include <gtest/gtest.h>

#include <string>

#include "platform/key_names.h"

namespace keyloom {
namespace {

TEST(SystemKeyNameWindows, NamesKeysAndTellsDedicatedKeysFromTheKeypad) {
    struct Case {
        unsigned vk;
        bool extended;
        const wchar_t* name;
    };
    for (const Case& c :
         {Case{'A', false, L"A"}, Case{'7', false, L"7"}, Case{0x70, false, L"F1"},
          Case{0x0D, false, L"Enter"}, Case{0x21, true, L"Page Up"}, Case{0x21, false, L"Num 9"},
          Case{0x2E, true, L"Delete"}, Case{0x2E, false, L"Num Del"},
          Case{0xA3, true, L"Right Ctrl"}, Case{0x11, false, L"Ctrl"}, Case{0x00, false, L""},
          Case{0xFF, false, L""}}) {
        EXPECT_EQ(SystemKeyName(c.vk, c.extended), c.name) << "VK " << c.vk;
    }
}

}  // namespace
}  // namespace keyloom
