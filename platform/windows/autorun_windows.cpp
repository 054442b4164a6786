/*
 * Starts the program with the user's sign-in through a text value under HKEY_CURRENT_USER holding
 * the program's path in quotes. IsOn reads that value, takes the program named at its start and
 * checks it against this program's file. TurnOn creates the key and writes the value, and TurnOff
 * deletes it. A failure is reported in the change's reason, as the key and value path followed by
 * the Windows error text.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <system_error>

#include "platform/autorun.h"
#include "platform/windows/module_file.h"
#include "platform/windows/user_registry.h"
#include "platform/windows/windows_error.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

// Room for a long path in quotes; a longer value is not ours.
constexpr std::size_t kValueBytes = 4 * 32768;

std::wstring LowerCase(std::wstring text) {
    if (!text.empty()) {
        ::CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    }
    return text;
}

// equivalent compares the files themselves. When it fails, for example because one of them does
// not exist, the names are compared instead: "C:\App\x.exe" and "c:\app\.\X.EXE" match once
// normalised and lower-cased.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    const bool same = std::filesystem::equivalent(a, b, error);
    if (!error) {
        return same;
    }
    // Names on Windows match without regard to case.
    return LowerCase(a.lexically_normal().wstring()) == LowerCase(b.lexically_normal().wstring());
}

}  // namespace

AutorunRunValue::AutorunRunValue(std::wstring key, std::wstring value_name,
                                 std::filesystem::path program)
    : key_(std::move(key)), value_name_(std::move(value_name)), program_(std::move(program)) {}

// Quoting keeps a path with spaces as one token for StartedProgram.
std::wstring AutorunRunValue::ValueText(const std::filesystem::path& program) {
    return L"\"" + program.wstring() + L"\"";
}

// `  "C:\Program Files\a.exe" -m` gives C:\Program Files\a.exe, and `C:\a.exe -m` gives C:\a.exe.
// A missing closing quote makes find return npos, so the rest of the text is taken.
std::filesystem::path AutorunRunValue::StartedProgram(std::wstring_view value_text) {
    while (!value_text.empty() && (value_text.front() == L' ' || value_text.front() == L'\t')) {
        value_text.remove_prefix(1);
    }
    if (value_text.starts_with(L'"')) {
        value_text.remove_prefix(1);
        const std::size_t end = value_text.find(L'"');
        return std::filesystem::path(value_text.substr(0, end));
    }
    return std::filesystem::path(value_text.substr(0, value_text.find_first_of(L" \t")));
}

bool AutorunRunValue::IsOn() const {
    const RegistryRead read = ReadUserRegistryText(key_, value_name_, kValueBytes);
    // A missing key or value counts as off.
    if (read.key_status != kRegistrySuccess || read.value_status != kRegistrySuccess) {
        return false;
    }
    const std::filesystem::path started = StartedProgram(read.text);
    // An empty path on either side never matches.
    return !started.empty() && !program_.empty() && SameFile(started, program_);
}

AutorunChange AutorunRunValue::TurnOn() const {
    AutorunChange change;
    const std::string where =
        "HKEY_CURRENT_USER\\" + WideToUtf8(key_) + "\\" + WideToUtf8(value_name_) + ": ";
    // Nothing is written when the program's own path is unknown.
    if (program_.empty()) {
        change.reason = where + "the program's own file is not known";
        return change;
    }
    // The key is created first, and the value is written only if that succeeds.
    long status = CreateUserRegistryKey(key_);
    if (status == kRegistrySuccess) {
        status = WriteUserRegistryText(key_, value_name_, ValueText(program_));
    }
    if (status != kRegistrySuccess) {
        change.reason = where + WindowsErrorText(static_cast<unsigned long>(status));
        return change;
    }
    change.done = true;
    return change;
}

AutorunChange AutorunRunValue::TurnOff() const {
    AutorunChange change;
    const long status = DeleteUserRegistryValue(key_, value_name_);
    if (status != kRegistrySuccess) {
        change.reason = "HKEY_CURRENT_USER\\" + WideToUtf8(key_) + "\\" + WideToUtf8(value_name_) +
                        ": " + WindowsErrorText(static_cast<unsigned long>(status));
        return change;
    }
    change.done = true;
    return change;
}

std::unique_ptr<Autorun> Autorun::ForThisProgram() {
    return std::make_unique<AutorunRunValue>(AutorunRunValue::kRunKey, AutorunRunValue::kValueName,
                                             GetModuleFile());
}

}  // namespace keyloom
