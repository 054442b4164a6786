// The name editor run modally over a headless window: what the user types, how the dialog is
// closed, and what the opener gets back.

#include "ui/dialogs/name_edit_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "localization/load_text.h"
#include "tessera/controls/edit.h"
#include "tessera/core/manager.h"
#include "tessera/platform/null/null_platform.h"
#include "tessera/platform/text_fit_log.h"
#include "tests/ui/dialog_fixture.h"

namespace keyloom {
namespace {

using Tessera::CPoint;
using Tessera::CRect;

class NameEditDlgTest : public DialogTest {
protected:
    // Runs AskForName; `act` plays the user once the dialog is up (its window, its client).
    std::optional<std::wstring> Ask(const std::wstring& current,
                                    const std::function<void(Tessera::NativeWindow&)>& act) {
        return RunWith([&] { return AskForName(owner_, L"Edit Profile", current); }, act);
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

// True when `rect` of the window shows white text pixels.
bool ShowsWhiteText(const Tessera::Surface& screen, const CRect& rect) {
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint32_t rgb = Tessera::UnpremultiplyPixel(screen.PixelAt(x, y));
            if ((rgb & 0xFF) > 0xE0 && ((rgb >> 8) & 0xFF) > 0xE0 && ((rgb >> 16) & 0xFF) > 0xE0) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(NameEditDlgTest, CaptionAndLabelShowWholeOverTheBackground) {
    Tessera::EnableTextFitLog(true);
    for (const int lcid : {2052, 1033, 1036, 1049, 1054}) {
        CurrentLcid = lcid;
        Tessera::ClearTextFitLog();
        bool caption = false;
        bool label = false;
        Ask(L"Profile 1", [&](Tessera::NativeWindow& w) {
            platform_->PaintAll();
            const Tessera::Surface& screen = Tessera::NullPlatform::Screen(w);
            caption = ShowsWhiteText(screen, CRect(65, 10, 265, 40));
            label = ShowsWhiteText(screen, CRect(20, 60, 90, 107));
            Click(w, kClose);
        });
        EXPECT_TRUE(caption) << lcid;
        EXPECT_TRUE(label) << lcid;
        EXPECT_TRUE(Tessera::GetTextFitLog().empty()) << lcid;
    }
    CurrentLcid = 2052;
    Tessera::EnableTextFitLog(false);
}

}  // namespace
}  // namespace keyloom
