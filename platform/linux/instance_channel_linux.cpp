/*
 * Builds the activation channel's path from the data folder's leaf name, in XDG_RUNTIME_DIR when
 * that is set and non-empty, else in /tmp.
 */
#include <cstdlib>

#include "platform/instance_channel.h"

namespace keyloom {

std::string InstanceChannelPath(const std::wstring& data_folder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");  // NOLINT(concurrency-mt-unsafe)
    const std::string folder = runtime != nullptr && runtime[0] != '\0' ? runtime : "/tmp";
    return folder + "/" + InstanceChannelLeaf(data_folder) + ".activate";
}

}  // namespace keyloom
