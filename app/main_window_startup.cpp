/*
 * Starts the program with its window. RunMainWindow takes the single-instance lock, opens the
 * display, settles the language and the database, then reads config.ini and calls ChooseKeyboard.
 * ChooseKeyboard probes the real keyboard with a library of its own and otherwise falls back to an
 * installed virtual keyboard, with a notice for the status line. The chosen pieces go into
 * DeviceMainDlg::Services, and the activation server and control channel run beside the window
 * until its modal loop ends. Both are stopped before the window is destroyed, because both reach
 * it.
 */
#include "app/main_window_startup.h"

#include "app/startup_trace.h"

#include "app/store_startup.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/app_control_target.h"
#include "app/control_channel.h"
#include "app/device_main_dlg.h"
#include "app/instance_activation.h"
#include "app/keyboard_diagnosis.h"
#include "app/windowless_startup.h"
#include "device/device_config.h"
#include "device/device_manager.h"
#include "device/hidapi_library.h"
#include "localization/load_text.h"
#include "music/visualizer.h"
#include "platform/audio_capture.h"
#include "platform/computer_actions.h"
#include "platform/file_dialogs.h"
#include "platform/folders.h"
#include "platform/fs_path.h"
#include "platform/ini_file.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "platform/resource_folder.h"
#include "sim/demo_keyboard.h"
#include "store/config_database.h"
#include "tessera/core/manager.h"
#include "tessera/platform/fonts.h"
#include "tessera/platform/gtk/gtk_platform.h"
#include "tessera/platform/platform.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

constexpr const wchar_t* kInstanceName = L"Ostrel X9 Driver";
constexpr int kTextDemoMode = 521;
constexpr int kTextNotPlugged = 522;
constexpr int kTextVirtualStandsIn = 526;
constexpr int kTextConfigMissing = 527;

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    // Flushed at once so that each line reaches a pipe or log before the window's loop takes over.
    std::fflush(stdout);
}

// What the keyboard side of the program runs on: the real keyboard through hidapi, or the
// virtual one with its own hot-plug monitor.
struct KeyboardChoice {
    // Set only when a virtual keyboard was installed; it lives in RunMainWindow's `keyboard` until
    // that function returns.
    std::optional<sim::DemoKeyboard> demo;
    std::unique_ptr<HotplugMonitor> monitor;
    // What the window's status line says, in the language of the moment; null when all is well.
    std::function<std::wstring()> notice;
    bool misconfigured = false;  // config.ini names no keyboard that can exist
};

KeyboardChoice ChooseKeyboard(const IniFile& config, bool demo_requested) {
    KeyboardChoice choice;
    // With an identity no keyboard can have, nothing would ever match: say only that, and let
    // no virtual keyboard pretend otherwise.
    const std::wstring identity_problem = DeviceIdentityProblem(config);
    // Only a loaded config can be misconfigured; a missing one falls through here and is reported
    // by RunMainWindow instead.
    if (config.IsLoaded() && !identity_problem.empty()) {
        choice.misconfigured = true;
        choice.notice = [identity_problem] { return identity_problem; };
        Say("keyboard: " + WideToUtf8(identity_problem));
        return choice;
    }
    const int vendor_id = ParseHexId(config.GetString(L"TEXT", L"VID "));
    const int product_id = ParseHexId(config.GetString(L"TEXT", L"PID "));
    std::optional<KeyboardDiagnosis> diagnosis;
    // Requested demo mode skips the probe entirely, so `diagnosis` stays empty.
    if (!demo_requested) {
        // Asked of a library of its own, before the process-wide one is chosen.
        if (auto probe = CreateHidapiLibrary()) {
            diagnosis = DiagnoseKeyboard(*probe, static_cast<std::uint16_t>(vendor_id),
                                         static_cast<std::uint16_t>(product_id));
        }
    }
    // Only a ready keyboard keeps the real path. Not plugged, no permission, no configuration
    // interface and a failed probe all lead to the virtual keyboard.
    if (diagnosis && diagnosis->presence == KeyboardPresence::kReady) {
        choice.monitor = CreateHotplugMonitor();
        return choice;
    }
    choice.demo = sim::InstallDemoKeyboard(static_cast<std::uint16_t>(vendor_id),
                                           static_cast<std::uint16_t>(product_id));
    // The virtual keyboard brings its own hot-plug monitor; if it could not be installed, the
    // system monitor is used instead.
    if (choice.demo) {
        choice.monitor = std::move(choice.demo->monitor);
    } else {
        choice.monitor = CreateHotplugMonitor();
    }
    if (demo_requested) {
        choice.notice = [] { return LoadText(kTextDemoMode); };
    } else {
        const std::wstring installer =
            L"sudo " + JoinPath(GetResourceFolder(), L"udev/install-udev-rule.sh");
        // Captured by value and evaluated on each call, so the text follows the current language
        // whenever the window asks again; ExplainDiagnosis uses this build's default system.
        choice.notice = [diagnosis, installer] {
            // Without hidapi nothing could be asked: say what a user can act on.
            const std::wstring why = diagnosis ? ExplainDiagnosis(*diagnosis, installer)
                                               : FillText(LoadText(kTextNotPlugged), {L"?"});
            return why + L" " + LoadText(kTextVirtualStandsIn);
        };
    }
    // Called once here to print the notice in the start-up language.
    Say("keyboard: " + WideToUtf8(choice.notice()));
    return choice;
}

std::unique_ptr<Visualizer> CreateVisualizer() {
    return std::make_unique<Visualizer>(CreateLoopbackCapture());
}

}  // namespace

