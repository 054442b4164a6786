#include <gtest/gtest.h>

#include "tessera/controls/button.h"
#include "tests/ui/page_fixture.h"

namespace keyloom::ui_test {
namespace {

// A page with one button whose handler removes the button itself through Defer, as a
// page does when a click rebuilds a list.
class OneButtonPage final : public Page {
public:
    using Page::Page;
    void Build(Tessera::MPanel& layout) override {
        layout_ = &layout;
        button_ = layout.CreateControl(L"MButton", 64, Tessera::CRect(100, 200, 200, 240), L"x");
    }
    long OnNotify(unsigned id, unsigned code, unsigned, long) override {
        heard.push_back({id, code});
        if (id == 64 && code == Tessera::NOTIFY_CLICK) {
            Host().Defer([this] {
                layout_->RemoveControl(button_);
                button_ = nullptr;
            });
            return 1;
        }
        return 0;
    }
    std::vector<std::pair<unsigned, unsigned>> heard;
    Tessera::MControl* button_ = nullptr;

private:
    Tessera::MPanel* layout_ = nullptr;
};

using PageLayoutTest = PageFixture<OneButtonPage>;

TEST_F(PageLayoutTest, NotificationsReachTheOwningPageAndAHandlerMayRemoveItsOwnControl) {
    ClickControl(*page_->button_);
    ASSERT_FALSE(page_->heard.empty());
    EXPECT_EQ(page_->heard.back(), std::make_pair(64U, Tessera::NOTIFY_CLICK));
    ASSERT_EQ(host_->deferred.size(), 1U);
    host_->RunDeferred();
    EXPECT_EQ(page_->button_, nullptr);
    Click(Tessera::CPoint(150, 220));  // where the button was: nothing left to hear it
    Paint();
}

}  // namespace
}  // namespace keyloom::ui_test
