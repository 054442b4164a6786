// A language change as the main window lives it: message 0x07E6 sets every text of the frame
// and of all pages again and lays them out, then the window paints. Headless (null backend)
// with the real skin, the real config.ini and every page built, no keyboard attached.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/device_main_dlg.h"
#include "device/device_manager.h"
#include "localization/languages.h"
#include "localization/load_text.h"
#include "platform/computer_actions.h"
#include "platform/file_dialogs.h"
#include "platform/fs_path.h"
#include "platform/ini_file.h"
#include "store/config_database.h"
#include "tessera/core/manager.h"
#include "tessera/platform/fonts.h"
#include "tessera/platform/null/null_platform.h"

namespace keyloom {
namespace {

// The desktop is not asked for anything while texts change.
class IdleComputer final : public ComputerActions {
public:
    // Every action reports failure or does nothing, so nothing outside the process, such as
    // programs, the clipboard or the on-screen keyboard, is touched during the run.
    bool OpenProgram(const std::wstring&) override { return false; }
    bool OpenAddress(const std::wstring&) override { return false; }
    std::optional<std::wstring> GetClipboardText() override { return std::nullopt; }
    bool SetClipboardText(const std::wstring&) override { return false; }
    void ClearClipboard() override {}
    bool PressPasteKeys() override { return false; }
    void ReleasePasteKeys() override {}
    // The callback is dropped without running, so work queued for later during a switch never
    // executes.
    void RunLater(int, std::function<void()>) override {}
    bool StartOnScreenKeyboard() override { return false; }
};

// The null platform and the skin folder are installed before the window is created, since creation
// draws on both. The platform is released only after the window is gone.
void BM_LanguageSwitchRetextsAndPaintsTheMainWindow(benchmark::State& state) {
    auto owned = std::make_unique<Tessera::NullPlatform>();
    Tessera::NullPlatform& platform = *owned;
    // The reference is taken before ownership passes to UsePlatform.
    Tessera::UsePlatform(std::move(owned));
    Tessera::Manager::SetSkinFolder(KEYLOOM_SKIN_DIR L"/");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "keyloom_bench_language";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        ConfigDatabase database;
        database.OpenDatabase(FromFsPath(folder) + L"/", L"kb_data");
        const IniFile config = IniFile::Load(KEYLOOM_SOURCE_DIR "/res/config.ini");
        ScriptedFileDialogs files;
        IdleComputer computer;
        DeviceMainDlg::Services services{database,
                                         config,
                                         CDeviceManager::GetInstance(),
                                         CDeviceManager::ProcessLibrary(),
                                         nullptr,
                                         files,
                                         computer,
                                         nullptr,
                                         {},
                                         {},
                                         {},
                                         [](int) {}};
        DeviceMainDlg window(std::move(services));
        // On failure the error is recorded and the window is not closed or destroyed, since it was
        // never made.
        if (!window.CreateMainWindow()) {
            state.SkipWithError("the main window could not be created");
        } else {
            // The first paint finishes the start-up: every page is built.
            platform.ProcessPending();
            platform.PaintAll();
            platform.ProcessPending();
            // Once SkipWithError has been called, the timed loop below runs no iterations, but the
            // window is still closed and destroyed.
            if (!window.Frame().PagesBuilt()) {
                state.SkipWithError("the pages were not built");
            }
            int switches = 0;
            for (auto _ : state) {
                // Even counts pick Thai and odd counts pick English (0 → Thai, 1 → English, 2 →
                // Thai), so after the first iteration every switch is a real change of language.
                const int lcid = switches++ % 2 == 0 ? kLcidThai : kLcidEnglish;
                // The program's current language and the toolkit's text language get the same
                // identifier before the message is sent, which keeps the two in step.
                CurrentLcid.store(lcid);
                Tessera::SetTextLanguage(static_cast<unsigned>(lcid));
                window.SendMessageW(0x07E6, 0, 0);
                // The paint is inside the timed loop, so each measured switch includes the redraw.
                platform.PaintAll();
            }
            window.CloseController();
            window.DestroyWindow();
        }
    }
    std::filesystem::remove_all(folder);
    // The platform is released last, after everything that used it has been destroyed.
    Tessera::UsePlatform(nullptr);
}
BENCHMARK(BM_LanguageSwitchRetextsAndPaintsTheMainWindow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keyloom
