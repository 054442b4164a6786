#include "app/windowless_startup.h"

#include <cwctype>
#include <string_view>

#include "localization/load_text.h"
#include "platform/folders.h"

namespace keyloom {
namespace {

std::wstring_view Trimmed(std::wstring_view text) {
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    return text;
}

// Empty when `text` is a usable id; otherwise what is wrong with it.
std::wstring IdProblem(const std::wstring& key, const std::wstring& text, bool present) {
    const std::wstring named = L"config.ini: " + key + L" in [TEXT]";
    if (!present) {
        return named + L" is missing, so no keyboard can be looked for.";
    }
    std::wstring_view digits = Trimmed(text);
    if (digits.starts_with(L"0x") || digits.starts_with(L"0X")) {
        digits.remove_prefix(2);
    }
    const bool hex = !digits.empty() && digits.size() <= 4 &&
                     digits.find_first_not_of(L"0123456789abcdefABCDEF") == std::wstring_view::npos;
    if (!hex) {
        return named + L" is \"" + text +
               L"\", which is not a hexadecimal number of up to four digits (such as 3412).";
    }
    if (digits.find_first_not_of(L'0') == std::wstring_view::npos) {
        return named + L" is \"" + text + L"\": no keyboard has the id 0.";
    }
    return {};
}

}  // namespace

WindowlessStartupResult RunWindowlessStartup(const SettingsStore& settings,
                                             const std::wstring& data_folder) {
    WindowlessStartupResult result;
    result.stored_lcid = settings.ReadLanguage();
    result.lcid = result.stored_lcid == 0 ? kFirstStartLcid : result.stored_lcid;
    CurrentLcid = result.lcid;
    // Stored at every start, so the store always holds the language in use.
    result.lcid_written = settings.WriteLanguage(result.lcid);

    if (data_folder.empty()) {
        return result;
    }
    result.database_folder = JoinPath(data_folder, L"db") + kPathSeparator;
    result.database_folder_ready = CreateFolderPath(result.database_folder);
    return result;
}

WindowlessStartupResult RunWindowlessStartup(const SettingsStore& settings,
                                             const DataFolderLocation& location) {
    if (location.reachable) {
        return RunWindowlessStartup(settings, location.folder);
    }
    // Creating the folder would make it below the dangling link's target or in its place,
    // a second data folder in which the user's profiles look lost.
    WindowlessStartupResult result = RunWindowlessStartup(settings, std::wstring());
    result.database_folder = JoinPath(location.folder, L"db") + kPathSeparator;
    result.data_folder_reachable = false;
    return result;
}

WindowlessStartupResult RunWindowlessStartup() {
    return RunWindowlessStartup(*SettingsStore::Default(), LocateDataFolder());
}

}  // namespace keyloom

namespace keyloom {

std::wstring DeviceIdentityProblem(const IniFile& config) {
    std::wstring problems;
    for (const wchar_t* key : {L"VID ", L"PID "}) {
        const std::wstring name = std::wstring(key).substr(0, 3);
        // A fallback no file can hold tells a missing key from an empty value.
        constexpr std::wstring_view kMissing = L"\uFFFF";
        const std::wstring text = config.GetString(L"TEXT", key, kMissing);
        const std::wstring problem = IdProblem(name, text, text != kMissing);
        if (!problem.empty()) {
            problems += (problems.empty() ? L"" : L" ") + problem;
        }
    }
    return problems;
}

}  // namespace keyloom
