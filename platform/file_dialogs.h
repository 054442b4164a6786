#pragma once
// The file choosers the program opens (import, export, choose a program). One interface so
// the end-to-end harness and the soak run can answer in place of a person. The native
// backend is a modal dialog of the desktop (on Linux a GTK file chooser); the scripted one
// hands out answers queued in advance. Called on the UI thread.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace keyloom {

struct FileFilter {
    std::wstring name;                   // "XML files"
    std::vector<std::wstring> patterns;  // L"*.xml"
};

struct FileDialogRequest {
    std::wstring title;
    std::vector<FileFilter> filters;
    std::wstring suggested_name;     // save dialogs: the name offered
    std::wstring default_extension;  // save dialogs: added when the user typed none (L"xml")
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's full path; nothing when the user cancelled.
    virtual std::optional<std::wstring> OpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::wstring> SaveFile(const FileDialogRequest& request) = 0;
};

// The desktop's own dialogs; null when none can be shown (no display).
std::unique_ptr<FileDialogs> CreateNativeFileDialogs();

// Answers queued in advance, first in first out; an empty queue answers "cancelled". Any
// thread may queue; the dialogs are asked on the UI thread.
class ScriptedFileDialogs final : public FileDialogs {
public:
    // An empty path queues a cancel.
    void QueueAnswer(const std::wstring& path);
    std::optional<std::wstring> OpenFile(const FileDialogRequest& request) override;
    std::optional<std::wstring> SaveFile(const FileDialogRequest& request) override;
    // How many dialogs were asked for, for tests.
    int Asked() const;

private:
    std::optional<std::wstring> Next();
    mutable std::mutex mutex_;  // guards answers_ and asked_
    std::deque<std::wstring> answers_;
    int asked_ = 0;
};

}  // namespace keyloom
