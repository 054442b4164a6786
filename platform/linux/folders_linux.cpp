/*
 * Finds the user's home, config, program and data folders on Linux. Home comes from HOME, else
 * from the password database. Config comes from an absolute XDG_CONFIG_HOME, else from ~/.config.
 * The data folder is a fixed-name folder inside the documents folder, which is taken from
 * user-dirs.dirs, else ~/Documents, else home. WithSeparator turns each native path into a wide
 * one byte for byte and ends it with one slash. LocateDataFolder also reports whether that path
 * can be reached.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/folders.h"
#include "platform/fs_path.h"
#include "platform/linux/user_folders_linux.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

constexpr const char* kDataFolderName = "Ostrel X9 Driver Files";

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe)
    return value != nullptr ? std::string(value) : std::string();
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a double-quoted shell string that is
// either absolute or starts with $HOME. Empty when the file or the line is missing.
std::string DocumentsFromUserDirs(const std::string& home) {
    // A missing file ends the loop at once and gives an empty result.
    std::ifstream file(UserConfigFolder() + "/user-dirs.dirs");
    std::string line;
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR";
    while (std::getline(file, line)) {
        std::size_t pos = line.find_first_not_of(" \t");
        // The key must start the line after blanks, and its next non-blank character must be '='.
        if (pos == std::string::npos || line.compare(pos, kKey.size(), kKey) != 0) {
            continue;
        }
        pos = line.find_first_not_of(" \t", pos + kKey.size());
        if (pos == std::string::npos || line[pos] != '=') {
            continue;
        }
        pos = line.find('"', pos);
        if (pos == std::string::npos) {
            continue;
        }
        std::string value;
        bool closed = false;
        for (std::size_t i = pos + 1; i < line.size(); ++i) {
            // A backslash takes the next character as it stands.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        // An unterminated value is skipped, and later lines are still searched.
        if (!closed) {
            continue;
        }
        if (value.starts_with("$HOME")) {
            // With home /home/u, "$HOME/Docs" gives /home/u/Docs. A value that is neither
            // $HOME-based nor absolute is skipped.
            return home + value.substr(5);
        }
        if (value.starts_with("/")) {
            return value;
        }
    }
    return {};
}

std::wstring WithSeparator(std::string folder) {
    // Trailing slashes are trimmed, then exactly one is added: "/opt/app//" gives "/opt/app/", "/"
    // stays "/", and "" becomes "/".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    // Byte-exact: a home folder named in another encoding must stay that folder.
    return WideFromNativePath(folder);
}

enum class Reach { kFolder, kMissing, kElsewhere, kUnreachable };

// kElsewhere: the name is there but is something other than a folder (an ordinary file).
// kUnreachable: the name is there but leads nowhere (a dangling link, an I/O or access error).
Reach ReachOf(const std::string& path) {
    // stat follows links. When it fails, lstat shows whether the name itself exists.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) ? Reach::kFolder : Reach::kElsewhere;
    }
    const int stat_error = errno;
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        // The name itself is absent, or a path part is not a folder: missing. Any other error
        // means unreachable.
        return errno == ENOENT || errno == ENOTDIR ? Reach::kMissing : Reach::kUnreachable;
    }
    // The name exists but stat failed. A link means a dangling link; otherwise only ENOENT or
    // ENOTDIR from stat still counts as missing.
    return S_ISLNK(link.st_mode) || (stat_error != ENOENT && stat_error != ENOTDIR)
               ? Reach::kUnreachable
               : Reach::kMissing;
}

}  // namespace

std::string UserHomeFolder() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) {
        return home;
    }
    // sysconf may answer -1, and then a 16384-byte buffer is used.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr && result->pw_dir[0] != '\0') {
        return result->pw_dir;
    }
    // With neither HOME nor a password entry, /tmp stands in.
    return "/tmp";
}

std::string UserConfigFolder() {
    std::string config_home = EnvOrEmpty("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an unset one.
    if (config_home.empty() || config_home.front() != '/') {
        config_home = UserHomeFolder() + "/.config";
    }
    return config_home;
}

std::wstring GetModuleFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !exe.has_parent_path()) {
        // Empty when /proc/self/exe cannot be read.
        return {};
    }
    return WithSeparator(exe.parent_path().native());
}

DataFolderLocation LocateDataFolder() {
    const std::string home = UserHomeFolder();
    std::string documents = DocumentsFromUserDirs(home);
    bool reachable = true;
    if (documents.empty()) {
        documents = home + "/Documents";
        const Reach reach = ReachOf(documents);
        // A missing Documents, or one that is a file, sends the data to home. An unreachable
        // Documents is kept as the path but marks the location unreachable.
        if (reach == Reach::kMissing || reach == Reach::kElsewhere) {
            documents = home;  // no Documents folder: the data lives in the home folder
        }
        reachable = reach != Reach::kUnreachable;
    } else {
        // A configured folder that does not exist yet is made with the data folder.
        reachable = ReachOf(documents) != Reach::kUnreachable;
    }
    DataFolderLocation location;
    location.documents = WithSeparator(documents);
    location.folder = JoinPath(location.documents, Utf8ToWide(kDataFolderName)) + kPathSeparator;
    // The data folder itself may be missing, but not unreachable.
    reachable = reachable && ReachOf(NativePathFromWide(location.folder)) != Reach::kUnreachable;
    location.reachable = reachable;
    return location;
}

std::wstring GetDataFolder() {
    return LocateDataFolder().folder;
}

bool IsWritable(const std::wstring& path) {
    const std::string native = NativePathFromWide(path);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0) {
        return false;
    }
    // Needs at least one write bit in the mode and a passing access check; a path that cannot be
    // stat'ed gives false.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(native.c_str(), W_OK) == 0;
}

}  // namespace keyloom
