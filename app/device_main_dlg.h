#pragma once
// DeviceMainDlg: the main window and the controller behind it. It builds the frame and the
// pages, passes each page what belongs to it, switches pages, queues the worker's jobs and
// answers the worker's results, hot-plug and the keyboard's action keys -- all on the UI
// thread. Pages see it only as a PageHost.
//
// Sections of the .cpp: construction and window initialisation; PageHost; routing of control
// notifications and window messages; page switching; the worker's results; closing.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/job_log.h"
#include "app/job_queue.h"
#include "app/keyboard_link.h"
#include "app/worker.h"
#include "protocol/keyboard_jobs.h"
#include "tessera/core/dialog.h"
#include "ui/dialogs/message_box.h"
#include "ui/main_frame.h"
#include "ui/page_host.h"

namespace keyloom {

class CDeviceManager;
class HidLibrary;
class HomePage;
class DevicePage;
class KeyPage;
class LightingPage;
class MacroPage;
class MusicPage;
class SettingPage;

// Window messages of the main window.
inline constexpr unsigned kMacroMenuMessage = 0x069C;    // 1692: the macro list's menu command
inline constexpr unsigned kQuitRequestMessage = 0x069B;  // with lParam 610: end at once
inline constexpr unsigned kRecorderKeyMessage = 0x069D;  // a key event of the macro recorder
inline constexpr unsigned kLanguageChangedMessage = 0x07E6;
inline constexpr long kQuitRequestCode = 610;
// Page id of no page: the page area stays empty while the keyboard is away.
inline constexpr unsigned kNoPage = 1;

class DeviceMainDlg final : public Tessera::MDialog, public PageHost {
public:
    struct Services {
        ConfigDatabase& database;
        const IniFile& config;
        CDeviceManager& devices;
        HidLibrary& library;
        std::unique_ptr<HotplugMonitor> hotplug;  // may be null
        FileDialogs& files;
        ComputerActions& computer;
        Visualizer* visualizer = nullptr;  // may be null: no music
        // What the status line says beside the keyboard's state (no keyboard, the virtual one
        // standing in), in the current language; null or empty for nothing.
        std::function<std::wstring()> startup_notice;
        // Shown once in a message box after the window appears; empty for none.
        std::wstring startup_message;
        // Demo mode: Ctrl+Shift+U unplugs or replugs the virtual keyboard. Null elsewhere.
        std::function<void()> toggle_virtual_plug;
        // How the process ends at once (close button, quit request) once the queued writes
        // are sent: _exit by default. Tests replace it.
        std::function<void(int exit_code)> end_process;
        // The keyboard's pauses (tests give virtual time) and whether the window starts the
        // worker thread (tests step the worker themselves).
        Clock* clock = nullptr;
        bool start_worker_thread = true;
        // config.ini names no keyboard that can exist: the status line says only the notice.
        bool keyboard_misconfigured = false;
    };

    explicit DeviceMainDlg(Services services);
    ~DeviceMainDlg() override;

    // Creates the 1200 x 800 window, centred; false without a display. The frame and the HOME
    // page are built at once; the other pages and the worker follow the first paint.
    bool CreateMainWindow();

