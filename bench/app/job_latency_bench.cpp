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

// A worker on a virtual keyboard that answers after `latency`, over a fresh store.
struct WorkerRig {
    explicit WorkerRig(std::chrono::milliseconds latency, const char* name)
        : folder(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "db");
        database.OpenDatabase(folder.wstring() + L"/", L"kb_data");
        keyboard->SetAnswerLatency(latency);
        device.LoadDeviceConfig(IniFile::Parse("[TEXT]\nVID =3412\nPID =7A21\n"));
        worker.Start();
        // Let the worker settle into its idle wait, as it is between a user's clicks.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~WorkerRig() {
        worker.Stop();
        std::filesystem::remove_all(folder);
    }
    WorkerRig(const WorkerRig&) = delete;
    WorkerRig& operator=(const WorkerRig&) = delete;

    std::filesystem::path folder;
    ConfigDatabase database;
    std::shared_ptr<sim::VirtualKeyboard> keyboard = std::make_shared<sim::VirtualKeyboard>();
    sim::SimHidLibrary library{keyboard};
    CDeviceManager manager{library};
    DeviceConfig device{manager};
    KeyboardJobs jobs{manager, database};
    JobQueue queue;
    DoneSignal listener;
    Worker worker{queue, jobs, device, database, nullptr, listener};
};

void BM_PostToFirstReport(benchmark::State& state) {
    WorkerRig rig(std::chrono::milliseconds(1), "keyloom_bench_latency");
    int posted = 0;
    for (auto _ : state) {
        rig.keyboard->ClearRecord();
        const auto start = std::chrono::steady_clock::now();
        rig.queue.Push(Job{WorkerTask::kWriteSettings, JobContext{}});
        ++posted;
        while (rig.keyboard->Record().empty()) {
            std::this_thread::yield();
        }
        const auto first = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(first - start).count());
        rig.listener.WaitFor(posted);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
BENCHMARK(BM_PostToFirstReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Write jobs the worker gets through per second with the keyboard answering after the
// argument's milliseconds: the four table writes in turn, queued faster than they run.
void BM_WriteJobsPerSecond(benchmark::State& state) {
    WorkerRig rig(std::chrono::milliseconds(state.range(0)), "keyloom_bench_throughput");
    constexpr WorkerTask kWrites[] = {WorkerTask::kWriteKeyMap, WorkerTask::kWriteMacros,
                                      WorkerTask::kWriteSettings, WorkerTask::kWriteKeyColours};
    int posted = 0;
    for (auto _ : state) {
        for (WorkerTask task : kWrites) {
            rig.queue.Push(Job{task, JobContext{}});
        }
        posted += 4;
        rig.listener.WaitFor(posted);
    }
    state.counters["jobs_per_s"] = benchmark::Counter(posted, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteJobsPerSecond)
    ->Arg(1)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
}  // namespace keyloom
