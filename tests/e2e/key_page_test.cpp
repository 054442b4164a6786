// The key assignment page in the real program: a combination captured from keys pressed
// through the X server lands on the Fn layer of the second profile in the keyboard's key map,
// a Send Text key reaches the keyboard with its action id, and a profile survives export,
// deletion and import.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/keyloom_app.h"

namespace keyloom::e2e {
namespace {

constexpr unsigned kFnLayerButton = 63;
constexpr unsigned kPicture = 64;
constexpr unsigned kDeleteProfile = 68;
constexpr unsigned kImport = 69;
constexpr unsigned kExport = 70;
constexpr unsigned kProfileList = 73;
constexpr unsigned kFunctionList = 75;
constexpr unsigned kParameterField = 77;
constexpr unsigned kComboField = 83;
constexpr unsigned kSave = 87;
// The list's rows: Default, Keyboard, Macro, Mouse, Multimedia, Windows Shortcut,
// Application, Website, Send Text, Disable Key; five are shown at a time.
constexpr int kKeyboardRow = 1;
constexpr int kSendTextRow = 8;
constexpr int kRowsShown = 5;
constexpr int kRowHeight = 25;
// F1 in the picture: its rectangle in the key table plus the picture's key offset (15, 16).
constexpr int kF1Usage = 0x3A;
constexpr int kF1MatrixIndex = 12;
constexpr int kF1CentreX = 15 + 90 + 21;
constexpr int kF1CentreY = 16 + 0 + 21;
constexpr unsigned long kKeysymA = 0x61;
constexpr unsigned long kKeysymReturn = 0xff0d;

class KeyPageE2E : public KeyloomE2E {
protected:
    void OpenKeyPage() {
        ASSERT_TRUE(App().ClickTab(1));
        ASSERT_TRUE(App().WaitForState("page", "41"));
        ASSERT_TRUE(App().ControlRect(KeyloomApp::kKeySubPage, kPicture).has_value());
    }
    // The drop-down a click on a list opens: a top-level window that was not there before.
    std::optional<ScreenRect> OpenList(unsigned list) {
        const std::vector<TopLevelWindow> before = App().Windows();
        App().ClickControl(KeyloomApp::kKeySubPage, list);
        std::optional<ScreenRect> opened;
        KeyloomApp::WaitUntil([&] {
            for (const TopLevelWindow& window : App().Windows()) {
                const bool known = std::any_of(before.begin(), before.end(),
                                               [&](const auto& w) { return w.id == window.id; });
                if (!known && window.viewable) {
                    opened = window.rect;
                    return true;
                }
            }
            return false;
        });
        return opened;
    }
    // Picks row `row` of the list; rows below the fifth are brought up with the wheel first.
    void PickRow(unsigned list, int row, int item_count) {
        const auto drop = OpenList(list);
        ASSERT_TRUE(drop.has_value()) << "list " << list << " did not open";
        int shown_row = row;
        if (row >= kRowsShown) {
            for (int notch = 0; notch < 2 * item_count; ++notch) {
                App().ClickAt(drop->left + 40, drop->top + 40, 5);
            }
            App().Display().Sync();
            App().Request("ping");  // the program has taken the wheel turns
            shown_row = row - (item_count - kRowsShown);
        }
        App().ClickAt(drop->left + 40, drop->top + 6 + shown_row * kRowHeight + kRowHeight / 2);
        ASSERT_TRUE(KeyloomApp::WaitUntil([&] { return App().Windows().size() == 1; }));
    }
    void ClickF1() {
        const auto picture = App().ControlRect(KeyloomApp::kKeySubPage, kPicture);
        ASSERT_TRUE(picture.has_value());
        App().ClickAt(picture->left + kF1CentreX, picture->top + kF1CentreY);
        ASSERT_TRUE(App().WaitForState("selected_key", std::to_string(kF1Usage)));
    }
    void SaveAndWait() {
        const int posted = App().JobsPosted();
        ASSERT_TRUE(App().ClickControl(KeyloomApp::kKeySubPage, kSave));
        ASSERT_TRUE(App().WaitForJobs(posted));
    }
    std::vector<std::uint8_t> Entry(int layer) {
        const std::vector<std::uint8_t> map = App().KeyboardTable("keymap");
        const auto at = static_cast<std::size_t>(6 * kF1MatrixIndex + 3 * layer);
        if (map.size() < at + 3) {
            return {};
        }
        return {map.begin() + static_cast<long>(at), map.begin() + static_cast<long>(at + 3)};
    }
    std::string One(const std::string& sql) {
        const auto rows = App().Query(sql);
        return rows.empty() || rows[0].empty() ? "" : rows[0][0];
    }
};

TEST_F(KeyPageE2E, ACombinationOnTheFnLayerOfTheSecondProfileReachesTheKeyMap) {
    OpenKeyPage();
    const int posted = App().JobsPosted();
    PickRow(kProfileList, 1, 3);
    ASSERT_TRUE(App().WaitForJobs(posted));
    const std::string second = App().StateValue("profile");
    EXPECT_NE(second, "1");
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kKeySubPage, kFnLayerButton));
    ASSERT_TRUE(App().WaitForState("layer", "1"));
    ClickF1();
    PickRow(kFunctionList, kKeyboardRow, 10);
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kKeySubPage, kComboField));
    // Return closes the field that holds its combination; it is not caught as the key.
    App().PressKey(kKeysymA, kControl);
    App().PressKey(kKeysymReturn);
    App().Display().Sync();
    App().Screenshot("key_combination_captured");
    SaveAndWait();

    EXPECT_EQ(Entry(1), (std::vector<std::uint8_t>{0x10, 0x01, 0x04}));
    EXPECT_EQ(One("SELECT macro_value2 FROM t_key_macro_data WHERE profile = " + second +
                  " AND fn_layer = 1 AND key_code = 58"),
              "224");
    App().Screenshot("key_combination_saved");
}

