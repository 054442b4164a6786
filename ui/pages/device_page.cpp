/*
 * Builds the DEVICE page from two nested PageLayouts, each bound to a sub-page object the caller
 * owns, and two select buttons that switch between them. Build creates the layouts before the
 * buttons and checks the key button. Layout gives both layouts one shared rectangle and lets each
 * sub-page place its own controls. SelectSubPage flips which layout is visible and which button is
 * checked. shown_ records whether the DEVICE page itself is shown, and current_button_ decides
 * which sub-page receives entering, leaving and window messages.
 */
#include "ui/pages/device_page.h"

#include "localization/load_text.h"
#include "tessera/controls/check_buttons.h"
#include "ui/control_helpers.h"
#include "ui/page_layout.h"

namespace keyloom {
namespace {

// The unique_ptr is moved into the layout, so the layout holds the child and the page keeps only
// the raw pointer. The sub-page builds its controls only after SetPage has bound it, so the new
// layout routes their notifications to that sub-page.
PageLayout* AddSubPage(Tessera::MPanel& layout, unsigned id, Page& page, int visible) {
    auto created = std::make_unique<PageLayout>(&layout, id, L"", visible);
    auto* sub = static_cast<PageLayout*>(layout.AddChild(1, std::move(created)));
    sub->SetPage(&page);
    page.Build(*sub);
    return sub;
}

// Both buttons use the same images; only the checked state's image differs, so the checked button
// marks the sub-page shown.
Tessera::CSelectButton* AddSubPageButton(Tessera::MPanel& layout, unsigned id) {
    auto* button = MakeControl<Tessera::CSelectButton>(layout, L"CSelectButton", id);
    SetStateImages(button, L"btn_tab_device.png", L"btn_tab_device.png",
                   L"btn_tab_device_check.png", L"btn_tab_device.png");
    return button;
}

}  // namespace

void DevicePage::Build(Tessera::MPanel& layout) {
    // The sub-pages first: a press goes to the last child that contains it, and the sub-pages
    // (from y 160) overlap the buttons (155 to 195).
    key_layout_ = AddSubPage(layout, kKeySubPage, key_page_, 1);
    lighting_layout_ = AddSubPage(layout, kLightingSubPage, lighting_page_, 0);
    key_button_ = AddSubPageButton(layout, kKeySubPageButton);
    lighting_button_ = AddSubPageButton(layout, kLightingSubPageButton);
    // Build left the key layout visible, and current_button_ starts at the key button, so that
    // button starts checked to match.
    if (key_button_ != nullptr) {
        key_button_->SetControlCheck(1);
    }
}

void DevicePage::Layout(const Tessera::CRect& client) {
    // key_layout_ stays null until Build, so this keeps Layout a no-op before Build.
    if (key_layout_ == nullptr) {
        return;
    }
    if (key_button_ != nullptr) {
        key_button_->SetControlRect({700, 155, 860, 195});
    }
    if (lighting_button_ != nullptr) {
        lighting_button_->SetControlRect({870, 155, 1030, 195});
    }
    // For a 1200 by 800 client the shared rectangle is (1, 160, 1199, 765): one pixel in from each
    // side, starting below the buttons' top edge and stopping 35 pixels above the bottom. Only one
    // of the two layouts is visible at a time.
    const Tessera::CRect sub(1, 160, client.Width() - 1, client.Height() - 35);
    key_layout_->SetControlRect(sub);
    lighting_layout_->SetControlRect(sub);
    // The sub-pages get the page's full client rectangle, not `sub`, because they place their
    // controls in client coordinates.
    key_page_.Layout(client);
    lighting_page_.Layout(client);
}

void DevicePage::ApplyTexts() {
    if (key_button_ != nullptr) {
        key_button_->SetTitle(LoadText(101));
    }
    if (lighting_button_ != nullptr) {
        lighting_button_->SetTitle(LoadText(102));
    }
    // Both sub-pages take the texts, the hidden one too, so a later switch shows the current
    // language.
    key_page_.ApplyTexts();
    lighting_page_.ApplyTexts();
}

long DevicePage::OnNotify(unsigned id, unsigned code, unsigned, long) {
    // Only clicks on the two buttons are handled. Anything else returns 0 so the layout passes it
    // on; the sub-pages' own controls notify through their own layouts.
    if (code != Tessera::NOTIFY_CLICK ||
        (id != kKeySubPageButton && id != kLightingSubPageButton)) {
        return 0;
    }
    SelectSubPage(id);
    return 1;
}

bool DevicePage::SelectSubPage(unsigned button_id) {
    // A call before Build, a click on the button already chosen, or any other id changes nothing
    // and returns false.
    if (key_layout_ == nullptr || button_id == current_button_ ||
        (button_id != kKeySubPageButton && button_id != kLightingSubPageButton)) {
        // The chosen button stays the checked one even when nothing changes.
        if (key_button_ != nullptr && lighting_button_ != nullptr) {
            key_button_->SetControlCheck(current_button_ == kKeySubPageButton ? 1 : 0);
            lighting_button_->SetControlCheck(current_button_ == kLightingSubPageButton ? 1 : 0);
        }
        return false;
    }
    // The old sub-page must leave before current_button_ changes, because ShownSubPage reads it.
    // Swapping the two steps would leave and enter the new sub-page instead.
    if (shown_) {
        ShownSubPage().OnLeave();
    }
    current_button_ = button_id;
    const bool key = button_id == kKeySubPageButton;
    key_layout_->SetVisible(key ? 1 : 0);
    lighting_layout_->SetVisible(key ? 0 : 1);
    key_button_->SetControlCheck(key ? 1 : 0);
    lighting_button_->SetControlCheck(key ? 0 : 1);
    // While the page is hidden, a switch only changes which sub-page a later OnEnter reaches.
    if (shown_) {
        ShownSubPage().OnEnter();
    }
    return true;
}

PageLayout* DevicePage::SubPageLayout(unsigned sub_page_id) const {
    if (sub_page_id == kKeySubPage) {
        return key_layout_;
    }
    // Any other id, and either id before Build, gives null.
    return sub_page_id == kLightingSubPage ? lighting_layout_ : nullptr;
}

void DevicePage::OnEnter() {
    shown_ = true;
    ShownSubPage().OnEnter();
}

void DevicePage::OnLeave() {
    // The guard stops a second OnLeave, or a leave with no enter before it, from reaching a
    // sub-page.
    if (shown_) {
        ShownSubPage().OnLeave();
    }
    shown_ = false;
}

bool DevicePage::OnWindowMessage(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam,
                                 Tessera::LRESULT& result) {
    // Only the sub-page shown gets the message, so a hidden sub-page's capture fields never hear
    // the window's keys.
    return ShownSubPage().OnWindowMessage(msg, wParam, lParam, result);
}

}  // namespace keyloom
