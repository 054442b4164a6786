/*
 * Reads macro and step counts from the store and brings recorded or typed delays into 0 ..
 * kMaxStepDelayMs.
 */
#include "macros/macro_memory.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "store/config_database.h"

namespace keyloom {

MacroMemory ReadMacroMemory(ConfigDatabase& database) {
    std::vector<MacroInfo> macros;
    MacroMemory memory;
    // The filled list is dropped; only the returned value is kept, as the macro count.
    memory.macros = database.ListMacros(macros);
    memory.steps = database.CountAllMacroEvents();
    return memory;
}

int ClampStepDelay(std::int64_t delay_ms) {
    return static_cast<int>(std::clamp<std::int64_t>(delay_ms, 0, kMaxStepDelayMs));
}

int ParseStepDelay(const std::wstring& text) {
    std::int64_t value = 0;
    for (const wchar_t ch : text) {
        // Any non-digit ends the number, so a leading space or minus sign gives 0.
        if (ch < L'0' || ch > L'9') {
            break;
        }
        // Past the cap the number only matters as "too big".
        value = std::min<std::int64_t>(value * 10 + (ch - L'0'), kMaxStepDelayMs + 1);
    }
    return ClampStepDelay(value);
}

}  // namespace keyloom