TEST_F(KeyPageE2E, ASendTextKeyReachesTheKeyboardWithItsActionId) {
    OpenKeyPage();
    ClickF1();
    PickRow(kFunctionList, kSendTextRow, 10);
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kKeySubPage, kParameterField));
    App().TypeText("typed by a key\n");
    SaveAndWait();

    const std::string id = One("SELECT macro_value FROM t_key_macro_data WHERE key_code = 58");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(One("SELECT macro_desc FROM t_key_otherdata WHERE macro_value = " + id),
              "typed by a key");
    EXPECT_EQ(Entry(0),
              (std::vector<std::uint8_t>{0x60, static_cast<std::uint8_t>(std::stoi(id)), 0x00}));
    App().Screenshot("key_send_text_saved");
}

TEST_F(KeyPageE2E, AProfileSurvivesExportDeletionAndImport) {
    OpenKeyPage();
    ClickF1();
    PickRow(kFunctionList, kKeyboardRow, 10);
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kKeySubPage, kComboField));
    App().PressKey(kKeysymA, kShift);
    SaveAndWait();
    const std::string current = App().StateValue("profile");

    const std::filesystem::path file = App().Home() / "exported.xml";
    App().QueueFileAnswer(file.string());
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kKeySubPage, kExport));
    ASSERT_TRUE(KeyloomApp::WaitUntil([&] { return std::filesystem::exists(file); }));

    const int posted = App().JobsPosted();
    App().QueueMessageAnswer(1);  // Yes to the question before the delete
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kKeySubPage, kDeleteProfile));
    ASSERT_TRUE(App().WaitForJobs(posted));
    EXPECT_EQ(One("SELECT COUNT(*) FROM t_profile_data WHERE profile = " + current), "0");
    EXPECT_NE(App().StateValue("profile"), current);

    App().QueueFileAnswer(file.string());
    ASSERT_TRUE(App().ClickControl(KeyloomApp::kKeySubPage, kImport));
    ASSERT_TRUE(
        KeyloomApp::WaitUntil([&] { return One("SELECT COUNT(*) FROM t_profile_data") == "3"; }));
    const std::string imported = One("SELECT MAX(profile) FROM t_profile_data");
    EXPECT_EQ(One("SELECT macro_desc FROM t_key_macro_data WHERE profile = " + imported +
                  " AND key_code = 58"),
              One("SELECT macro_desc FROM t_key_macro_data WHERE profile = " + current +
                  " AND key_code = 58"));
    EXPECT_EQ(One("SELECT macro_value2 FROM t_key_macro_data WHERE profile = " + imported +
                  " AND key_code = 58"),
              "225");
    EXPECT_EQ(One("SELECT macro_value FROM t_key_macro_data WHERE profile = " + imported +
                  " AND key_code = 58"),
              "4");
    // The imported profile is the current one now.
    EXPECT_EQ(App().StateValue("profile"), imported);
    EXPECT_EQ(App().MessagesShown().size(), 1U);  // only the question before the delete
    App().Screenshot("key_profile_imported");
}

}  // namespace
}  // namespace keyloom::e2e
