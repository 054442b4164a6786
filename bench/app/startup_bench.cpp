// The start-up work that happens before the first window: the language round trip through
// the settings store with the data folder, and reading config.ini.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/windowless_startup.h"
#include "platform/fs_path.h"
#include "platform/ini_file.h"
#include "platform/settings_store.h"

namespace keyloom {
namespace {

// Each run starts from an empty temporary folder, wiped before and after the loop, so settings
// left by earlier runs cannot change the measured start-up.
void BM_WindowlessStartup(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "keyloom_bench_startup";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const SettingsFile settings(folder / "Varnel V21 Driver.ini");
    const std::wstring data = FromFsPath(folder) + L"/data/";
    for (auto _ : state) {
        // DoNotOptimize keeps the result so the call is not dropped as unused.
        benchmark::DoNotOptimize(RunWindowlessStartup(settings, data));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WindowlessStartup);

void BM_ReadConfigIni(benchmark::State& state) {
    // The file is read once, outside the loop, so the timing covers parsing and the two lookups
    // rather than disk reads.
    std::ifstream in(KEYLOOM_SOURCE_DIR "/res/config.ini", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string config = text.str();
    for (auto _ : state) {
        const IniFile ini = IniFile::Parse(config);
        benchmark::DoNotOptimize(ini.GetString(L"TEXT", L"VID "));
        benchmark::DoNotOptimize(ini.GetInt(L"TEXT", L"LAN_CHINESE ", 0));
    }
    // Bytes processed is iterations times the file size, so the report shows parse throughput; for
    // example, 1000 iterations over a 4000-byte file count 4000000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * config.size()));
}
BENCHMARK(BM_ReadConfigIni);

}  // namespace
}  // namespace keyloom
