// The settings dialog in the real program: the language switch reaches every page and comes
// back without a trace, and the Auto Run box writes and removes the autostart entry. Every
// page and the dialog are saved in each language the scenario passes through (all five with
// KEYLOOM_E2E_ALL_LANGUAGES=1) as build/screenshots/e2e/language_<lcid>_<page>.png, to be
// looked at for cut-off or overlapping texts.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/keyloom_app.h"

namespace keyloom::e2e {
namespace {

constexpr unsigned kSettingsButton = 36;
constexpr unsigned kKeySubPageButton = 60;
constexpr unsigned kLightingSubPageButton = 61;
// The dialog's controls, in its own coordinates (600 x 390, no frame).
constexpr int kDialogWidth = 600;
constexpr int kDialogHeight = 390;
constexpr int kLanguageListX = 300;
constexpr int kLanguageListY = 178;
constexpr int kAutorunX = 300;
constexpr int kAutorunY = 288;
constexpr int kCloseX = 569;
constexpr int kCloseY = 24;
// The language list's rows: Chinese, English, Russian, French, Thai.
constexpr int kListOrder[] = {2052, 1033, 1049, 1036, 1054};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The share of pixels two PNGs of the same size differ in; 1 when they cannot be compared.
double DifferingShare(const std::string& a, const std::string& b) {
    cairo_surface_t* first = cairo_image_surface_create_from_png(a.c_str());
    cairo_surface_t* second = cairo_image_surface_create_from_png(b.c_str());
    double share = 1.0;
    const int w = cairo_image_surface_get_width(first);
    const int h = cairo_image_surface_get_height(first);
    if (cairo_surface_status(first) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_status(second) == CAIRO_STATUS_SUCCESS && w > 0 && h > 0 &&
        w == cairo_image_surface_get_width(second) && h == cairo_image_surface_get_height(second)) {
        const int stride = cairo_image_surface_get_stride(first);
        const unsigned char* p = cairo_image_surface_get_data(first);
        const unsigned char* q = cairo_image_surface_get_data(second);
        long differing = 0;
        for (int y = 0; y < h; ++y) {
            const auto* row_p = reinterpret_cast<const std::uint32_t*>(p + y * stride);
            const auto* row_q = reinterpret_cast<const std::uint32_t*>(q + y * stride);
            for (int x = 0; x < w; ++x) {
                differing += row_p[x] != row_q[x] ? 1 : 0;
            }
        }
        share = static_cast<double>(differing) / (static_cast<double>(w) * h);
    }
    cairo_surface_destroy(first);
    cairo_surface_destroy(second);
    return share;
}

class SettingsE2E : public KeyloomE2E {
protected:
    std::filesystem::path SettingsFile() {
        return App().Home() / ".config" / "Varnel V21 Driver.ini";
    }
    std::filesystem::path AutostartEntry() {
        return App().Home() / ".config" / "autostart" / "org.keyloom.Keyloom.desktop";
    }
    int StoredLanguage() {
        const std::string text = ReadFile(SettingsFile());
        const std::size_t at = text.find("LCID=");
        return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 5);
    }

    // A new top-level window of the program of this size, once it shows.
    std::optional<ScreenRect> WaitForWindow(int width, int height) {
        std::optional<ScreenRect> found;
        // A loaded machine may take a while to map a new window.
        KeyloomApp::WaitUntil(
            [&] {
                for (const TopLevelWindow& window : App().Windows()) {
                    if (window.viewable && window.rect.Width() == width &&
                        window.rect.Height() == height) {
                        found = window.rect;
                        return true;
                    }
                }
                return false;
            },
            std::chrono::seconds(30));
        return found;
    }

    std::optional<ScreenRect> OpenSettings() {
        if (!App().ClickControl(KeyloomApp::kFrame, kSettingsButton)) {
            return std::nullopt;
        }
        return WaitForWindow(kDialogWidth, kDialogHeight);
    }

    void CloseSettings(const ScreenRect& dialog) {
        // On a bare X server a press can reach the dialog before it is active again after
        // the previous click's work; such a press is lost, so a second click is no fault.
        bool closed = false;
        for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
            App().ClickAt(dialog.left + kCloseX, dialog.top + kCloseY);
            closed = KeyloomApp::WaitUntil([&] { return App().Windows().size() == 1; },
                                           std::chrono::seconds(5));
        }
        EXPECT_TRUE(closed) << "the settings dialog did not close";
    }

    // Opens the list and picks the language's row; waits until it is stored.
    bool PickLanguage(const ScreenRect& dialog, int lcid) {
        const std::vector<TopLevelWindow> before = App().Windows();
        App().ClickAt(dialog.left + kLanguageListX, dialog.top + kLanguageListY);
        std::optional<ScreenRect> list;
        KeyloomApp::WaitUntil([&] {
            for (const TopLevelWindow& window : App().Windows()) {
                const bool known = std::any_of(before.begin(), before.end(),
                                               [&](const auto& w) { return w.id == window.id; });
                if (!known && window.viewable) {
                    list = window.rect;
                    return true;
                }
            }
            return false;
        });
        if (!list) {
            ADD_FAILURE() << "the language list did not open";
            return false;
        }
        const int row = static_cast<int>(
            std::find(std::begin(kListOrder), std::end(kListOrder), lcid) - std::begin(kListOrder));
        App().ClickAt(list->left + 40, list->top + 6 + row * 25 + 10);
        return KeyloomApp::WaitUntil([&] { return StoredLanguage() == lcid; });
    }

