/*
 * The main window: it holds the keyboard link, the job queue, the worker and the pages, and routes
 * between them. User actions and link events become Jobs through PostJob, the worker runs them off
 * the UI thread, and WorkerBridge posts each result back, so pages are filled and the status line
 * is updated on the UI thread. Start-up runs in stages: OnInitDialog builds the frame and queues
 * the first jobs, and the first paint defers FinishStartUp, which builds the pages and then starts
 * the worker. A shared alive flag, cleared in the destructor, turns every deferred or posted task
 * into a no-op once the window is gone.
 */
#include "app/device_main_dlg.h"

#include "app/startup_trace.h"

#include <unistd.h>

#include <chrono>

#include "device/device_manager.h"
#include "keys/key_actions.h"
#include "localization/load_text.h"
#include "platform/ini_file.h"
#include "store/config_database.h"
#include "tessera/controls/tab_ctrl.h"
#include "tessera/platform/platform.h"
#include "ui/dialogs/device_sys_set_dlg.h"
#include "ui/dialogs/message_box.h"
#include "ui/key_capture.h"
#include "ui/keyboard_pictures.h"
#include "ui/page_layout.h"
#include "ui/pages/device_page.h"
#include "ui/pages/home_page.h"
#include "ui/pages/key_page.h"
#include "ui/pages/lighting_page.h"
#include "ui/pages/macro_page.h"
#include "ui/pages/music_page.h"
#include "ui/pages/setting_page.h"

namespace keyloom {
namespace {

constexpr wchar_t kWindowMarker[] = L"Varnel V21 Driver";
// Text id for the status line while reading_ is true.
constexpr int kTextReadingKeyboard = 520;
constexpr wchar_t kMainWindowCaption[] = L"Ostrel Driver";
// The initial size passed to Create; the window is centred afterwards.
constexpr int kWindowWidth = 1200;
constexpr int kWindowHeight = 800;
// How long a passing note stays in the status line.
constexpr unsigned kStatusNoteMs = 8000;
// Timer id shared by ShowStatusNote and OnTimer; OnTimer ignores every other id.
constexpr unsigned kStatusNoteTimerId = 0x4E4F;
// How long the close button waits for the writes the user asked for to reach the keyboard.
constexpr std::chrono::milliseconds kCloseDrainBudget{3000};

// Key messages and the characters they make: what capture fields and the recorder hear.
bool IsKeyboardInput(unsigned msg) {
    return IsKeyMessage(msg) || msg == Tessera::WM_CHAR;
}

}  // namespace

// The worker's results, posted to the UI thread in the order the worker produced them.
class DeviceMainDlg::WorkerBridge final : public WorkerListener {
public:
    // Holds its own copy of the window's alive flag, so tasks posted later can still check it
    // after the window is destroyed.
    explicit WorkerBridge(DeviceMainDlg& window) : window_(window), alive_(window.alive_) {}

    void OnReloadProfiles() override {
        Post([](DeviceMainDlg& w) { w.OnReloadProfiles(); });
    }
    void OnReloadRead(const ReadOutResult& result) override {
        Post([result](DeviceMainDlg& w) { w.OnReloadRead(result); });
    }
    void OnMusicStarted() override {
        Post([](DeviceMainDlg& w) { w.OnMusicStarted(); });
    }
    void OnMusicFrame(const MusicKeyColours& colours) override {
        Post([colours](DeviceMainDlg& w) { w.OnMusicFrame(colours); });
    }
    void OnJobDone(const Job& job, bool ran, const JobResult& result) override {
        // Copies the job and keeps only whether the result succeeded, not the result itself.
        Post([job, ran, ok = result.Succeeded()](DeviceMainDlg& w) { w.OnJobDone(job, ran, ok); });
    }
    void OnResend(WorkerTask task, const JobResult& result) override {
        // Resends go straight to the job log. They do not touch jobs_done_, so they never change
        // Idle.
        Post([task, ok = result.Succeeded()](DeviceMainDlg& w) { w.job_log_.Resent(task, ok); });
    }

private:
    template <class Task>
    void Post(Task task) {
        Tessera::CurrentPlatform().PostToUi(
            [window = &window_, alive = alive_, task = std::move(task)] {
                if (*alive) {
                    task(*window);
                }
            });
    }

