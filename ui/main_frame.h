#pragma once
// The main window's frame: background, logo, caption, version line, the close, minimise and
// settings buttons, the page tabs, the status line and the five page layouts with their pages.
// Built once by the window's InitUI; Layout places everything for a client size and does
// nothing before Build.

#include <array>
#include <string>

#include "tessera/platform/geometry.h"

namespace Tessera {
class MDialog;
class MText;
class CTabCtrlEx;
}  // namespace Tessera

namespace keyloom {

class IniFile;
class Page;
class PageLayout;

// Control ids of the frame.
inline constexpr unsigned kCloseButtonId = 34;
inline constexpr unsigned kMinimizeButtonId = 35;
inline constexpr unsigned kSettingsButtonId = 36;
inline constexpr unsigned kPageTabsId = 39;
inline constexpr unsigned kStatusLineId = 48;
// Page ids, equal to their tabs' item ids.
inline constexpr unsigned kHomePageId = 40;
inline constexpr unsigned kDevicePageId = 41;
inline constexpr unsigned kMacroPageId = 42;
inline constexpr unsigned kMusicPageId = 43;
inline constexpr unsigned kSettingPageId = 44;
inline constexpr int kPageCount = 5;

class MainFrame {
public:
    // The pages in tab order (home, device, macro, music, setting); none may be null.
    using PageList = std::array<Page*, kPageCount>;

    // Builds the frame, the page layouts and the HOME page.
    void Build(Tessera::MDialog& window, const IniFile& config, const PageList& pages);
    // Builds, places and titles the other pages (after the window's first paint, so the
    // window shows at once). Does nothing the second time.
    void BuildPages();
    bool PagesBuilt() const { return pages_built_; }
    // Places the frame and every page built so far.
    void Layout(const Tessera::CRect& client);
    // Caption, tooltips, tab titles and the version line in CurrentLcid; then every built page's.
    void ApplyTexts();

    // The layout of page `page_id` (40..44), null for another id or before Build.
    PageLayout* LayoutOf(unsigned page_id) const;
    Page* PageOf(unsigned page_id) const;
    Tessera::CTabCtrlEx* Tabs() const { return tabs_; }

    // A line at the foot of the window for what the user must know now (no keyboard, reading
    // the keyboard); empty hides it.
    void SetStatus(const std::wstring& text);
    std::wstring Status() const;

private:
    Tessera::MDialog* window_ = nullptr;
    const IniFile* config_ = nullptr;
    PageList pages_{};
    std::array<PageLayout*, kPageCount> layouts_{};
    std::array<bool, kPageCount> built_{};
    bool pages_built_ = false;
    Tessera::CRect client_;
    Tessera::CTabCtrlEx* tabs_ = nullptr;
    Tessera::MText* caption_ = nullptr;
    Tessera::MText* version_ = nullptr;
    Tessera::MText* brand_ = nullptr;
    Tessera::MText* status_ = nullptr;
};

}  // namespace keyloom
