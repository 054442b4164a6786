// From a click's job to its first report on the wire: the worker sleeps on the queue and a
// post wakes it, so the first report should not wait out the 16 ms step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "app/job_queue.h"
#include "app/worker.h"
#include "device/device_config.h"
#include "device/device_manager.h"
#include "platform/ini_file.h"
#include "protocol/keyboard_jobs.h"
#include "sim/sim_hid_library.h"
#include "sim/virtual_keyboard.h"
#include "store/config_database.h"

namespace keyloom {
namespace {

class DoneSignal final : public WorkerListener {
public:
    void OnReloadProfiles() override {}
    void OnReloadRead(const ReadOutResult&) override {}
    void OnMusicStarted() override {}
    void OnMusicFrame(const MusicKeyColours&) override {}
    void OnJobDone(const Job&, bool, const JobResult&) override {
        std::lock_guard lock(mutex);
        ++done;
        signal.notify_all();
    }
    void WaitFor(int count) {
        std::unique_lock lock(mutex);
        signal.wait(lock, [&] { return done >= count; });
    }
    std::mutex mutex;
    std::condition_variable signal;
    int done = 0;
};

void BM_PostToFirstReport(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "keyloom_bench_latency";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "db");
    ConfigDatabase database;
    database.OpenDatabase(folder.wstring() + L"/", L"kb_data");
    auto keyboard = std::make_shared<sim::VirtualKeyboard>();
    keyboard->SetAnswerLatency(std::chrono::milliseconds(1));
    sim::SimHidLibrary library(keyboard);
    CDeviceManager manager(library);
    DeviceConfig device(manager);
    device.LoadDeviceConfig(IniFile::Parse("[TEXT]\nVID =3412\nPID =7A21\n"));
    KeyboardJobs jobs(manager, database);
    JobQueue queue;
    DoneSignal listener;
    Worker worker(queue, jobs, device, database, nullptr, listener);
    worker.Start();
    // Let the worker settle into its idle wait, as it is between a user's clicks.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int posted = 0;
    for (auto _ : state) {
        keyboard->ClearRecord();
        const auto start = std::chrono::steady_clock::now();
        queue.Push(Job{WorkerTask::kWriteSettings, JobContext{}});
        ++posted;
        while (keyboard->Record().empty()) {
            std::this_thread::yield();
        }
        const auto first = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(first - start).count());
        listener.WaitFor(posted);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    worker.Stop();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PostToFirstReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace keyloom
