#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <array>

#include "platform/instance_channel.h"
#include "text/utf_convert.h"

namespace keyloom {

std::string InstanceChannelPath(const std::wstring& data_folder) {
    // Pipe names are machine-wide: the user's name keeps two users on one data folder (a
    // shared Documents) apart. Without it the data folder alone names the pipe.
    std::array<wchar_t, 257> user{};
    DWORD length = static_cast<DWORD>(user.size());
    std::string user_part;
    if (::GetUserNameW(user.data(), &length) && length > 1) {
        user_part = WideToUtf8(std::wstring(user.data(), length - 1)) + "-";
    }
    return "\\\\.\\pipe\\" + user_part + InstanceChannelLeaf(data_folder);
}

}  // namespace keyloom
