#pragma once
// The real keyloom program under test: started on the virtual keyboard (--demo) in throw-away
// home, configuration, data and runtime folders, with the gtk backend on the X display and
// the test control channel open. A scenario drives it the way a user would (clicks and typing
// through XTest) and checks what a user would see, what the keyboard received and what the
// database holds.
//
//   KeyloomApp& app = App();               // inside a TEST_F(KeyloomE2E, ...)
//   app.ClickTab(2);                       // MACRO
//   app.WaitForState("page", "42");
//   app.ClickControl(42, 129);             // add a macro
//   app.TypeText("Combo 1\n");
//   auto rows = app.Query("SELECT macro_name FROM t_macro");
//   auto keymap = app.KeyboardTable("keymap");
//   app.Screenshot("macro_added");

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/line_socket_server.h"
#include "tests/e2e/x_display.h"
#include "tests/support/temp_folder.h"

namespace keyloom::e2e {

using namespace std::chrono_literals;

class KeyloomApp {
public:
    // The page ids of the control channel (0 is the frame around the pages).
    static constexpr unsigned kFrame = 0;
    static constexpr unsigned kHomePage = 40;
    static constexpr unsigned kDevicePage = 41;
    static constexpr unsigned kMacroPage = 42;
    static constexpr unsigned kMusicPage = 43;
    static constexpr unsigned kSettingPage = 44;
    static constexpr unsigned kKeySubPage = 45;
    static constexpr unsigned kLightingSubPage = 46;

    explicit KeyloomApp(XDisplay& display);
    // Ends a program still running (SIGKILL) and removes the folders.
    ~KeyloomApp();
    KeyloomApp(const KeyloomApp&) = delete;
    KeyloomApp& operator=(const KeyloomApp&) = delete;

    // Starts the program and waits until its window is mapped and the control channel answers.
    // False, with the reason and the program's output in Failure(), when it does not.
    bool Launch(const std::vector<std::string>& arguments = {"--demo"},
                std::chrono::milliseconds timeout = 30s);
    // Runs the program once more with the same folders (a second instance) and waits for it
    // to end; its exit status (see WaitForExit), nothing when it did not end in time.
    std::optional<int> RunAgain(const std::vector<std::string>& arguments = {"--demo"},
                                std::chrono::milliseconds timeout = 20s);
    // The exit status once the program ended: its exit code, or 128 + the signal that ended
    // it. Nothing when it is still running after `timeout`.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout = 10s);
    bool IsRunning();
    long Pid() const { return pid_; }
    const std::string& Failure() const { return failure_; }
    // What the program (and a second instance) wrote to stdout and stderr so far.
    std::string Output() const;

    // ---- the control channel (a failed request is reported as a test failure) ----
    // The raw reply to one request line; "error ..." when the channel fails.
    std::string Request(const std::string& line);
    std::map<std::string, std::string> State();
    std::string StateValue(const std::string& key);
    // The screen rectangle of a control; nothing when it does not exist or is hidden.
    std::optional<ScreenRect> ControlRect(unsigned page, unsigned control);
    ScreenRect WindowRect();
    std::vector<std::uint8_t> KeyboardTable(const std::string& name);
    std::string DatabasePath();
    void QueueFileAnswer(const std::string& path);
    void QueueMessageAnswer(int result);
    std::vector<std::string> MessagesShown();
    bool Unplug();
    bool Replug();
    // Waits until the worker has nothing left to do. Right after a click the program may not
    // have posted the click's job yet: there, use JobsPosted and WaitForJobs.
    bool WaitIdle(std::chrono::milliseconds timeout = 10s);
    // The number of jobs posted so far (State's jobs_posted).
    int JobsPosted();
    // Waits until more than `posted_before` jobs were posted and every job is done.
    bool WaitForJobs(int posted_before, std::chrono::milliseconds timeout = 10s);

    // ---- a user's input ----
    // A left click in the middle of a control; false (and a test failure) when it is not shown.
    bool ClickControl(unsigned page, unsigned control);
    // The page tab bar's item `index` (0 HOME ... 4 SETTING).
    bool ClickTab(int index);
    // Screen coordinates.
    void ClickAt(int x, int y, int button = 1);
    bool TypeText(const std::string& utf8);
    // An X keysym (XK_Return is 0xff0d, see X11/keysymdef.h) with modifiers held.
    void PressKey(unsigned long keysym, unsigned modifiers = kNoModifier);

    // The message box the program shows now (a window of its own beside the main one).
    std::optional<ScreenRect> MessageBoxRect();
    enum class BoxButton { kOk, kYes, kNo };
    // Clicks a button of the shown message box; false (and a test failure) when none is shown.
    bool ClickMessageBox(BoxButton button);

    // ---- checks ----
    // Rows of a read-only query of the program's database, each column as text ("" for NULL).
    std::vector<std::vector<std::string>> Query(const std::string& sql);
    // Saves the window as build/screenshots/e2e/<name>.png and gives the file's path.
    std::string Screenshot(const std::string& name);
    // Polls `done` every 20 ms until it holds or `timeout` passes.
    static bool WaitUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = 10s);
    // Waits until State()[key] == value; a test failure naming the last state when it does not.
    bool WaitForState(const std::string& key, const std::string& value,
                      std::chrono::milliseconds timeout = 10s);
    // The program's viewable top-level windows as the X server has them.
    std::vector<TopLevelWindow> Windows();
    // A window that was not among `before`, once it shows at least `height` high (a tip of
    // the key picture may come and go meanwhile).
    std::optional<ScreenRect> NewWindow(const std::vector<TopLevelWindow>& before, int height,
                                        std::chrono::milliseconds timeout = 10s);
    // Clicks tab `index` until the program shows page `page`: a click on a window that is
    // not active yet can go unheard on a bare X server, and a user clicks again too.
    bool OpenTab(int index, const std::string& page);

    XDisplay& Display() { return display_; }
    const std::filesystem::path& Home() const { return home_; }
    // The throw-away folder that holds the home folder and the program's output.
    const std::filesystem::path& Folder() const { return folder_.path(); }
    // An entry ("NAME=value") added to the program's environment at its next start.
    void AddEnvironment(const std::string& entry) { environment_.push_back(entry); }
    // A connection of its own to the control channel (the soak run pings on it from another
    // thread); null when the program does not listen.
    std::unique_ptr<LineSocketClient> ConnectAgain();
    // Ends the program at once (SIGKILL) and waits for it.
    void Kill();

private:
    long Spawn(const std::vector<std::string>& arguments, const std::filesystem::path& log);
    bool Connect(std::chrono::steady_clock::time_point deadline);

    XDisplay& display_;
    test_support::TempFolder folder_{L"e2e"};
    std::filesystem::path home_;
    std::filesystem::path socket_path_;
    std::vector<std::string> environment_;
    long pid_ = -1;
    std::optional<int> exit_status_;
    std::unique_ptr<LineSocketClient> client_;
    std::string failure_;
};

// Points DISPLAY at an Xvfb of the tests' own, started on first use, unless
// KEYLOOM_E2E_DISPLAY=inherit or no Xvfb can be started (DISPLAY is then left as it is).
void UseTestDisplay();

// Opens the display, skips the test (saying why) where none or no XTest exists, and launches
// the program on the virtual keyboard, waiting for its first read-out to finish.
class KeyloomE2E : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    KeyloomApp& App() { return *app_; }

private:
    std::unique_ptr<XDisplay> display_;
    std::unique_ptr<KeyloomApp> app_;
};

}  // namespace keyloom::e2e
