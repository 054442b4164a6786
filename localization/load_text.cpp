/*
 * Looks up interface texts by id in the language table chosen by an LCID and fills "%s"
 * placeholders in order. Both failure paths return the language's name text, so a caller always
 * gets some text.
 */
#include "localization/load_text.h"

#include <algorithm>

#include "localization/languages.h"

namespace keyloom {

namespace {

// Ids from here on belong to no range of the tables.
constexpr int kFirstUnusedId = 700;

}  // namespace

std::wstring LoadText(int id) {
    return LoadText(id, CurrentLcid.load(std::memory_order_relaxed));
}

std::wstring LoadText(int id, int lcid) {
    const Language& language = LanguageFor(lcid);
    // Ids that are negative or 700 and above skip the search and return the name text.
    if (id < 0 || id >= kFirstUnusedId) {
        return std::wstring(language.name_text);
    }
    const std::span<const TextEntry> table = language.texts();
    // lower_bound needs each language's texts sorted by ascending id.
    const auto found =
        std::lower_bound(table.begin(), table.end(), id,
                         [](const TextEntry& entry, int wanted) { return entry.id < wanted; });
    if (found != table.end() && found->id == id) {
        return std::wstring(found->text);
    }
    return std::wstring(language.name_text);
}

std::wstring FillText(std::wstring text, std::initializer_list<std::wstring> values) {
    std::size_t from = 0;
    for (const std::wstring& value : values) {
        const std::size_t at = text.find(L"%s", from);
        if (at == std::wstring::npos) {
            break;
        }
        text.replace(at, 2, value);
        // Searching resumes after the inserted value, so a "%s" inside a value is not replaced
        // again: "a%sb%s" with {"%s", "x"} gives "a%sbx".
        from = at + value.size();
    }
    return text;
}

}  // namespace keyloom
