// The computer's side of the program, website and text keys on Windows: the shell opens
// programs and addresses; text goes through the clipboard and a synthesised Ctrl+V.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// <shellapi.h> needs <windows.h> before it.
#include <shellapi.h>

#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/computer_actions.h"

namespace keyloom {
namespace {

// Another program may hold the clipboard for a moment (a clipboard manager reading it).
constexpr int kClipboardAttempts = 10;
constexpr auto kClipboardRetryPause = std::chrono::milliseconds(20);

class ClipboardSession {
public:
    ClipboardSession() {
        for (int attempt = 0; attempt < kClipboardAttempts && !open_; ++attempt) {
            open_ = ::OpenClipboard(nullptr) != FALSE;
            if (!open_) {
                std::this_thread::sleep_for(kClipboardRetryPause);
            }
        }
    }
    ~ClipboardSession() {
        if (open_) {
            ::CloseClipboard();
        }
    }
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;

    bool Open() const { return open_; }

private:
    bool open_ = false;
};

// ShellExecuteW's result: greater than 32 on success. It shows no dialog of its own on a
// missing file (ShellExecuteExW would, unless told SEE_MASK_FLAG_NO_UI).
bool ShellOpen(const std::wstring& target, const wchar_t* folder) {
    if (target.empty()) {
        return false;
    }
    const HINSTANCE result =
        ::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, folder, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool SendKeys(std::initializer_list<std::pair<WORD, bool>> keys) {
    std::array<INPUT, 4> inputs{};
    UINT count = 0;
    for (const auto& [key, up] : keys) {
        INPUT& input = inputs.at(count++);
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    }
    // Fewer inputs than given: another program's input blocked them (UIPI).
    return ::SendInput(count, inputs.data(), sizeof(INPUT)) == count;
}

// Tasks waiting for their thread timer, by timer id. Thread timers fire in the message loop
// of the thread that set them: the UI thread's, as RunLater is called there.
std::mutex g_tasks_mutex;
std::map<UINT_PTR, std::function<void()>> g_tasks;

void CALLBACK RunTask(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
    ::KillTimer(nullptr, timer);
    std::function<void()> task;
    {
        std::lock_guard lock(g_tasks_mutex);
        const auto found = g_tasks.find(timer);
        if (found == g_tasks.end()) {
            return;
        }
        task = std::move(found->second);
        g_tasks.erase(found);
    }
    task();
}

class WindowsComputerActions final : public ComputerActions {
public:
    bool OpenProgram(const std::wstring& path) override {
        // The program starts in its own folder, as from the desktop.
        const std::size_t slash = path.find_last_of(L"\\/");
        const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash);
        return ShellOpen(path, folder.empty() ? nullptr : folder.c_str());
    }

    bool OpenAddress(const std::wstring& address) override { return ShellOpen(address, nullptr); }

    std::optional<std::wstring> GetClipboardText() override {
        const ClipboardSession session;
        if (!session.Open()) {
            return std::nullopt;
        }
        const HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
        if (data == nullptr) {
            return std::nullopt;
        }
        const auto* text = static_cast<const wchar_t*>(::GlobalLock(data));
        if (text == nullptr) {
            return std::nullopt;
        }
        // Bounded by the block's size: a text without its terminator is not read past it.
        const std::size_t capacity = ::GlobalSize(data) / sizeof(wchar_t);
        std::size_t length = 0;
        while (length < capacity && text[length] != L'\0') {
            ++length;
        }
        std::wstring result(text, length);
        ::GlobalUnlock(data);
        return result;
    }

    bool SetClipboardText(const std::wstring& text) override {
        const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (block == nullptr) {
            return false;
        }
        void* target = ::GlobalLock(block);
        if (target == nullptr) {
            ::GlobalFree(block);
            return false;
        }
        std::memcpy(target, text.c_str(), bytes);
        ::GlobalUnlock(block);

        const ClipboardSession session;
        if (!session.Open() || !::EmptyClipboard() ||
            ::SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
            ::GlobalFree(block);  // the clipboard did not take it
            return false;
        }
        return true;  // the clipboard owns the block now
    }

    void ClearClipboard() override {
        const ClipboardSession session;
        if (session.Open()) {
            ::EmptyClipboard();
        }
    }

    bool PressPasteKeys() override { return SendKeys({{VK_CONTROL, false}, {'V', false}}); }

    void ReleasePasteKeys() override { SendKeys({{'V', true}, {VK_CONTROL, true}}); }

    void RunLater(int delay_ms, std::function<void()> task) override {
        std::lock_guard lock(g_tasks_mutex);
        const UINT_PTR timer =
            ::SetTimer(nullptr, 0, static_cast<UINT>(std::max(delay_ms, 0)), &RunTask);
        if (timer == 0) {
            return;  // no timer left: the task cannot be scheduled
        }
        g_tasks[timer] = std::move(task);
    }

    bool StartOnScreenKeyboard() override { return ShellOpen(L"osk.exe", nullptr); }
};

}  // namespace

std::unique_ptr<ComputerActions> CreateComputerActions() {
    return std::make_unique<WindowsComputerActions>();
}

}  // namespace keyloom
