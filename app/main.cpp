// The keyloom program: the main window on the keyboard (the virtual one when none is attached,
// or with --demo). With --windowless it runs the start-up that needs no window instead, reads
// the keyboard once and says what it did (for scripts).

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/instance_activation.h"
#include "app/main_window_startup.h"
#include "app/store_startup.h"
#include "app/windowless_startup.h"
#include "device/device_config.h"
#include "device/device_manager.h"
#include "device/hidapi_library.h"
#include "localization/load_text.h"
#include "platform/folders.h"
#include "platform/fs_path.h"
#include "platform/ini_file.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "platform/resource_folder.h"
#include "protocol/keyboard_jobs.h"
#include "sim/demo_keyboard.h"
#include "store/config_database.h"
#include "store/default_profiles.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

constexpr const wchar_t* kInstanceName = L"Ostrel X9 Driver";

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
}

std::string Utf8(const std::wstring& text) {
    return WideToUtf8(text);
}

// Brings the running instance's main window forward; true when one answered.
bool ActivateRunningInstance() {
    return RequestActivation(InstanceChannelPath(GetDataFolder()));
}

// True when a keyboard with the configured ids is attached and its configuration interface
// can be seen. Asked of a library of its own, before the process-wide one is chosen.
bool RealKeyboardAttached(int vendor_id, int product_id) {
    // 0:0 is treated as no identity and answered without creating a probe library.
    if (vendor_id == 0 && product_id == 0) {
        return false;
    }
    // A null probe, with no HID library available, counts as no keyboard, so the caller falls back
    // to the virtual one.
    const auto probe = CreateHidapiLibrary();
    if (!probe) {
        return false;
    }
    for (const HidDeviceInfo& info : probe->Enumerate(static_cast<std::uint16_t>(vendor_id),
                                                      static_cast<std::uint16_t>(product_id))) {
        // Only interface 2 counts: a keyboard whose other interfaces are listed but not that one
        // is reported absent, as DiagnoseKeyboard also does.
        if (info.interface_number == 2) {
            return true;
        }
    }
    return false;
}

// Opens the keyboard (the virtual one when no real one is attached, or when asked for),
// reads its key maps into the store the way the program does when a keyboard connects, and
// says what it found.
void ConnectKeyboard(const IniFile& config, ConfigDatabase& database, bool demo_requested) {
    const int vendor_id = ParseHexId(config.GetString(L"TEXT", L"VID "));
    const int product_id = ParseHexId(config.GetString(L"TEXT", L"PID "));
    // Holds the installed virtual keyboard until this function returns, which covers the connect
    // and the read below.
    std::optional<sim::DemoKeyboard> demo;
    // A real keyboard is used only when one is attached and the demo was not asked for.
    if (demo_requested || !RealKeyboardAttached(vendor_id, product_id)) {
        demo = sim::InstallDemoKeyboard(static_cast<std::uint16_t>(vendor_id),
                                        static_cast<std::uint16_t>(product_id));
        // The udev hint is printed only when the virtual keyboard replaces a missing real one, not
        // in requested demo mode.
        Say(demo_requested ? "keyboard: the virtual keyboard (demo mode)."
                           : "keyboard: none attached; the virtual keyboard stands in. To reach a "
                             "real keyboard as an ordinary user, install the udev rule once: "
                             "sudo " +
                                 Utf8(JoinPath(GetResourceFolder(), L"udev/install-udev-rule.sh")));
    }

    CDeviceManager& devices = CDeviceManager::GetInstance();
    // A local DeviceConfig on the process-wide manager; LoadDeviceConfig looks for the keyboard,
    // real or virtual, under the configured ids.
    DeviceConfig device_config(devices);
    device_config.LoadDeviceConfig(config);
    if (!device_config.IsConnected()) {
        Say("keyboard: " + Utf8(LoadText(2)));
        return;
    }
    const int release = devices.FirmwareRelease();
    char version[16];
    // The high byte prints as plain hex and the low byte as two hex digits: a release of 0x0123
    // prints "1.23", and 0x010A prints "1.0A".
    std::snprintf(version, sizeof version, "%X.%02X", (release >> 8) & 0xFF, release & 0xFF);
    Say(std::string("keyboard: connected, firmware ") + version);

    std::vector<ProfileInfo> profiles;
    LoadProfilesWithDefaults(database, profiles);
    const int current = database.GetCurrentProfile();
    // The current profile is marked with "*", and the others are indented by the same width.
    for (const ProfileInfo& profile : profiles) {
        Say(std::string(profile.profile == current ? "  * " : "    ") + "profile " +
            std::to_string(profile.profile) + ": " +
            Utf8(ProfileDisplayName(profile.name, CurrentLcid)));
    }

    KeyboardJobs jobs(devices, database);
    JobContext context;
    context.keyboard_index = device_config.KeyboardIndex();
    // A stored current profile of zero or less falls back to profile 1 for the read.
    context.current_profile = current > 0 ? current : 1;
    const ReadOutResult read = jobs.ReadKeyboard(context);
    // Only a reconciled read changes the store; otherwise the count of failed exchanges explains
    // why it was left alone.
    if (read.reconciled) {
        Say("key maps: read (" + std::to_string(read.exchanges) + " exchanges); " +
            std::to_string(read.assignments_deleted) +
            " stored assignments the keyboard no longer carries were removed.");
    } else {
        Say("key maps: the keyboard did not return both maps whole (" +
            std::to_string(read.failed) + " of " + std::to_string(read.exchanges) +
            " exchanges failed); the store was left as it was.");
    }
    // Reached only on the connected path; the early return above closes nothing.
    devices.CloseAll();
}

