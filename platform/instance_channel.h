#pragma once

// Where the running instance listens for a line from a second start (its activation, later the
// arguments of a command line): a local socket in the user's runtime folder on Linux
// ($XDG_RUNTIME_DIR, else /tmp), a named pipe of the user's on Windows. The name comes from a
// hash of the data folder, so each data folder has one channel and the name stays short.

#include <cstdint>
#include <string>

namespace keyloom {

std::string InstanceChannelPath(const std::wstring& data_folder);

// FNV-1a over the folder's UTF-8 text: the same on every run and build.
std::uint64_t DataFolderHash(const std::wstring& data_folder);

// "keyloom-<16 hex digits of the hash>".
std::string InstanceChannelLeaf(const std::wstring& data_folder);

}  // namespace keyloom
