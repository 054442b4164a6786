// The name editor run modally over a headless window: what the user types, how the dialog is
// closed, and what the opener gets back.

#include "ui/dialogs/name_edit_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tessera/controls/edit.h"
#include "tessera/core/manager.h"
#include "tessera/platform/null/null_platform.h"

namespace keyloom {
namespace {

using Tessera::CPoint;
using Tessera::CRect;

class NameEditDlgTest : public ::testing::Test {
protected:
    NameEditDlgTest() {
        auto platform = std::make_unique<Tessera::NullPlatform>();
        platform_ = platform.get();
        Tessera::UsePlatform(std::move(platform));
        Tessera::Manager::SetSkinFolder(KEYLOOM_SKIN_DIR L"/");
        owner_.Create(nullptr, L"owner", Tessera::WS_POPUP, 0, CRect(0, 0, 1200, 800));
        owner_.ShowWindow(Tessera::SW_SHOW);
    }
    ~NameEditDlgTest() override { owner_.DestroyWindow(); }

    // Runs AskForName; `act` plays the user once the dialog is up (its window, its client).
    std::optional<std::wstring> Ask(const std::wstring& current,
                                    std::function<void(Tessera::NativeWindow&)> act) {
        bool acted = false;
        platform_->SetIdleScript([&] {
            if (acted) {
                return false;
            }
            acted = true;
            act(*platform_->Windows().back());
            return true;
        });
        auto result = AskForName(owner_, L"Edit Profile", current);
        platform_->SetIdleScript(nullptr);
        return result;
    }
    void Click(Tessera::NativeWindow& window, CPoint point) { platform_->Click(window, point); }
    // Opens the name field and types after what it holds.
    void Type(Tessera::NativeWindow& window, const std::wstring& text) {
        Click(window, CPoint(160, 83));
        ASSERT_NE(platform_->LastEdit(), nullptr);
        Tessera::NullPlatform::TypeInto(*platform_->LastEdit(), text);
    }
    static constexpr CPoint kSave{164, 147};
    static constexpr CPoint kClose{299, 24};

    Tessera::NullPlatform* platform_ = nullptr;
    Tessera::MDialog owner_;
};

TEST_F(NameEditDlgTest, SaveReturnsTheTypedNameTrimmed) {
    const auto name = Ask(L"Profile 1", [&](Tessera::NativeWindow& w) {
        Type(w, L" 2 ");
        Click(w, kSave);
    });
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, L"Profile 1 2");
}

TEST_F(NameEditDlgTest, CloseButtonAndBlankNamesGiveNothing) {
    EXPECT_FALSE(Ask(L"Profile 1", [&](Tessera::NativeWindow& w) {
                     Type(w, L"X");
                     Click(w, kClose);
                 }).has_value());
    EXPECT_FALSE(Ask(L"   ", [&](Tessera::NativeWindow& w) { Click(w, kSave); }).has_value());
}

TEST_F(NameEditDlgTest, FieldTakesThirtyCharactersOfAnyScript) {
    const std::wstring thai(30, L'\u0E01');
    const auto name = Ask(L"", [&](Tessera::NativeWindow& w) {
        Type(w, thai + L"\u0E02");
        Click(w, kSave);
    });
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, thai);
    // A longer preset is cut to what the field can hold.
    const auto kept =
        Ask(std::wstring(40, L'\u4E2D'), [&](Tessera::NativeWindow& w) { Click(w, kSave); });
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, std::wstring(30, L'\u4E2D'));
}

}  // namespace
}  // namespace keyloom
