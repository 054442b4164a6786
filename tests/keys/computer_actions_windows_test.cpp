// The Windows computer actions under Wine: the clipboard, the shell's answer for a missing
// program, and tasks run later by the calling thread's message loop.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/computer_actions.h"

namespace keyloom {
namespace {

// Runs the thread's message loop for `duration`, as the UI thread would.
void PumpMessages(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&message);
        }
        ::Sleep(5);
    }
}

TEST(WindowsComputerActions, ClipboardKeepsTextBeyondTheBmpAndClears) {
    auto actions = CreateComputerActions();
    const std::wstring text = L"Ostrel \u00e9\u6f22 \U0001F600 line\r\nend";
    if (!actions->SetClipboardText(text)) {
        GTEST_SKIP() << "no clipboard here (error " << ::GetLastError() << ")";
    }
    EXPECT_EQ(actions->GetClipboardText(), text);
    EXPECT_TRUE(actions->SetClipboardText(L""));
    EXPECT_EQ(actions->GetClipboardText(), std::wstring());
    actions->ClearClipboard();
    EXPECT_EQ(actions->GetClipboardText(), std::nullopt);
}

TEST(WindowsComputerActions, AMissingProgramFailsWithoutADialog) {
    auto actions = CreateComputerActions();
    // Were a box shown, the call would not come back before someone closed it.
    EXPECT_FALSE(actions->OpenProgram(L"C:\\no such folder\\keyloom-missing.exe"));
    EXPECT_FALSE(actions->OpenProgram(L""));
    EXPECT_FALSE(actions->OpenAddress(L""));
}

TEST(WindowsComputerActions, TasksRunLaterInTheirOrderOnTheCallingThread) {
    auto actions = CreateComputerActions();
    std::vector<int> ran;
    const DWORD thread = ::GetCurrentThreadId();
    bool same_thread = true;
    actions->RunLater(60, [&] {
        ran.push_back(2);
        same_thread = same_thread && ::GetCurrentThreadId() == thread;
    });
    actions->RunLater(0, [&] {
        ran.push_back(1);
        same_thread = same_thread && ::GetCurrentThreadId() == thread;
    });
    EXPECT_TRUE(ran.empty()) << "nothing runs before the message loop does";
    PumpMessages(std::chrono::milliseconds(300));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(same_thread);
}

}  // namespace
}  // namespace keyloom
