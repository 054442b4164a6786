#pragma once

// Pages under test: a headless main window on the null backend with the real skin, a page
// layout for the page, and a PageHost that records what the page asks for (jobs, messages,
// deferred work) over a real database in a throw-away folder.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/computer_actions.h"
#include "platform/file_dialogs.h"
#include "platform/ini_file.h"
#include "store/config_database.h"
#include "tessera/core/dialog.h"
#include "tessera/core/manager.h"
#include "tessera/platform/null/null_platform.h"
#include "tests/support/temp_folder.h"
#include "ui/page.h"
#include "ui/page_host.h"
#include "ui/page_layout.h"

namespace keyloom::ui_test {

struct ShownMessage {
    std::wstring message;
    std::wstring caption;
    int style;
};

// Records what the pages ask the desktop to do; answers true.
class RecordingComputerActions final : public ComputerActions {
public:
    std::vector<std::wstring> opened;
    bool on_screen_keyboard = false;
    bool fails = false;  // no browser, a program that will not start
    bool OpenProgram(const std::wstring& path) override {
        opened.push_back(path);
        return !fails;
    }
    bool OpenAddress(const std::wstring& address) override {
        opened.push_back(address);
        return !fails;
    }
    std::optional<std::wstring> GetClipboardText() override { return clipboard; }
    bool SetClipboardText(const std::wstring& text) override {
        clipboard = text;
        return true;
    }
    void ClearClipboard() override { clipboard.reset(); }
    bool PressPasteKeys() override { return true; }
    void ReleasePasteKeys() override {}
    void RunLater(int, std::function<void()> task) override { task(); }
    bool StartOnScreenKeyboard() override {
        on_screen_keyboard = true;
        return true;
    }
    std::optional<std::wstring> clipboard;
};

class FakePageHost final : public PageHost {
public:
    explicit FakePageHost(Tessera::MDialog& window) : window_(window) {
        // The data folder holds the database in its "db" folder, as the program's does.
        std::filesystem::create_directories(folder.path() / "db");
        EXPECT_TRUE(database.OpenDatabase(folder.path().wstring() + L"/", L"kb_data"));
    }

    ConfigDatabase& Database() override { return database; }
    const IniFile& Config() const override { return config; }
    SessionState& Session() override { return session; }
    void PostJob(WorkerTask task) override { jobs.push_back(task); }
    void PostWaitedJob(WorkerTask task, const WaitedJobTexts& texts,
                       std::function<void()> done) override {
        jobs.push_back(task);
        waited.push_back(texts);
        waited_done.push_back(std::move(done));
    }
    bool IsConnected() const override { return connected; }
    void Defer(std::function<void()> task) override { deferred.push_back(std::move(task)); }
    int ShowMessage(const std::wstring& message, const std::wstring& caption, int style) override {
        messages.push_back({message, caption, style});
        if (message_answers.empty()) {
            return kMessageResultOk;
        }
        const int answer = message_answers.front();
        message_answers.pop_front();
        return answer;
    }
    Tessera::MDialog& MainWindow() override { return window_; }
    FileDialogs& Files() override { return files; }
    ComputerActions& Computer() override { return computer; }
    Visualizer* Music() override { return music; }
    void ResetMacroPage() override { ++macro_page_resets; }
    void RefreshKeyPictures() override { ++key_picture_refreshes; }

    // Runs what the page deferred, including what that deferred in turn.
    void RunDeferred() {
        while (!deferred.empty()) {
            auto task = std::move(deferred.front());
            deferred.erase(deferred.begin());
            task();
        }
    }

    test_support::TempFolder folder{L"data"};
    ConfigDatabase database;
    IniFile config = IniFile::Parse("[TEXT]\nMUSIC_AMPLITUDE=400\nVERSION=1.0\n");
    SessionState session;
    bool connected = true;
    std::vector<WorkerTask> jobs;
    std::vector<WaitedJobTexts> waited;              // the texts of the jobs posted as waited for
    std::vector<std::function<void()>> waited_done;  // what each runs when it is done
    std::vector<std::function<void()>> deferred;
    std::vector<ShownMessage> messages;
    std::deque<int> message_answers;  // answers of the next message boxes; empty = OK
    ScriptedFileDialogs files;
    RecordingComputerActions computer;
    Visualizer* music = nullptr;
    int macro_page_resets = 0;
    int key_picture_refreshes = 0;

private:
    Tessera::MDialog& window_;
};

// Makes the null backend with the real skin current and creates `window` on it at the main
// window's size (not shown yet).
inline Tessera::NullPlatform* CreateMainWindowOnNullPlatform(Tessera::MDialog& window) {
    auto platform = std::make_unique<Tessera::NullPlatform>();
    Tessera::NullPlatform* raw = platform.get();
    Tessera::UsePlatform(std::move(platform));
    Tessera::Manager::SetSkinFolder(KEYLOOM_SKIN_DIR L"/");
    window.Create(nullptr, L"Ostrel Driver", Tessera::WS_POPUP, 0, Tessera::CRect(0, 0, 1200, 800));
    return raw;
}

// The main window's size, with one page built into a full-size layout.
template <class PageType>
class PageFixture : public ::testing::Test {
protected:
    PageFixture() {
        platform_ = CreateMainWindowOnNullPlatform(window_);
        window_.GetPaintManager().EnableWndDrag(0);
        auto layout = std::make_unique<PageLayout>(&window_, 40, L"", 1);
        layout->SetControlRect(Tessera::CRect(1, 120, 1199, 765));
        layout_ =
            static_cast<PageLayout*>(window_.GetPaintManager().AddControl(1, std::move(layout)));
        host_ = std::make_unique<FakePageHost>(window_);
        page_ = std::make_unique<PageType>(*host_);
        layout_->SetPage(page_.get());
        page_->Build(*layout_);
        page_->Layout(Tessera::CRect(0, 0, 1200, 800));
        page_->ApplyTexts();
        window_.ShowWindow(Tessera::SW_SHOW);
    }
    ~PageFixture() override {
        layout_->SetPage(nullptr);
        window_.DestroyWindow();
    }

    // A click at a client point, as the user makes it.
    void Click(Tessera::CPoint point) { platform_->Click(*window_.GetSafeHwnd(), point); }
    // A click in the middle of a control of the page.
    void ClickControl(Tessera::MControl& control) {
        const Tessera::CRect r = control.GetRect();
        Click(Tessera::CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    const Tessera::Surface& Paint() {
        platform_->ProcessPending();
        platform_->PaintAll();
        return Tessera::NullPlatform::Screen(*window_.GetSafeHwnd());
    }

    Tessera::NullPlatform* platform_ = nullptr;
    Tessera::MDialog window_;
    PageLayout* layout_ = nullptr;
    std::unique_ptr<FakePageHost> host_;
    std::unique_ptr<PageType> page_;
};

}  // namespace keyloom::ui_test
