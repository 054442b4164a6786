/*
 * Replaces a file's whole content without writing it in place: the bytes go to a new temporary
 * file beside the target, are flushed to disk, and the temporary file is then renamed over the
 * target. When any step fails, the temporary file is deleted and false is returned.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/atomic_file.h"

namespace keyloom {
namespace {

// Writes in chunks of at most 2^30 bytes because WriteFile takes a DWORD count; 3 GiB goes as
// three 1 GiB calls. A call that writes nothing is a failure, so the loop cannot spin forever.
bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// A new file beside `target` that no one else holds: ".<name>.<process>.<n>".
HANDLE CreateTemporaryBeside(const std::filesystem::path& target, std::wstring& temp) {
    // Shared by all threads; fetch_add gives each attempt its own number.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring leaf = L"." + target.filename().wstring() + L"." +
                                  std::to_wstring(::GetCurrentProcessId()) + L"." +
                                  std::to_wstring(counter.fetch_add(1));
        temp = (target.parent_path() / leaf).wstring();
        const HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name collision leads to another try; any other error returns the invalid handle
        // at once.
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool ReplaceFileContent(const std::filesystem::path& file, std::string_view bytes) {
    const std::optional<std::filesystem::path> found = ReplacementTarget(file);
    if (!found) {
        return false;
    }
    const std::filesystem::path& target = *found;
    std::wstring temp;
    const HANDLE handle = CreateTemporaryBeside(target, temp);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = WriteAll(handle, bytes) && ::FlushFileBuffers(handle);
    // The handle is closed even after a failed write, and an earlier failure stays in `ok`.
    ok = ::CloseHandle(handle) && ok;
    // Write-through: the call returns once the rename itself is on the disk.
    ok = ok && ::MoveFileExW(temp.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    // Leaves no temporary file behind on failure.
    if (!ok) {
        ::DeleteFileW(temp.c_str());
    }
    return ok;
}

}  // namespace keyloom
