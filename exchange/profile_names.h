#pragma once

// The names the profile list shows, and the rule for a name a new profile is given there: it is
// never one the list shows already, so two profiles can always be told apart.

#include <string>
#include <vector>

namespace keyloom {

class ProfileNames {
public:
    explicit ProfileNames(std::vector<std::wstring> shown) : shown_(std::move(shown)) {}

    bool IsShown(const std::wstring& name) const;

    // For a profile the user adds: "<prefix> <n>" with the first n from the list's size plus 1
    // that no profile is shown with.
    std::wstring Numbered(const std::wstring& prefix) const;

    // For an imported profile: `wanted` (blanks trimmed) when no profile is shown with it;
    // else "<base> (<n>)" with the first n from 2 that is free, where base is `wanted` without a
    // " (<n>)" it already ends with (so "Profile 1 (2)" comes in as "Profile 1 (3)"). A blank
    // `wanted` is named as Numbered(`prefix`).
    std::wstring Unique(const std::wstring& wanted, const std::wstring& prefix) const;

private:
    std::vector<std::wstring> shown_;
};

}  // namespace keyloom
