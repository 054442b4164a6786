/*
 * Answers open and save dialogs from a queue of paths under a mutex, and counts each dialog asked.
 */
#include "platform/file_dialogs.h"

namespace keyloom {

void ScriptedFileDialogs::QueueAnswer(const std::wstring& path) {
    std::lock_guard lock(mutex_);
    answers_.push_back(path);
}

std::optional<std::wstring> ScriptedFileDialogs::OpenFile(const FileDialogRequest&) {
    return Next();
}

std::optional<std::wstring> ScriptedFileDialogs::SaveFile(const FileDialogRequest&) {
    return Next();
}

int ScriptedFileDialogs::Asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
}

std::optional<std::wstring> ScriptedFileDialogs::Next() {
    std::lock_guard lock(mutex_);
    ++asked_;
    if (answers_.empty()) {
        return std::nullopt;
    }
    std::wstring path = std::move(answers_.front());
    answers_.pop_front();
    // An empty queued path, like an empty queue, answers as a cancelled dialog, and it is still
    // counted in Asked.
    if (path.empty()) {
        return std::nullopt;
    }
    return path;
}

}  // namespace keyloom
