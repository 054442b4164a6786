/*
 * Builds and lays out the main window's frame and hosts its five pages. Build creates the frame's
 * pictures, texts, buttons and tabs, and one PageLayout per page added through the paint manager.
 * It attaches each page to its layout and builds only the home page. BuildPages later builds the
 * other four using the client rectangle that Layout last recorded. Layout and ApplyTexts reach
 * only pages whose built_ flag is set, so both work before BuildPages.
 */
#include "ui/main_frame.h"

#include <memory>

#include "localization/load_text.h"
#include "platform/ini_file.h"
#include "tessera/controls/picture.h"
#include "tessera/controls/tab_ctrl.h"
#include "tessera/controls/text.h"
#include "tessera/core/dialog.h"
#include "tessera/platform/fonts.h"
#include "ui/control_helpers.h"
#include "ui/page.h"
#include "ui/page_layout.h"

namespace keyloom {
namespace {

constexpr unsigned kBackgroundId = 30;
constexpr unsigned kLogoId = 31;
constexpr unsigned kCaptionAreaId = 32;
constexpr unsigned kCaptionId = 33;
constexpr unsigned kVersionId = 37;
constexpr unsigned kBrandId = 38;
constexpr Tessera::ARGB kWhite = 0xFFFFFFFF;
constexpr Tessera::ARGB kStatusColour = 0xFFFFC040;
constexpr int kFirstTabText = 30;

Tessera::MControlFont* AddSystemButton(Tessera::MDialog& window, unsigned id,
                                       const std::wstring& stem) {
    auto* button = MakeControl<Tessera::MControlFont>(window, L"CImageButton", id);
    SetStateImages(button, stem);
    return button;
}

}  // namespace

// Keeps pointers to the window and the config, which must therefore outlive the frame; Layout,
// ApplyTexts and BuildPages use them later.
void MainFrame::Build(Tessera::MDialog& window, const IniFile& config, const PageList& pages) {
    window_ = &window;
    config_ = &config;
    pages_ = pages;

    if (auto* background = dynamic_cast<Tessera::MPicture*>(
            window.CreateArea(L"MPicture", kBackgroundId, {}, L""))) {
        background->SetImage(L"bkg.png", 1);
    }
    if (auto* logo =
            dynamic_cast<Tessera::MPicture*>(window.CreateArea(L"MPicture", kLogoId, {}, L""))) {
        logo->SetImage(L"logo.png", 1);
    }
    window.CreateArea(L"CArea", kCaptionAreaId, {}, L"");
    caption_ = dynamic_cast<Tessera::MText*>(window.CreateArea(L"MText", kCaptionId, {}, L""));
    if (caption_ != nullptr) {
        caption_->SetTextColor(kWhite);
        caption_->SetFont(L"", 25, Tessera::kFontStyleBold);
    }
    version_ = dynamic_cast<Tessera::MText*>(window.CreateArea(L"MText", kVersionId, {}, L""));
    if (version_ != nullptr) {
        version_->SetTextColor(kWhite);
        version_->SetFont(L"", 20, Tessera::kFontStyleRegular);
        version_->SetAlignment(2);
    }
    brand_ = dynamic_cast<Tessera::MText*>(window.CreateArea(L"MText", kBrandId, {}, L"Varnel"));
    if (brand_ != nullptr) {
        brand_->SetTextColor(kWhite);
        brand_->SetFont(L"", 20, Tessera::kFontStyleRegular);
        brand_->SetAlignment(2);
    }
    status_ = dynamic_cast<Tessera::MText*>(window.CreateArea(L"MText", kStatusLineId, {}, L""));
    if (status_ != nullptr) {
        status_->SetTextColor(kStatusColour);
        status_->SetFont(L"", 15, Tessera::kFontStyleRegular);
        status_->SetAlignment(0, 4);
        status_->EnableMultiLine(1);
        // The status line stays hidden until SetStatus gives it text.
        status_->SetVisible(0);
    }

    AddSystemButton(window, kCloseButtonId, L"sysbtn_close");
    AddSystemButton(window, kMinimizeButtonId, L"sysbtn_min");
    AddSystemButton(window, kSettingsButtonId, L"sysbtn_setting");

    tabs_ = MakeControl<Tessera::CTabCtrlEx>(window, L"CTabCtrlEx", kPageTabsId);
    if (tabs_ != nullptr) {
        tabs_->SetFont(L"", 25, Tessera::kFontStyleRegular);
        tabs_->SetImage(L"img_tabline.png", 1);
        for (int i = 0; i < kPageCount; ++i) {
            // Each tab's item id is its page id: for i = 2 the item id is 42 (kMacroPageId) and
            // its text is LoadText(32).
            tabs_->AddItem(LoadText(kFirstTabText + i), static_cast<int>(kHomePageId) + i);
        }
        tabs_->SetSelectItem(0);
    }

    for (int i = 0; i < kPageCount; ++i) {
        const unsigned id = kHomePageId + static_cast<unsigned>(i);
        // Only the home page's layout gets 1 as its last argument, matching tab 0, which is
        // selected above.
        auto created = std::make_unique<PageLayout>(&window, id, L"", i == 0 ? 1 : 0);
        layouts_[static_cast<std::size_t>(i)] =
            static_cast<PageLayout*>(window.GetPaintManager().AddControl(1, std::move(created)));
    }
    // Every layout receives its page before any page is built.
    for (int i = 0; i < kPageCount; ++i) {
        layouts_[static_cast<std::size_t>(i)]->SetPage(pages_[static_cast<std::size_t>(i)]);
    }
    // Only the home page is built now; BuildPages builds the rest.
    pages_[0]->Build(*layouts_[0]);
    built_[0] = true;
}

void MainFrame::BuildPages() {
    if (window_ == nullptr || pages_built_) {
        return;
    }
    // The flag is set before building, so a second call returns at once.
    pages_built_ = true;
    for (std::size_t i = 1; i < pages_.size(); ++i) {
        pages_[i]->Build(*layouts_[i]);
        built_[i] = true;
        // Uses the rectangle stored by the last Layout, so pages built late are placed like those
        // built at once.
        pages_[i]->Layout(client_);
        pages_[i]->ApplyTexts();
    }
}

void MainFrame::Layout(const Tessera::CRect& client) {
    // Without the background control, Build has not run and there is nothing to place.
    if (window_ == nullptr || window_->GetControl(kBackgroundId) == nullptr) {
        return;
    }
    // Stored for BuildPages, which places the late pages with it.
    client_ = client;
    const int c = client.Width();
    const int d = client.Height();
    window_->GetControl(kBackgroundId)->SetControlRect(Tessera::CRect(0, 0, c, d));
    if (auto* logo = dynamic_cast<Tessera::MPicture*>(window_->GetControl(kLogoId))) {
        const Tessera::CSize size = logo->GetImageSize();
        // The logo takes its image's own size, anchored at (20, 18).
        logo->SetControlRect(Tessera::CRect(20, 18, 20 + size.cx, 18 + size.cy));
    }
    if (version_ != nullptr) {
        // The version line is a 500-pixel box ending 50 pixels from the right in the bottom
        // 35-pixel band: for a 1200 x 700 client it is (650, 665, 1150, 695).
        version_->SetControlRect(Tessera::CRect(c - 550, d - 35, c - 50, d - 5));
    }
    if (status_ != nullptr) {
        // In the caption band between the logo and the window's buttons: no page places
        // anything there, while the foot of the pages is taken (the direction buttons).
        status_->SetControlRect(Tessera::CRect(220, 8, c - 170, 56));
    }
    const struct {
        unsigned id;
        Tessera::CRect rect;
    } buttons[] = {{kCloseButtonId, {c - 75, 20, c - 56, 39}},
                   {kMinimizeButtonId, {c - 114, 20, c - 95, 39}},
                   {kSettingsButtonId, {c - 153, 20, c - 135, 38}}};
    for (const auto& button : buttons) {
        if (Tessera::MControl* control = window_->GetControl(button.id)) {
            control->SetControlRect(button.rect);
        }
    }
    if (tabs_ != nullptr) {
        tabs_->SetControlRect(Tessera::CRect(1, 60, c - 1, 120));
    }
    for (PageLayout* layout : layouts_) {
        // Layouts fill the area between the tab strip, which ends at 120, and the version band,
        // which starts 35 pixels above the bottom.
        layout->SetControlRect(Tessera::CRect(1, 120, c - 1, d - 35));
    }
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (built_[i]) {
            pages_[i]->Layout(client);
        }
    }
    window_->InvalidateRect(client);
}

