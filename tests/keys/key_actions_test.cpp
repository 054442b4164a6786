/*
 * Tests the key actions against RecordingActions, a fake ComputerActions that logs each desktop
 * request as a string. It keeps every RunLater task until the test calls RunPending, so tests
 * compare the call log before and after delayed steps. The row-driven tests store key actions in a
 * real ConfigDatabase opened in a fresh temporary folder, then check the outcome of
 * CarryOutKeyAction and the text KeyActionFailureText makes from it.
 */
#include "keys/key_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "localization/load_text.h"
#include "platform/computer_actions.h"
#include "store/config_database.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

// Records what the program asked of the desktop; delayed tasks run when the test says so.
class RecordingActions : public ComputerActions {
public:
    // Every desktop request answers !desktop_fails, so one flag makes all of them fail together.
    bool OpenProgram(const std::wstring& path) override {
        calls.push_back(L"program " + path);
        return !desktop_fails;
    }
    bool OpenAddress(const std::wstring& address) override {
        calls.push_back(L"address " + address);
        return !desktop_fails;
    }
    // Reading the clipboard is not logged; only changes to it are.
    std::optional<std::wstring> GetClipboardText() override { return clipboard; }
    bool SetClipboardText(const std::wstring& text) override {
        calls.push_back(L"clipboard " + text);
        clipboard = text;
        return true;
    }
    void ClearClipboard() override {
        calls.push_back(L"clear");
        clipboard.reset();
    }
    bool PressPasteKeys() override {
        calls.push_back(L"press");
        return !desktop_fails;
    }
    void ReleasePasteKeys() override { calls.push_back(L"release"); }
    // Delays are kept in the order tasks were scheduled, and the task is held rather than run.
    void RunLater(int delay_ms, std::function<void()> task) override {
        delays.push_back(delay_ms);
        pending.push_back(std::move(task));
    }
    // Always refused and never logged.
    bool StartOnScreenKeyboard() override { return false; }

    // The tasks are moved out before running, so a task that schedules another adds to a fresh
    // list and waits for the next RunPending. The clear makes the moved-from vector certainly
    // empty.
    void RunPending() {
        auto tasks = std::move(pending);
        pending.clear();
        for (auto& task : tasks) {
            task();
        }
    }

    bool desktop_fails = false;  // no browser, a program that will not start, no X server
    std::vector<std::wstring> calls;
    // nullopt stands for a clipboard with no text, the state ClearClipboard returns to.
    std::optional<std::wstring> clipboard;
    std::vector<int> delays;
    std::vector<std::function<void()>> pending;
};

