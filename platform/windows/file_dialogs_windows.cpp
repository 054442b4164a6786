// The shell's own file dialogs (IFileOpenDialog, IFileSaveDialog), run modally on the UI
// thread. Closing a dialog without a choice is a cancel; a dialog that cannot be made answers
// the same, since the caller can do nothing else with either.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// The shell headers need <windows.h> before them.
#include <shobjidl.h>

#include <vector>

#include "platform/file_dialogs.h"

namespace keyloom {
namespace {

// A COM interface pointer released when it goes.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    Interface* operator->() const { return pointer_; }
    Interface** Receive() { return &pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    Interface* pointer_ = nullptr;
};

// COM for the calling thread for the length of one dialog; the UI thread may have set it up
// already, in which case this leaves it as it was.
class ComScope {
public:
    ComScope()
        : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) {
            ::CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

    // RPC_E_CHANGED_MODE: the thread runs another apartment, in which the dialog works too.
    bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// The filter list the dialog takes, its texts kept alive beside it.
struct FilterSpec {
    std::vector<std::wstring> texts;
    std::vector<COMDLG_FILTERSPEC> specs;
};

FilterSpec MakeFilterSpec(const std::vector<FileFilter>& filters) {
    FilterSpec result;
    result.texts.reserve(filters.size() * 2);
    for (const FileFilter& filter : filters) {
        std::wstring patterns;
        for (const std::wstring& pattern : filter.patterns) {
            patterns += (patterns.empty() ? L"" : L";") + pattern;
        }
        result.texts.push_back(filter.name);
        result.texts.push_back(patterns);
    }
    for (std::size_t i = 0; i + 1 < result.texts.size(); i += 2) {
        result.specs.push_back({result.texts[i].c_str(), result.texts[i + 1].c_str()});
    }
    return result;
}

// Shows `dialog` set up from `request` and returns the chosen file's path.
std::optional<std::wstring> Run(IFileDialog* dialog, const FileDialogRequest& request) {
    const FilterSpec filters = MakeFilterSpec(request.filters);
    if (!request.title.empty() && FAILED(dialog->SetTitle(request.title.c_str()))) {
        return std::nullopt;
    }
    if (!filters.specs.empty() &&
        FAILED(
            dialog->SetFileTypes(static_cast<UINT>(filters.specs.size()), filters.specs.data()))) {
        return std::nullopt;
    }
    if (!request.suggested_name.empty() &&
        FAILED(dialog->SetFileName(request.suggested_name.c_str()))) {
        return std::nullopt;
    }
    if (!request.default_extension.empty() &&
        FAILED(dialog->SetDefaultExtension(request.default_extension.c_str()))) {
        return std::nullopt;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    if (FAILED(dialog->GetOptions(&options)) ||
        FAILED(dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR))) {
        return std::nullopt;
    }
    // The active window of the thread owns the dialog, so it stays in front of the program.
    const HRESULT shown = dialog->Show(::GetActiveWindow());
    if (FAILED(shown)) {
        // HRESULT_FROM_WIN32(ERROR_CANCELLED) is the user's cancel; anything else means the
        // dialog could not be shown, which leaves the caller where a cancel does.
        return std::nullopt;
    }
    ComPtr<IShellItem> item;
    if (FAILED(dialog->GetResult(item.Receive())) || !item) {
        return std::nullopt;
    }
    PWSTR path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) {
        return std::nullopt;
    }
    std::wstring result(path);
    ::CoTaskMemFree(path);
    return result;
}

template <typename Interface>
std::optional<std::wstring> Ask(const CLSID& kind, const FileDialogRequest& request) {
    const ComScope com;
    if (!com.Usable()) {
        return std::nullopt;
    }
    ComPtr<Interface> dialog;
    if (FAILED(::CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, __uuidof(Interface),
                                  reinterpret_cast<void**>(dialog.Receive())))) {
        return std::nullopt;
    }
    return Run(dialog.operator->(), request);
}

class ShellFileDialogs final : public FileDialogs {
public:
    std::optional<std::wstring> OpenFile(const FileDialogRequest& request) override {
        return Ask<IFileOpenDialog>(CLSID_FileOpenDialog, request);
    }
    std::optional<std::wstring> SaveFile(const FileDialogRequest& request) override {
        return Ask<IFileSaveDialog>(CLSID_FileSaveDialog, request);
    }
};

}  // namespace

std::unique_ptr<FileDialogs> CreateNativeFileDialogs() {
    return std::make_unique<ShellFileDialogs>();
}

}  // namespace keyloom
