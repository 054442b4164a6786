/*
 * Holds the process-wide platform and press listener as function-local statics and works out the
 * program folder. CurrentPlatform installs a NullPlatform the first time it finds none, and
 * UsePlatform replaces and destroys the current one. NotifyPress calls a copy of the listener.
 */
#include "tessera/platform/platform.h"

#include <filesystem>
#include <system_error>

#include "tessera/platform/null/null_platform.h"

namespace Tessera {

namespace {
std::unique_ptr<Platform>& Installed() {
    // Lives until static destruction, so the installed platform outlives every caller's reference
    // to it.
    static std::unique_ptr<Platform> platform;
    return platform;
}
}  // namespace

void UsePlatform(std::unique_ptr<Platform> platform) {
    Installed() = std::move(platform);
}

Platform& CurrentPlatform() {
    auto& platform = Installed();
    if (!platform) {
        platform = std::make_unique<NullPlatform>();
    }
    return *platform;
}

namespace {
PressListener& Listener() {
    static PressListener listener;
    return listener;
}
}  // namespace

void SetPressListener(PressListener listener) {
    Listener() = std::move(listener);
}

void NotifyPress(const NativeWindow& window, CPoint screenPoint) {
    // A copy: the listener may replace itself (the popup closes).
    const PressListener listener = Listener();
    if (listener) {
        listener(window, screenPoint);
    }
}

std::wstring GetProgramFolder() {
    std::error_code ec;
#ifdef _WIN32
    std::filesystem::path exe;  // the win32 backend supplies the module path
#else
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
#endif
    // If the executable link cannot be read or gives an empty path, the working directory is used
    // instead; on _WIN32 this path is always taken here.
    std::filesystem::path folder =
        ec || exe.empty() ? std::filesystem::current_path(ec) : exe.parent_path();
    std::wstring result = folder.wstring();
    // Adds the separator only when it is missing, so "/opt/app" becomes "/opt/app/".
    if (result.empty() || result.back() != std::filesystem::path::preferred_separator) {
        result.push_back(std::filesystem::path::preferred_separator);
    }
    return result;
}

}  // namespace Tessera