void MainFrame::ApplyTexts() {
    if (window_ == nullptr) {
        return;
    }
    if (caption_ != nullptr) {
        // The caption is looked up in the config's TEXT section under the decimal form of
        // CurrentLcid.
        caption_->SetTitle(config_->GetString(L"TEXT", std::to_wstring(CurrentLcid.load())));
    }
    if (brand_ != nullptr) {
        brand_->SetTitle(L"Varnel");
    }
    if (version_ != nullptr) {
        version_->SetTitle(L"Version: Beta " + config_->GetString(L"TEXT", L"VERSION"));
    }
    const struct {
        unsigned id;
        int text;
    } tips[] = {{kCloseButtonId, 5}, {kMinimizeButtonId, 6}, {kSettingsButtonId, 7}};
    for (const auto& tip : tips) {
        if (Tessera::MControl* control = window_->GetControl(tip.id)) {
            control->SetTooltip(LoadText(tip.text));
        }
    }
    if (tabs_ != nullptr) {
        for (int i = 0; i < kPageCount; ++i) {
            tabs_->SetItemText(i, LoadText(kFirstTabText + i));
        }
    }
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (built_[i]) {
            pages_[i]->ApplyTexts();
        }
    }
    window_->InvalidateRect(window_->GetClientRectCached());
}

PageLayout* MainFrame::LayoutOf(unsigned page_id) const {
    // Valid ids are 40 to 44 and map to indexes 0 to 4; for example, 42 gives index 2, while 39 or
    // 45 give null. Before Build the entries themselves are null.
    if (page_id < kHomePageId || page_id >= kHomePageId + kPageCount) {
        return nullptr;
    }
    return layouts_[page_id - kHomePageId];
}

Page* MainFrame::PageOf(unsigned page_id) const {
    if (page_id < kHomePageId || page_id >= kHomePageId + kPageCount) {
        return nullptr;
    }
    return pages_[page_id - kHomePageId];
}

void MainFrame::SetStatus(const std::wstring& text) {
    if (status_ == nullptr) {
        return;
    }
    status_->SetTitle(text);
    // Empty text hides the line, and any other text shows it.
    status_->SetVisible(text.empty() ? 0 : 1);
}

std::wstring MainFrame::Status() const {
    // Empty when the status control was never created.
    return status_ != nullptr ? status_->GetTitle() : std::wstring();
}

}  // namespace keyloom