    DeviceMainDlg& window_;
    std::shared_ptr<bool> alive_;
};

// ---- construction and window initialisation ----

DeviceMainDlg::DeviceMainDlg(Services services)
    : services_(std::move(services)),
      jobs_(services_.devices, services_.database,
            services_.clock != nullptr ? *services_.clock : SystemClock::Instance()),
      link_(services_.devices, services_.library, std::move(services_.hotplug),
            KeyboardLink::Events{[this] { PostJob(WorkerTask::kDeviceArrived); },
                                 [this] { OnKeyboardLost(); },
                                 [this](int action_id) { OnKeyAction(action_id); }}),
      bridge_(std::make_unique<WorkerBridge>(*this)),
      worker_(queue_, jobs_, link_.Device(), services_.database, services_.visualizer, *bridge_,
              services_.clock != nullptr ? *services_.clock : SystemClock::Instance()),
      key_page_(std::make_unique<KeyPage>(*this)),
      lighting_page_(std::make_unique<LightingPage>(*this)),
      home_page_(std::make_unique<HomePage>(*this)),
      device_page_(std::make_unique<DevicePage>(*this, *key_page_, *lighting_page_)),
      macro_page_(std::make_unique<MacroPage>(*this)),
      music_page_(std::make_unique<MusicPage>(*this)),
      setting_page_(std::make_unique<SettingPage>(*this)) {
    // Tests can supply end_process. Otherwise, closing ends the process with _exit, which skips
    // static destructors and atexit handlers.
    if (!services_.end_process) {
        services_.end_process = [](int exit_code) { _exit(exit_code); };
    }
}

DeviceMainDlg::~DeviceMainDlg() {
    *alive_ = false;
    // Stops the worker and the link while the window and its pages still exist.
    CloseController();
    // The controls go before the pages that point at them.
    if (GetSafeHwnd() != nullptr) {
        DestroyWindow();
    }
    paintManager_.DestroyData();
}

// A popup window of 1200 by 800, centred, with no system frame. UpdateVisibility tells the worker
// from the start whether the window is visible.
bool DeviceMainDlg::CreateMainWindow() {
    const unsigned style = Tessera::WS_POPUP | Tessera::WS_VISIBLE | Tessera::WS_CLIPCHILDREN |
                           Tessera::WS_CLIPSIBLINGS;
    if (Create(nullptr, kMainWindowCaption, style, 0,
               Tessera::CRect(0, 0, kWindowWidth, kWindowHeight)) == nullptr) {
        return false;
    }
    CenterWindow();
    UpdateVisibility();
    return true;
}

// The base builds the frame through InitUI before the link starts and the texts are applied. The
// music and first-read jobs are queued now, but they run only once FinishStartUp starts the
// worker.
int DeviceMainDlg::OnInitDialog() {
    TraceStartup("window created");
    MDialog::OnInitDialog();  // builds the frame and the pages (InitUI)
    if (GetSafeHwnd() != nullptr) {
        GetSafeHwnd()->SetProperty(kWindowMarker, 1);
    }
    SetIcon(L"Keyloom.ico");
    link_.Start(services_.config);
    ApplyMainWindowTexts();
    PostJob(WorkerTask::kStartMusic);
    PostJob(WorkerTask::kInitialRead);
    // The status shows reading only if the link already sees a keyboard.
    reading_ = link_.IsConnected();
    UpdateStatus();
    if (!services_.startup_message.empty()) {
        // After the window is on screen, not in the middle of its creation.
        Defer([this] { ShowMessage(services_.startup_message, LoadText(3), kMessageOk); });
    }
    return 1;
}

void DeviceMainDlg::InitUI(Tessera::CRect client) {
    // The pages are handed to the frame here, but their contents are built later by BuildPages in
    // FinishStartUp.
    frame_.Build(*this, services_.config,
                 {home_page_.get(), device_page_.get(), macro_page_.get(), music_page_.get(),
                  setting_page_.get()});
    UISize(client);
}

void DeviceMainDlg::UISize(Tessera::CRect client) {
    frame_.Layout(client);
}

// Runs once: the first paint defers it, and PagesBuilt makes any later call return at once.
void DeviceMainDlg::FinishStartUp() {
    if (frame_.PagesBuilt()) {
        return;
    }
    frame_.BuildPages();
    FillKeyboardPictures({key_page_->Picture(), lighting_page_->Picture(), music_page_->Picture(),
                          setting_page_->Picture()});
    TraceStartup("pages built");
    // The worker's results fill the pages: it starts once they exist.
    StartWorker();
}

void DeviceMainDlg::StartWorker() {
    if (services_.start_worker_thread) {
        worker_.Start();
    }
}

// ---- PageHost ----

void DeviceMainDlg::PostJob(WorkerTask task) {
    // Each job carries the profile and light mode as they are when it is posted, plus a sequence
    // number from the counter after incrementing it. The first job is 1, so 0 can mean "none" in
    // waited_sequence_.
    Job job;
    job.task = task;
    job.context.current_profile = session_.current_profile;
    job.context.current_light_mode = session_.current_light_mode;
    job.sequence = static_cast<std::uint64_t>(++jobs_posted_);
    job_log_.Posted(job.sequence, task);
    queue_.Push(job);
}

void DeviceMainDlg::PostWaitedJob(WorkerTask task, const WaitedJobTexts& texts,
                                  std::function<void()> done) {
    // Only one waited job is tracked at a time: a second call replaces the texts, the callback and
    // the sequence of the first.
    waited_texts_ = texts;
    waited_done_ = std::move(done);
    SetWaiting(true);
    ShowStatusNote(texts.working, false);
    PostJob(task);
    // PostJob has just incremented jobs_posted_, so this is the sequence of the job posted above;
    // OnJobDone compares against it to end the waiting state.
    waited_sequence_ = static_cast<std::uint64_t>(jobs_posted_);
}

void DeviceMainDlg::SetWaiting(bool waiting) {
    // While a waited job runs, the paint manager is marked busy and every page layout and the tab
    // strip are disabled; calling again with false undoes both.
    GetPaintManager().SetBusy(waiting);
    for (unsigned id = kHomePageId; id < kHomePageId + kPageCount; ++id) {
        if (PageLayout* layout = frame_.LayoutOf(id)) {
            layout->SetEnabled(waiting ? 0 : 1);
        }
    }
    if (Tessera::CTabCtrlEx* tabs = frame_.Tabs()) {
        tabs->SetEnabled(waiting ? 0 : 1);
    }
}

// A passing note clears itself after kStatusNoteMs through OnTimer; any other note stays until the
// next call replaces it. The old timer is killed first, so a new note always gets a full interval.
void DeviceMainDlg::ShowStatusNote(const std::wstring& note, bool passing) {
    status_note_ = note;
    KillTimer(kStatusNoteTimerId);
    if (passing) {
        SetTimer(kStatusNoteTimerId, kStatusNoteMs);
    }
    UpdateStatus();
}

int DeviceMainDlg::OnTimer(unsigned id) {
    if (id == kStatusNoteTimerId) {
        KillTimer(kStatusNoteTimerId);
        status_note_.clear();
        UpdateStatus();
    }
    return 0;
}

// Runs the task later on the UI thread, and skips it if the window has been destroyed by then.
void DeviceMainDlg::Defer(std::function<void()> task) {
    Tessera::CurrentPlatform().PostToUi([alive = alive_, task = std::move(task)] {
        if (*alive) {
            task();
        }
    });
}

int DeviceMainDlg::ShowMessage(const std::wstring& message, const std::wstring& caption,
                               int style) {
    // Every message is recorded, even when a queued answer stands in for the box. Answers are used
    // first in, first out, one per message.
    messages_shown_.push_back(message);
    if (!message_answers_.empty()) {
        const int answer = message_answers_.front();
        message_answers_.pop_front();
        return answer;
    }
    return ShowMessageBox(this, message, caption, style);
}

void DeviceMainDlg::ResetMacroPage() {
    macro_page_->Reset();
}

void DeviceMainDlg::RefreshKeyPictures() {
    key_page_->Fill();
}

// ---- routing ----

long DeviceMainDlg::OnMessage(unsigned id, unsigned code, unsigned, long) {
    // Page controls reach their page through its layout; what arrives here is the frame's.
    if (code != Tessera::NOTIFY_CLICK) {
        // Returns 1 for a click this handles and 0 for everything else.
        return 0;
    }
    switch (id) {
        case kCloseButtonId:
            CloseAtOnce();
            return 1;
        case kMinimizeButtonId:
            OnMinimize();
            return 1;
        case kSettingsButtonId:
            // The settings dialog gets the firmware release while a keyboard is connected, and -1
            // otherwise.
            RunSettingsDialog(*this, services_.config,
                              link_.IsConnected() ? services_.devices.FirmwareRelease() : -1);
            return 1;
        case kPageTabsId:
            SelectPage();
            return 1;
        default:
            return 0;
    }
}

bool DeviceMainDlg::PreTranslateMessage(unsigned msg, Tessera::WPARAM wParam,
                                        Tessera::LPARAM lParam) {
    if (IsKeyboardInput(msg)) {
        // Demo mode's hot-plug key: Ctrl+Shift+U unplugs or replugs the virtual keyboard.
        auto& platform = Tessera::CurrentPlatform();
        // The combination is consumed here, so it never reaches a page or a control.
        if (msg == Tessera::WM_KEYDOWN && wParam == 'U' && services_.toggle_virtual_plug &&
            platform.IsKeyDown(Tessera::VK_CONTROL) && platform.IsKeyDown(Tessera::VK_SHIFT)) {
            services_.toggle_virtual_plug();
            return true;
        }
        // Capture fields and the recorder hear keys before the focused control does.
        if (Page* page = PageById(current_page_)) {
            Tessera::LRESULT ignored = 0;
            // A page that handles the message consumes it; the result value it writes is not used.
            if (page->OnWindowMessage(msg, wParam, lParam, ignored)) {
                return true;
            }
        }
    }
    return MDialog::PreTranslateMessage(msg, wParam, lParam);
}

Tessera::LRESULT DeviceMainDlg::OnWindowMessage(unsigned msg, Tessera::WPARAM wParam,
                                                Tessera::LPARAM lParam) {
    switch (msg) {
        case kActionMessage:
            // lParam carries the action id.
            OnKeyAction(static_cast<int>(lParam));
            return 1;
        case kQuitRequestMessage:
            // A quit request with any other code is ignored.
            if (lParam == kQuitRequestCode) {
                CloseAtOnce();
            }
            return 0;
        case kMacroMenuMessage:
        case kRecorderKeyMessage: {
            Tessera::LRESULT result = 0;
            // The macro page answers these itself, even when it is not the page shown.
            macro_page_->OnWindowMessage(msg, wParam, lParam, result);
            return result;
        }
        case kLanguageChangedMessage:
            // After the texts are applied, the message still goes to the base below.
            ApplyMainWindowTexts();
            break;
        case Tessera::WM_PAINT: {
            const Tessera::LRESULT result = MDialog::OnWindowMessage(msg, wParam, lParam);
            // This runs on the first paint only. The base paints first, so the window is on screen
            // before the deferred FinishStartUp builds the pages.
            if (!first_paint_traced_) {
                first_paint_traced_ = true;
                TraceStartup("first paint");
                // The window is on screen: now the pages the user has not opened yet.
                Defer([this] { FinishStartUp(); });
            }
            return result;
        }
        case Tessera::WM_SIZE:
        case Tessera::WM_SHOWWINDOW:
        case Tessera::WM_ACTIVATE: {
            const Tessera::LRESULT result = MDialog::OnWindowMessage(msg, wParam, lParam);
            // Size, show and activation changes can change visibility, so the worker is told after
            // the base has handled each one.
            UpdateVisibility();
            return result;
        }
        default:
            break;
    }
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

// ---- page switching ----

Page* DeviceMainDlg::PageById(unsigned page_id) const {
    return frame_.PageOf(page_id);
}

PageLayout* DeviceMainDlg::LayoutOf(unsigned page_id) const {
    // The device page resolves its own sub-page ids; the frame resolves all other ids.
    if (page_id == DevicePage::kKeySubPage || page_id == DevicePage::kLightingSubPage) {
        return device_page_->SubPageLayout(page_id);
    }
    return frame_.LayoutOf(page_id);
}

unsigned DeviceMainDlg::CurrentSubPage() const {
    return device_page_->CurrentSubPage();
}

void DeviceMainDlg::ShowPage(unsigned page_id, bool visible) {
    if (PageLayout* layout = frame_.LayoutOf(page_id)) {
        layout->SetVisible(visible ? 1 : 0);
    }
}

// Returns 1 only when the page actually changes. Before the pages are built, the tab snaps back to
// the current page. Without a keyboard, it snaps to the first tab and shows a box kept in
// connect_box_, which ReturnToPage closes when a keyboard arrives.
int DeviceMainDlg::SelectPage() {
    Tessera::CTabCtrlEx* tabs = frame_.Tabs();
    if (tabs == nullptr) {
        return 0;
    }
    if (!frame_.PagesBuilt()) {
        // The tab index is the page id minus kHomePageId, so the home page is tab 0.
        tabs->SetSelectItem(static_cast<int>(current_page_ - kHomePageId));
        return 0;
    }
    if (!link_.IsConnected()) {
        tabs->SetSelectItem(0);
        // The keyboard's return answers the box: it closes then.
        messages_shown_.push_back(LoadText(2));
        if (!message_answers_.empty()) {
            message_answers_.pop_front();
        } else {
            ShowMessageBox(this, LoadText(2), LoadText(3), kMessageOk, &connect_box_);
        }
        return 0;
    }
    const int selected = tabs->GetSelectItem();
    if (selected < 0) {
        return 0;
    }
    // Tab items carry page ids, so the page is chosen by the item's id, not by its index.
    const auto page_id = static_cast<unsigned>(tabs->GetItemID(selected));
    if (page_id == current_page_) {
        return 0;
    }
    EnterPage(page_id);
    return 1;
}

// Leaves the current page before entering the new one. Music frames are switched off in between
// and switched on again only for the music page, so no frame reaches a page being left.
void DeviceMainDlg::EnterPage(unsigned page_id) {
    if (Page* leaving = PageById(current_page_)) {
        ShowPage(current_page_, false);
        leaving->OnLeave();
    }
    worker_.SetMusicPageShown(false);
    ShowPage(page_id, true);
    if (Page* entering = PageById(page_id)) {
        entering->OnEnter();
    }
    current_page_ = page_id;
    worker_.SetMusicPageShown(page_id == kMusicPageId);
}

void DeviceMainDlg::ReturnToPage() {
    // Runs when a keyboard arrives. It closes the box and, if no page is shown and the pages
    // exist, returns to the page shown before the loss, or to home when that id has no page.
    connect_box_.Close();
    if (current_page_ != kNoPage || !frame_.PagesBuilt()) {
        return;
    }
    const unsigned page_id =
        PageById(page_before_loss_) != nullptr ? page_before_loss_ : kHomePageId;
    if (Tessera::CTabCtrlEx* tabs = frame_.Tabs()) {
        tabs->SetSelectItem(static_cast<int>(page_id - kHomePageId));
    }
    EnterPage(page_id);
}

void DeviceMainDlg::OnKeyboardLost() {
    // A second loss while already at kNoPage keeps the page remembered from the first.
    if (current_page_ != kNoPage) {
        page_before_loss_ = current_page_;
    }
    // The same steps as leaving the page by its tab: a recording ends, the music stops.
    if (Page* shown = PageById(current_page_)) {
        ShowPage(current_page_, false);
        shown->OnLeave();
    }
    worker_.SetMusicPageShown(false);
    current_page_ = kNoPage;
    reading_ = false;
    UpdateStatus();
}

void DeviceMainDlg::OnKeyAction(int action_id) {
    // Runs on the UI thread. A failure becomes a passing status note; success shows nothing.
    const KeyActionOutcome outcome =
        CarryOutKeyAction(services_.database, services_.computer, action_id);
    // In the status line, not a box: the user is typing in another program.
    const std::wstring failure = KeyActionFailureText(services_.database, action_id, outcome);
    if (!failure.empty()) {
        ShowStatusNote(failure, true);
    }
}

// ---- the worker's results ----

void DeviceMainDlg::OnReloadProfiles() {
    reading_ = link_.IsConnected();
    UpdateStatus();
    key_page_->FillProfiles();
}

void DeviceMainDlg::OnReloadRead(const ReadOutResult&) {
    TraceStartup("read-out done");
    // The read-out fills every page that shows keyboard data, and only then clears the reading
    // status.
    reading_ = false;
    key_page_->Fill();
    macro_page_->Fill();
    lighting_page_->Fill();
    setting_page_->Fill();
    UpdateStatus();
}

void DeviceMainDlg::OnMusicStarted() {
    // Music counts as ready only when a visualizer service exists.
    music_ready_ = services_.visualizer != nullptr;
    music_page_->Fill();
}

void DeviceMainDlg::OnMusicFrame(const MusicKeyColours& colours) {
    // A frame that arrives while another page is shown is dropped, not kept.
    if (current_page_ == kMusicPageId) {
        music_page_->ShowFrame(colours);
    }
}

void DeviceMainDlg::OnJobDone(const Job& job, bool ran, bool succeeded) {
    // Counts every reported job, whether it ran or not, so Idle can compare posted against done.
    ++jobs_done_;
    job_log_.Finished(job.sequence, job.task, ran, succeeded);
    if (job.task == WorkerTask::kDeviceArrived || job.task == WorkerTask::kInitialRead) {
        reading_ = false;
        UpdateStatus();
    }
    if (job.task == WorkerTask::kDeviceArrived && link_.IsConnected()) {
        ReturnToPage();
    }
    if (waited_sequence_ != 0 && job.sequence == waited_sequence_) {
        // Cleared first, and the callback is moved out before it is called, so this waited job
        // ends only once.
        waited_sequence_ = 0;
        SetWaiting(false);
        if (const std::function<void()> done = std::move(waited_done_)) {
            done();
        }
        // The note uses done only when the job both ran and succeeded; otherwise it uses not_sent.
        ShowStatusNote(ran && succeeded ? waited_texts_.done : waited_texts_.not_sent, true);
    }
}

// Order of precedence: a status note, then reading, then a misconfigured keyboard (the notice
// alone), then no keyboard (text 2 followed by the notice), then the notice alone.
void DeviceMainDlg::UpdateStatus() {
    const std::wstring notice = services_.startup_notice ? services_.startup_notice() : L"";
    std::wstring status;
    if (!status_note_.empty()) {
        status = status_note_;
    } else if (reading_) {
        status = LoadText(kTextReadingKeyboard);
    } else if (services_.keyboard_misconfigured) {
        status = notice;
    } else if (!link_.IsConnected()) {
        status = LoadText(2);
        if (!notice.empty()) {
            status += L" " + notice;
        }
    } else {
        status = notice;
    }
    frame_.SetStatus(status);
}

void DeviceMainDlg::ApplyMainWindowTexts() {
    frame_.ApplyTexts();
    // New texts can change widths, so the frame is laid out again using the cached client
    // rectangle.
    UISize(GetClientRectCached());
    UpdateStatus();
}

void DeviceMainDlg::UpdateVisibility() {
    // Minimised counts as visible: the music keeps playing on the keyboard.
    worker_.SetWindowVisible(!closing_ && IsWindowVisible() != 0);
}

// ---- closing ----

void DeviceMainDlg::Activate() {
    // activations_ is the count State reports.
    ++activations_;
    ShowWindow(Tessera::SW_SHOWNORMAL);
    BringToTop();
}

void DeviceMainDlg::CloseAtOnce() {
    // closing_ makes a second close request do nothing. The window hides first, then the worker
    // gets up to kCloseDrainBudget to send queued writes before the process ends.
    if (closing_) {
        return;
    }
    closing_ = true;
    ShowWindow(Tessera::SW_HIDE);
    worker_.SetWindowVisible(false);
    // What the user saved a moment ago must reach the keyboard, or the next read-out would
    // take it back out of the database.
    worker_.DrainWritesAndStop(kCloseDrainBudget);
    // With the default end_process, this call does not return.
    services_.end_process(0);
}

void DeviceMainDlg::CloseController() {
    // Called from the destructor: the worker stops before the link, and then every device is
    // closed.
    worker_.Stop();
    link_.Stop();
    services_.devices.CloseAll();
}

}  // namespace keyloom