int RunMainWindow(bool demo) {
    TraceStartup("main");
    // The lock, the activation channel and the database all use this one data folder location.
    const DataFolderLocation location = LocateDataFolder();
    // Held until the process ends, however it ends: one running program per data folder.
    static const std::unique_ptr<InstanceLock> instance_lock =
        TakeInstanceLock(location, kInstanceName);
    const std::string activation_path = InstanceChannelPath(location.folder);
    // A second start ends with 0 here, before any display is opened.
    if (instance_lock->AlreadyExists()) {
        Say(RequestActivation(activation_path)
                ? "keyloom is already running; its window was brought to the front."
                : "keyloom is already running.");
        return 0;
    }

    auto platform = Tessera::CreateGtkPlatform();
    // With no GTK display, the program exits with 1 and a hint toward the windowless mode.
    if (!platform) {
        std::fputs(
            "keyloom: cannot open a window: no display (is DISPLAY set?). "
            "`keyloom --windowless` runs without one.\n",
            stderr);
        return 1;
    }
    Tessera::UsePlatform(std::move(platform));
    TraceStartup("display opened");
    // Beside the program in a build tree, <prefix>/share/keyloom/ when installed.
    Tessera::Manager::SetSkinFolder(GetResourceFolder() + L"images/");

    const WindowlessStartupResult startup = RunWindowlessStartup();
    // The toolkit's text language is set from the start-up result before any window text is made.
    Tessera::SetTextLanguage(static_cast<unsigned>(startup.lcid));

    ConfigDatabase database;
    const StoreStartup store = OpenStartupDatabase(database, location);
    if (!store.note.empty()) {
        Say("database: " + WideToUtf8(store.note));
    }
    if (!store.message.empty()) {
        Say("database: " + WideToUtf8(store.message));
    }
    // Kept as a separate copy for the window; the note and the message were already printed above.
    const std::wstring database_message = store.message;

    const std::wstring config_path = JoinPath(GetResourceFolder(), L"config.ini");
    const IniFile config = IniFile::Load(ToFsPath(config_path));
    TraceStartup("database opened");
    KeyboardChoice keyboard = ChooseKeyboard(config, demo);
    TraceStartup("keyboard chosen");
    std::function<std::wstring()> notice = keyboard.notice;
    // With no config.ini, the status line leads with the missing-file text, followed by a space
    // and the keyboard notice, or shows the missing-file text alone when the keyboard notice is
    // null.
    if (!config.IsLoaded()) {
        notice = [config_path, keyboard_notice = keyboard.notice] {
            std::wstring text = FillText(LoadText(kTextConfigMissing), {config_path});
            return keyboard_notice ? text + L" " + keyboard_notice() : text;
        };
    }
    // Copied out before `keyboard.monitor` is moved into the services; it is null on the
    // real-keyboard path.
    std::shared_ptr<sim::VirtualKeyboard> virtual_keyboard =
        keyboard.demo ? keyboard.demo->keyboard : nullptr;

    const std::string control_path = ControlChannel::PathFromEnvironment();
    ScriptedFileDialogs scripted_files;
    // When a control channel path is set, no native dialogs are created and the scripted ones
    // answer instead, so a script can drive file choices.
    std::unique_ptr<FileDialogs> native_files =
        control_path.empty() ? CreateNativeFileDialogs() : nullptr;
    std::unique_ptr<ComputerActions> computer = CreateComputerActions();
    std::unique_ptr<Visualizer> visualizer = CreateVisualizer();

    DeviceMainDlg::Services services{database,
                                     config,
                                     CDeviceManager::GetInstance(),
                                     CDeviceManager::ProcessLibrary(),
                                     std::move(keyboard.monitor),
                                     native_files ? *native_files : scripted_files,
                                     *computer,
                                     visualizer.get(),
                                     notice,
                                     database_message,
                                     {},
                                     {}};
    services.keyboard_misconfigured = keyboard.misconfigured;
    if (virtual_keyboard) {
        // Shared ownership keeps the virtual keyboard alive for as long as this toggle is held;
        // each call flips its plugged state.
        services.toggle_virtual_plug = [virtual_keyboard] {
            if (virtual_keyboard->IsPlugged()) {
                virtual_keyboard->Unplug();
            } else {
                virtual_keyboard->Replug();
            }
        };
    }
    auto window = std::make_unique<DeviceMainDlg>(std::move(services));
    // A window that cannot be created ends the program with 1, before the activation and control
    // servers start.
    if (!window->CreateMainWindow()) {
        std::fputs("keyloom: the main window could not be created.\n", stderr);
        return 1;
    }

    ActivationServer activation(activation_path, [&window] { window->Activate(); });
    std::string activation_error;
    // A failure only means that a second start cannot raise this window; the program goes on.
    if (!activation.Start(activation_error)) {
        Say("note: a second start cannot bring this window forward: " + activation_error);
    }
    AppControlTarget control_target(*window, virtual_keyboard.get(), scripted_files, database);
    ControlChannel channel(control_path, control_target);
    if (!channel.Start()) {
        Say("note: the control channel could not be opened: " + channel.Error());
    }

    // Blocks until the window closes.
    window->ShowModal(Tessera::SW_SHOW);

    // The channel and the activation server stop first, since the activation callback and the
    // control target both refer to the window destroyed below.
    channel.Stop();
    activation.Stop();
    window->CloseController();
    window.reset();
    return 0;
}

}  // namespace keyloom