TEST(KeyActions, WebsiteAddressRules) {
    const struct {
        std::wstring text;
        std::optional<std::wstring> expected;
    } cases[] = {
        {L"example.com", L"http://www.example.com"},
        {L"www.example.com", L"http://www.example.com"},
        {L"shop.example.com/www.x", L"http://shop.example.com/www.x"},
        {L"https://example.com", L"https://example.com"},
        {L"HTTP://www.example.com/a?b=c", L"HTTP://www.example.com/a?b=c"},
        {L"localhost:8080/page", L"http://www.localhost:8080/page"},
        {L"file:///etc/passwd", std::nullopt},
        {L"javascript:alert(1)", std::nullopt},
        {L"ftp://example.com", std::nullopt},
        {L"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebsiteAddress(c.text), c.expected) << WideToUtf8(c.text);
    }
}

// SendText sets the clipboard and presses the paste keys at once. It schedules the release after
// kPasteKeyHoldMs and the clipboard restore after kClipboardRestoreDelayMs, in that order.
TEST(KeyActions, SendTextPastesThenPutsThePreviousClipboardBack) {
    RecordingActions actions;
    actions.clipboard = L"what the user copied";
    EXPECT_EQ(SendText(actions, L"hello"), KeyActionOutcome::kDone);
    EXPECT_EQ(actions.clipboard, L"hello");  // still there while the window pastes
    EXPECT_EQ(actions.delays, (std::vector<int>{kPasteKeyHoldMs, kClipboardRestoreDelayMs}));
    // Runs the release, then the restore, in scheduling order.
    actions.RunPending();
    EXPECT_EQ(actions.calls, (std::vector<std::wstring>{L"clipboard hello", L"press", L"release",
                                                        L"clipboard what the user copied"}));

    // With no text on the clipboard beforehand, the restore clears it instead of setting an empty
    // string.
    RecordingActions empty_before;
    SendText(empty_before, L"x");
    empty_before.RunPending();
    EXPECT_EQ(empty_before.calls.back(), L"clear");
    EXPECT_FALSE(empty_before.clipboard.has_value());
}

// Empty text must not touch the clipboard or schedule anything.
TEST(KeyActions, EmptyTextDoesNothing) {
    RecordingActions actions;
    actions.clipboard = L"kept";
    EXPECT_EQ(SendText(actions, L""), KeyActionOutcome::kNoAction);
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_TRUE(actions.pending.empty());
}

class KeyActionRowsTest : public ::testing::Test {
protected:
    // Each test gets its own randomly named folder with a db subfolder, which is made before
    // OpenDatabase is given the parent path with a trailing slash.
    void SetUp() override {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() /
                  ("keyloom-actions-" + std::to_string(random()));
        std::filesystem::create_directories(folder_ / "db");
        ASSERT_TRUE(db_.OpenDatabase(Utf8ToWide(folder_.string() + "/"), L"kb_data"));
    }
    void TearDown() override {
        // The database is closed before its folder is removed, so the file is no longer open when
        // it is deleted.
        db_.Close();
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    ConfigDatabase db_;
    RecordingActions actions_;
};

// Programs open the row's second field, and websites open the first field after WebsiteAddress. A
// refused site logs no desktop call, and an unknown kind (7) or an absent id (999) does nothing.
// Send text shows only the clipboard and press, because the release and restore stay pending.
TEST_F(KeyActionRowsTest, TheRowsKindDecides) {
    const int program = db_.AddKeyAction(L"editor", L"/usr/bin/editor", kKeyActionApplication);
    const int site = db_.AddKeyAction(L"example.com", L"", kKeyActionWebsite);
    const int text = db_.AddKeyAction(L"typed text", L"", kKeyActionSendText);
    const int bad_site = db_.AddKeyAction(L"file:///etc/shadow", L"", kKeyActionWebsite);
    const int other = db_.AddKeyAction(L"x", L"y", 7);

    EXPECT_EQ(CarryOutKeyAction(db_, actions_, program), KeyActionOutcome::kDone);
    EXPECT_EQ(CarryOutKeyAction(db_, actions_, site), KeyActionOutcome::kDone);
    EXPECT_EQ(CarryOutKeyAction(db_, actions_, text), KeyActionOutcome::kDone);
    EXPECT_EQ(CarryOutKeyAction(db_, actions_, bad_site), KeyActionOutcome::kRefused);
    EXPECT_EQ(CarryOutKeyAction(db_, actions_, other), KeyActionOutcome::kNoAction);
    EXPECT_EQ(CarryOutKeyAction(db_, actions_, 999), KeyActionOutcome::kNoAction);
    EXPECT_EQ(actions_.calls, (std::vector<std::wstring>{L"program /usr/bin/editor",
                                                         L"address http://www.example.com",
                                                         L"clipboard typed text", L"press"}));
}

// A key that cannot be carried out is named to the user; one that was, or had nothing to do,
// says nothing.
TEST_F(KeyActionRowsTest, AKeyThatCannotBeCarriedOutIsNamed) {
    // 1033 selects the English texts compared below.
    CurrentLcid = 1033;
    struct Case {
        int id;
        bool desktop_fails;
        std::wstring said;
    };
    const int program = db_.AddKeyAction(L"editor", L"/usr/bin/editor", kKeyActionApplication);
    const int site = db_.AddKeyAction(L"example.com", L"", kKeyActionWebsite);
    const int text = db_.AddKeyAction(L"typed text", L"", kKeyActionSendText);
    const int bad_site = db_.AddKeyAction(L"file:///etc/shadow", L"", kKeyActionWebsite);
    // Failures name the program path or the website text as stored, not the http-prefixed address.
    // A refused site is reported even though the desktop works, while success and an absent id
    // give empty text.
    const Case cases[] = {
        {program, true, L"The program /usr/bin/editor could not be started."},
        {site, true, L"The website example.com could not be opened."},
        {text, true, L"The text of a Send Text key could not be typed."},
        {bad_site, false, L"The website file:///etc/shadow could not be opened."},
        {program, false, L""},
        {site, false, L""},
        {999, true, L""},
    };
    for (const Case& c : cases) {
        // actions_ is shared by every case, so the flag is set before each call.
        actions_.desktop_fails = c.desktop_fails;
        const KeyActionOutcome outcome = CarryOutKeyAction(db_, actions_, c.id);
        EXPECT_EQ(KeyActionFailureText(db_, c.id, outcome), c.said) << c.id;
    }
}

}  // namespace
}  // namespace keyloom