    // Every page and sub-page saved as language_<lcid>_<page>.png; their paths in page order.
    std::vector<std::string> SaveEveryPage(int lcid) {
        const struct {
            int tab;
            const char* page;
            unsigned sub_button;
            const char* name;
        } pages[] = {{0, "40", 0, "home"},
                     {1, "41", kKeySubPageButton, "device_keys"},
                     {1, "41", kLightingSubPageButton, "device_lighting"},
                     {2, "42", 0, "macro"},
                     {3, "43", 0, "music"},
                     {4, "44", 0, "setting"}};
        std::vector<std::string> files;
        for (const auto& page : pages) {
            EXPECT_TRUE(App().ClickTab(page.tab));
            EXPECT_TRUE(App().WaitForState("page", page.page));
            if (page.sub_button != 0) {
                EXPECT_TRUE(App().ClickControl(KeyloomApp::kDevicePage, page.sub_button));
                EXPECT_TRUE(App().WaitForState("subpage", std::to_string(page.sub_button)));
            }
            // Away from every control, so no hover look is saved; then one painted frame.
            App().Display().MoveTo(App().WindowRect().right + 50, App().WindowRect().bottom + 50);
            App().Request("ping");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            files.push_back(App().Screenshot("language_" + std::to_string(lcid) + "_" + page.name));
        }
        return files;
    }
};

TEST_F(SettingsE2E, ThaiAndBackRetextsEveryPageAndLeavesNoTrace) {
    const int first = StoredLanguage();
    ASSERT_NE(std::find(std::begin(kListOrder), std::end(kListOrder), first), std::end(kListOrder))
        << "the first start stores one of the five languages";
    const std::vector<std::string> before = SaveEveryPage(first);

    // Thai, then back to the first language. With KEYLOOM_E2E_ALL_LANGUAGES set, every other
    // language on the way, for a look at each page in each of them.
    std::vector<int> order = {1054};
    if (std::getenv("KEYLOOM_E2E_ALL_LANGUAGES") != nullptr) {
        for (const int lcid : kListOrder) {
            if (lcid != first && lcid != 1054) {
                order.push_back(lcid);
            }
        }
    }
    order.push_back(first);
    std::vector<std::string> thai;
    for (const int lcid : order) {
        SCOPED_TRACE(lcid);
        std::optional<ScreenRect> dialog = OpenSettings();
        ASSERT_TRUE(dialog) << "the settings dialog did not show";
        ASSERT_TRUE(PickLanguage(*dialog, lcid));
        App().Display().MoveTo(dialog->right + 50, dialog->bottom + 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        App().Display().SavePng(*dialog, std::filesystem::path(KEYLOOM_E2E_SCREENSHOT_DIR) /
                                             ("language_" + std::to_string(lcid) + "_dialog.png"));
        CloseSettings(*dialog);
        const std::vector<std::string> pages = SaveEveryPage(lcid);
        if (lcid == 1054) {
            thai = pages;
        }
        if (lcid == first) {
            for (std::size_t i = 0; i < pages.size(); ++i) {
                EXPECT_LT(DifferingShare(before[i], pages[i]), 0.002)
                    << "back in " << first << ", " << pages[i] << " differs from " << before[i];
            }
        }
    }
    ASSERT_EQ(thai.size(), before.size());
    for (std::size_t i = 0; i < thai.size(); ++i) {
        EXPECT_GT(DifferingShare(before[i], thai[i]), 0.0005)
            << thai[i] << " looks like " << before[i] << ": its texts did not change";
    }
    EXPECT_TRUE(App().MessagesShown().empty());
}

TEST_F(SettingsE2E, AutoRunBoxWritesAndRemovesTheAutostartEntry) {
    std::optional<ScreenRect> dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(std::filesystem::exists(AutostartEntry()));
    App().ClickAt(dialog->left + kAutorunX, dialog->top + kAutorunY);
    ASSERT_TRUE(KeyloomApp::WaitUntil([&] { return std::filesystem::exists(AutostartEntry()); }));
    const std::string entry = ReadFile(AutostartEntry());
    const std::filesystem::path program =
        std::filesystem::canonical(std::filesystem::path(KEYLOOM_E2E_PROGRAM));
    EXPECT_NE(entry.find("\nExec=" + program.string() + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos) << entry;
    App().Display().SavePng(*dialog,
                            std::filesystem::path(KEYLOOM_E2E_SCREENSHOT_DIR) / "autorun_on.png");

    // A dialog opened again reads the entry back.
    CloseSettings(*dialog);
    dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    App().ClickAt(dialog->left + kAutorunX, dialog->top + kAutorunY);
    EXPECT_TRUE(KeyloomApp::WaitUntil([&] { return !std::filesystem::exists(AutostartEntry()); }));
    EXPECT_TRUE(App().MessagesShown().empty());
    CloseSettings(*dialog);
}

}  // namespace
}  // namespace keyloom::e2e
