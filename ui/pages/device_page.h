#pragma once
// The DEVICE page: two sub-pages, key assignment (45) and lighting (46), chosen with the
// buttons 60 and 61. Entering and leaving reach the sub-page shown.

#include <memory>

#include "ui/page.h"

namespace Tessera {
class CSelectButton;
}

namespace keyloom {

class PageLayout;

class DevicePage final : public Page {
public:
    static constexpr unsigned kKeySubPageButton = 60;
    static constexpr unsigned kLightingSubPageButton = 61;
    static constexpr unsigned kKeySubPage = 45;
    static constexpr unsigned kLightingSubPage = 46;

    // The two sub-pages are owned by the caller and live as long as this page.
    DevicePage(PageHost& host, Page& key_page, Page& lighting_page)
        : Page(host), key_page_(key_page), lighting_page_(lighting_page) {}

    void Build(Tessera::MPanel& layout) override;
    void Layout(const Tessera::CRect& client) override;
    void ApplyTexts() override;
    long OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    void OnEnter() override;
    void OnLeave() override;
    // Offered to the sub-page shown (its capture fields hear the window's keys).
    bool OnWindowMessage(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam,
                         Tessera::LRESULT& result) override;

    // 60 or 61: the sub-page button last chosen.
    unsigned CurrentSubPage() const { return current_button_; }
    // What a click on 60 or 61 does; true when the sub-page changed.
    bool SelectSubPage(unsigned button_id);
    PageLayout* SubPageLayout(unsigned sub_page_id) const;

private:
    Page& ShownSubPage() const {
        return current_button_ == kKeySubPageButton ? key_page_ : lighting_page_;
    }

    Page& key_page_;
    Page& lighting_page_;
    bool shown_ = false;
    unsigned current_button_ = kKeySubPageButton;
    Tessera::CSelectButton* key_button_ = nullptr;
    Tessera::CSelectButton* lighting_button_ = nullptr;
    PageLayout* key_layout_ = nullptr;
    PageLayout* lighting_layout_ = nullptr;
};

}  // namespace keyloom
