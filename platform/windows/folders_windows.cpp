#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// The shell headers need <windows.h> before them.
#include <knownfolders.h>
#include <shlobj.h>

#include <string>

#include "platform/folders.h"
#include "platform/windows/module_file.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

constexpr const char* kDataFolderName = "Ostrel X9 Driver Files";

std::wstring WithSeparator(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') {
        folder += kPathSeparator;
    }
    return folder;
}

enum class Reach { kFolder, kMissing, kElsewhere, kUnreachable };

// kUnreachable: the name is there but leads nowhere (a share that is offline, a drive that
// is gone, access denied on the way).
Reach ReachOf(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Reach::kMissing
                                                                              : Reach::kUnreachable;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Reach::kFolder : Reach::kElsewhere;
}

}  // namespace

std::wstring GetModuleFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // truncated: long paths go beyond MAX_PATH
    }
}

std::wstring GetModuleFolder() {
    const std::wstring path = GetModuleFile();
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

DataFolderLocation LocateDataFolder() {
    DataFolderLocation location;
    PWSTR documents = nullptr;
    // The Documents folder wherever the user moved it (a redirected or renamed folder).
    if (SUCCEEDED(
            ::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documents))) {
        location.documents = WithSeparator(documents);
    }
    ::CoTaskMemFree(documents);
    if (location.documents.empty()) {
        location.reachable = false;
        return location;
    }
    location.folder = JoinPath(location.documents, Utf8ToWide(kDataFolderName)) + kPathSeparator;
    location.reachable = ReachOf(location.documents) != Reach::kUnreachable &&
                         ReachOf(location.folder) != Reach::kUnreachable;
    return location;
}

std::wstring GetDataFolder() {
    return LocateDataFolder().folder;
}

bool IsWritable(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Windows ignores the read-only attribute of folders; on a file it refuses every write.
    if (!folder && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return false;
    }
    // The access check itself: open with the right a write needs, sharing everything so an
    // open database does not make the answer wrong.
    const HANDLE handle = ::CreateFileW(
        path.c_str(), folder ? FILE_ADD_FILE : FILE_WRITE_DATA,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        folder ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::CloseHandle(handle);
    return true;
}

}  // namespace keyloom