int RunWindowless(bool demo_requested) {
    // Held until the process ends, however it ends: the same lock as the window's.
    static const std::unique_ptr<InstanceLock> instance_lock =
        TakeInstanceLock(LocateDataFolder(), kInstanceName);
    // A second windowless start ends here with exit code 0, after trying to bring the running
    // instance's window forward.
    if (instance_lock->AlreadyExists()) {
        Say(ActivateRunningInstance() ? "keyloom is already running; its window was brought "
                                        "to the front."
                                      : "keyloom is already running.");
        return 0;
    }
    // An unavailable lock is reported but is not fatal.
    if (instance_lock->GetState() == InstanceLock::State::kUnavailable) {
        Say("note: the single-instance lock could not be made; carrying on without it.");
    }

    // Its result carries the language chosen and whether the database folder could be created,
    // both reported on the lines below.
    const WindowlessStartupResult startup = RunWindowlessStartup();
    Say("settings: " + SettingsStore::Default()->Where());
    Say("language: " + std::to_string(startup.lcid) +
        (startup.stored_lcid == 0 ? " (first start)" : "") +
        (startup.lcid_written ? "" : " (could not be stored)"));
    Say("database folder: " + Utf8(startup.database_folder) +
        (startup.database_folder_ready ? "" : " (could not be created)"));

    ConfigDatabase database;
    const StoreStartup store = OpenStartupDatabase(database, LocateDataFolder());
    if (!store.note.empty()) {
        Say("database: " + Utf8(store.note));
    }
    Say(store.usable ? "database: " + PathForDisplay(database.DatabaseFile())
                     : "database: could not be opened. " + Utf8(store.message));

    const std::wstring config_path = JoinPath(GetResourceFolder(), L"config.ini");
    const IniFile config = IniFile::Load(ToFsPath(config_path));
    if (config.IsLoaded()) {
        Say("configuration: " + Utf8(config_path));
        Say("keyboard: VID " + Utf8(config.GetString(L"TEXT", L"VID ")) + ", PID " +
            Utf8(config.GetString(L"TEXT", L"PID ")));
        Say("version: " + Utf8(config.GetString(L"TEXT", L"VERSION")));
        // The keyboard is read only when config.ini loaded, its identity has no problem and the
        // store is usable; every other case prints one line and skips the read.
        const std::wstring identity_problem = DeviceIdentityProblem(config);
        if (!identity_problem.empty()) {
            Say("keyboard: " + Utf8(identity_problem));
        } else if (!store.usable) {
            Say("keyboard: not read; the database could not keep what it holds.");
        } else {
            ConnectKeyboard(config, database, demo_requested);
        }
    } else {
        Say("configuration: " + Utf8(config_path) + " is missing; no keyboard is configured.");
    }

    Say("windowless start-up done.");
    // Both paths out of this function return 0; problems are reported on stdout, not through the
    // exit code.
    return 0;
}

}  // namespace
}  // namespace keyloom

int main(int argc, char** argv) {
    bool demo = false;
    bool windowless = false;
    // Arguments are checked in order: --version and --help print and exit as soon as they are met,
    // unknown arguments are ignored, and --demo combines with --windowless.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--demo") == 0) {
            demo = true;
        } else if (std::strcmp(argv[i], "--windowless") == 0) {
            windowless = true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("keyloom %s\n", KEYLOOM_VERSION);
            return 0;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::puts(
                "usage: keyloom [--demo] [--windowless] [--version]\n"
                "  --demo        use the virtual keyboard even when a keyboard is attached\n"
                "                (Ctrl+Shift+U in the window unplugs and replugs it)\n"
                "  --windowless  no window: read the keyboard once and say what was done");
            return 0;
        }
    }
    return windowless ? keyloom::RunWindowless(demo) : keyloom::RunMainWindow(demo);
}
