/*
 * Picks names for new profiles so that none equals a name the list already shows. Every search
 * tests candidates against shown_ by exact, case-sensitive comparison. Numbered counts up from the
 * list size plus one. Unique trims the wanted name, drops a copy suffix it already carries and
 * counts up from 2.
 */
#include "exchange/profile_names.h"

#include <algorithm>
#include <cwctype>

namespace keyloom {
namespace {

// Blanks are whatever iswspace accepts in the current locale; all-blank text gives an empty
// string.
std::wstring Trimmed(const std::wstring& text) {
    const auto blank = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::wstring(first, last) : std::wstring();
}

// `name` without a trailing " (<digits>)".
std::wstring WithoutCopyNumber(const std::wstring& name) {
    // Four characters is the shortest " (1)". For "Profile 1 (2)", the last " (" is at 9 and the
    // digits run up to the ')', so "Profile 1" is returned.
    if (name.size() < 4 || name.back() != L')') {
        return name;
    }
    // rfind takes the last " (", so "a (b) (3)" loses only " (3)".
    const std::size_t open = name.rfind(L" (");
    if (open == std::wstring::npos || open + 3 > name.size() - 1) {
        return name;
    }
    for (std::size_t i = open + 2; i + 1 < name.size(); ++i) {
        if (!std::iswdigit(static_cast<wint_t>(name[i]))) {
            return name;
        }
    }
    return name.substr(0, open);
}

}  // namespace

bool ProfileNames::IsShown(const std::wstring& name) const {
    return std::find(shown_.begin(), shown_.end(), name) != shown_.end();
}

std::wstring ProfileNames::Numbered(const std::wstring& prefix) const {
    // At most shown_.size() names can collide, so this loop ends within that many plus one tries.
    // With three shown names, the first try is "<prefix> 4".
    for (std::size_t number = shown_.size() + 1;; ++number) {
        std::wstring name = prefix + L" " + std::to_wstring(number);
        if (!IsShown(name)) {
            return name;
        }
    }
}

std::wstring ProfileNames::Unique(const std::wstring& wanted, const std::wstring& prefix) const {
    std::wstring name = Trimmed(wanted);
    if (name.empty()) {
        return Numbered(prefix);
    }
    if (!IsShown(name)) {
        return name;
    }
    const std::wstring base = WithoutCopyNumber(name);
    for (int copy = 2;; ++copy) {
        std::wstring numbered = base + L" (" + std::to_wstring(copy) + L")";
        if (!IsShown(numbered)) {
            return numbered;
        }
    }
}

}  // namespace keyloom
