/*
 * Builds the default profile names from text 110 and seeds an empty store with them through
 * ConfigDatabase. LoadProfilesWithDefaults writes only when the listing finds no profiles, adding
 * the settings rows right after the first profile.
 */
#include "store/default_profiles.h"

#include <string_view>

#include "localization/load_text.h"

namespace keyloom {
namespace {

constexpr int kProfileTextId = 110;
constexpr int kLcidChinese = 2052;
constexpr int kLcidEnglish = 1033;

constexpr int kDefaultProfileCount = 3;

}  // namespace

std::vector<std::wstring> DefaultProfileNames() {
    const std::wstring prefix = LoadText(kProfileTextId);
    std::vector<std::wstring> names;
    for (int number = 1; number <= kDefaultProfileCount; ++number) {
        names.push_back(prefix + L" " + std::to_wstring(number));
    }
    return names;
}

int LoadProfilesWithDefaults(ConfigDatabase& database, std::vector<ProfileInfo>& profiles) {
    // A store that already has profiles is returned as listed, and nothing is added.
    if (database.ListProfiles(profiles) > 0) {
        return static_cast<int>(profiles.size());
    }
    // The id counters are empty here, so the first becomes profile 1, the profile the
    // settings, lighting and music rows are filed under.
    const std::vector<std::wstring> names = DefaultProfileNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        ProfileInfo info;
        info.name = names[i];
        database.AddProfile(info);
        if (i == 0) {
            database.InsertDefaultConfig();
        }
    }
    // The final listing, not the loop, supplies the returned count.
    database.SetCurrentProfile(1);
    return database.ListProfiles(profiles);
}

std::wstring ProfileDisplayName(const std::wstring& name, int lcid) {
    std::wstring_view foreign_prefix;
    // Each language's foreign prefix is the other language's default text.
    if (lcid == kLcidChinese) {
        foreign_prefix = L"Profile";
    } else if (lcid == kLcidEnglish) {
        foreign_prefix = L"配置方案";
    } else {
        return name;
    }
    if (!std::wstring_view(name).starts_with(foreign_prefix)) {
        return name;
    }
    // Only the prefix is swapped: under 2052, "Profile 3" keeps " 3" and gets that language's text
    // 110 before it.
    return LoadText(kProfileTextId, lcid) + name.substr(foreign_prefix.size());
}

}  // namespace keyloom