    // ---- MDialog ----
    int OnInitDialog() override;
    void InitUI(Tessera::CRect client) override;
    void UISize(Tessera::CRect client) override;
    long OnMessage(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    // Ends a passing note of the status line.
    int OnTimer(unsigned id) override;
    Tessera::LRESULT OnWindowMessage(unsigned msg, Tessera::WPARAM wParam,
                                     Tessera::LPARAM lParam) override;
    bool PreTranslateMessage(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam) override;

    // A click on the page tabs: the connection check, leaving and entering. 1 when the page
    // changed.
    int SelectPage();
    // The orderly stop when the window's loop ends any other way than the close button:
    // stop the worker (joined), the listener and the monitor, close the keyboard.
    void CloseController();
    // The close button: hide, send the queued writes (bounded), end the process.
    void CloseAtOnce();
    // A second start asked this window to come forward.
    void Activate();

    // ---- PageHost ----
    ConfigDatabase& Database() override { return services_.database; }
    const IniFile& Config() const override { return services_.config; }
    SessionState& Session() override { return session_; }
    void PostJob(WorkerTask task) override;
    void PostWaitedJob(WorkerTask task, const WaitedJobTexts& texts,
                       std::function<void()> done) override;
    bool IsConnected() const override { return link_.IsConnected(); }
    void Defer(std::function<void()> task) override;
    int ShowMessage(const std::wstring& message, const std::wstring& caption, int style) override;
    Tessera::MDialog& MainWindow() override { return *this; }
    FileDialogs& Files() override { return services_.files; }
    ComputerActions& Computer() override { return services_.computer; }
    Visualizer* Music() override { return music_ready_ ? services_.visualizer : nullptr; }
    void ResetMacroPage() override;
    void RefreshKeyPictures() override;

    // ---- state, for the test control channel and the tests ----
    unsigned CurrentPage() const { return current_page_; }
    unsigned CurrentSubPage() const;
    MainFrame& Frame() { return frame_; }
    Worker& GetWorker() { return worker_; }
    KeyboardLink& Link() { return link_; }
    int JobsPosted() const { return jobs_posted_; }
    int JobsDone() const { return jobs_done_; }
    int ActivationCount() const { return activations_; }
    // The layout of a page or sub-page (40..46), null for another id.
    PageLayout* LayoutOf(unsigned page_id) const;
    // The next message boxes answer `result` without being shown.
    void QueueMessageAnswer(int result) { message_answers_.push_back(result); }
    const std::vector<std::wstring>& MessagesShown() const { return messages_shown_; }

private:
    class WorkerBridge;

    // Builds the pages not shown at start, fills the keyboard pictures, starts the worker.
    void FinishStartUp();
    void StartWorker();
    void OnKeyboardLost();
    void OnKeyAction(int action_id);
    void OnReloadProfiles();
    void OnReloadRead(const ReadOutResult& result);
    void OnMusicStarted();
    void OnMusicFrame(const MusicKeyColours& colours);
    void OnJobDone(const Job& job, bool ran, bool succeeded);
    void ApplyMainWindowTexts();
    void UpdateVisibility();
    void ShowPage(unsigned page_id, bool visible);
    // Leaves the current page and shows `page_id`, as a tab change does (the tab is not moved).
    void EnterPage(unsigned page_id);
    // The keyboard is back: the "Please connect the device!" box closes, and the page the
    // user was on when it went (or HOME) is shown with its tab selected.
    void ReturnToPage();
    Page* PageById(unsigned page_id) const;
    void UpdateStatus();
    // A note the status line shows before anything else: for good (`passing` false) until
    // replaced, or for a few seconds.
    void ShowStatusNote(const std::wstring& note, bool passing);
    // While waiting: the wait cursor, and neither the pages nor their tabs take input.
    void SetWaiting(bool waiting);
    Services services_;
    // Tells posted closures whether the window still exists (they may outlive it in tests).
    // Made before the members that hand it to their closures.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    SessionState session_;
    JobQueue queue_;
    KeyboardJobs jobs_;
    KeyboardLink link_;
    std::unique_ptr<WorkerBridge> bridge_;
    Worker worker_;

    std::unique_ptr<KeyPage> key_page_;
    std::unique_ptr<LightingPage> lighting_page_;
    std::unique_ptr<HomePage> home_page_;
    std::unique_ptr<DevicePage> device_page_;
    std::unique_ptr<MacroPage> macro_page_;
    std::unique_ptr<MusicPage> music_page_;
    std::unique_ptr<SettingPage> setting_page_;
    MainFrame frame_;

    unsigned current_page_ = 40;
    // The page shown when the keyboard went away, shown again when it is back.
    unsigned page_before_loss_ = 40;
    MessageBoxCloser connect_box_;
    std::wstring status_note_;
    // The job the user waits for (0: none) and what the status line then says.
    std::uint64_t waited_sequence_ = 0;
    WaitedJobTexts waited_texts_;
    std::function<void()> waited_done_;
    bool reading_ = false;      // a reload is between its two steps
    bool music_ready_ = false;  // job 1 has started the analyser
    bool closing_ = false;
    bool first_paint_traced_ = false;
    int jobs_posted_ = 0;
    int jobs_done_ = 0;
    int activations_ = 0;
    std::vector<std::wstring> messages_shown_;
    std::deque<int> message_answers_;  // scripted answers of the next message boxes
    JobLog job_log_ = JobLog::FromEnvironment();
};

}  // namespace keyloom
