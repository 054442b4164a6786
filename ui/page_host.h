#pragma once
// What a page may ask of the program: the store, a job for the worker, the session's
// current choices, a message box, the file choosers. Pages see this and nothing else of
// the controller. Every member is called on the UI thread.

#include <functional>
#include <string>

#include "ui/worker_task.h"

namespace Tessera {
class MDialog;
}

namespace keyloom {

class ConfigDatabase;
class FileDialogs;
class IniFile;
class Visualizer;
class ComputerActions;

// The user's current choices, shared by the pages. UI thread only; a job takes a copy of
// what it needs when it is posted.
struct SessionState {
    int current_profile = 1;
    int current_layer = 0;  // 0 standard layer, 1 Fn layer
    int current_light_mode = 1;
    int selected_key = 0;  // usage code chosen in the key page's picture
    int current_music_row = 1;
    bool rgb_keyboard = true;
};

// What the status line says around a job the user waits for (Restore Factory).
struct WaitedJobTexts {
    std::wstring working;   // while the job is queued or running
    std::wstring done;      // the keyboard took it
    std::wstring not_sent;  // the keyboard was not there, or did not answer
};

// Message box styles and results.
inline constexpr int kMessageOk = 0;
inline constexpr int kMessageYesNo = 4;
inline constexpr int kMessageResultOk = 1;  // "OK" or "Yes"
inline constexpr int kMessageResultNo = 2;

class PageHost {
public:
    virtual ~PageHost() = default;

    virtual ConfigDatabase& Database() = 0;
    // config.ini beside the program (empty when it is missing).
    virtual const IniFile& Config() const = 0;
    virtual SessionState& Session() = 0;

    // Queues a job with a snapshot of the session; never waits for the keyboard. Without a
    // keyboard a write job is remembered and sent when the keyboard answers again.
    virtual void PostJob(WorkerTask task) = 0;
    // Queues a job the user waits for: until the worker reports it, the status line says
    // `texts.working`, the cursor is busy and the pages and their tabs take no input; then
    // `done` runs (may be empty) and the status line says what became of it for a while.
    virtual void PostWaitedJob(WorkerTask task, const WaitedJobTexts& texts,
                               std::function<void()> done) = 0;
    virtual bool IsConnected() const = 0;

    // Runs `task` on the UI thread after the current handler returns (for a handler that
    // rebuilds or removes the control that called it).
    virtual void Defer(std::function<void()> task) = 0;

    // The skinned message box over the main window (styles kMessageOk, kMessageYesNo);
    // returns kMessageResultOk, kMessageResultNo or 0 when closed otherwise.
    virtual int ShowMessage(const std::wstring& message, const std::wstring& caption,
                            int style = kMessageOk) = 0;

    // The main window, as the owner of modal dialogs.
    virtual Tessera::MDialog& MainWindow() = 0;
    virtual FileDialogs& Files() = 0;
    virtual ComputerActions& Computer() = 0;
    // Null until job 1 has started it.
    virtual Visualizer* Music() = 0;

    // Clears the macro page's fields (Restore Factory).
    virtual void ResetMacroPage() = 0;
    // The reload sequence's key-page part again (after Restore Factory or an import).
    virtual void RefreshKeyPictures() = 0;
};

}  // namespace keyloom
