/*
 * Names the instance channel from the data folder: the folder's UTF-8 bytes are folded into a
 * 64-bit hash, which is printed as sixteen zero-padded lowercase hex digits after the prefix.
 */
#include "platform/instance_channel.h"

#include <cstdio>

#include "text/utf_convert.h"

namespace keyloom {

std::uint64_t DataFolderHash(const std::wstring& data_folder) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : WideToUtf8(data_folder)) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
    }
    return hash;
}

std::string InstanceChannelLeaf(const std::wstring& data_folder) {
    char name[32];
    std::snprintf(name, sizeof name, "keyloom-%016llx",
                  static_cast<unsigned long long>(DataFolderHash(data_folder)));
    return name;
}

}  // namespace keyloom
