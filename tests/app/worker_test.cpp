/*
 * Tests for the Worker, which takes jobs from a JobQueue and carries them out on a simulated
 * keyboard running on a manual clock. Each test posts jobs and calls Step until it returns false,
 * which happens once no job was taken. It then checks two things: the command bytes that reached
 * the keyboard, read through Commands, and the callbacks the RecordingListener collected. Writes
 * that fail are kept as pending resends. They go out again after a rescan, or once the retry
 * interval has passed while the queue is quiet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/job_queue.h"
#include "app/worker.h"
#include "device/device_config.h"
#include "platform/ini_file.h"
#include "protocol/command_frame.h"
#include "protocol/keyboard_jobs.h"
#include "store/config_database.h"
#include "tests/device/sim_fixture.h"
#include "tests/support/temp_folder.h"

namespace keyloom {
namespace {

// One OnJobDone call: the task finished and whether the worker actually ran it or only took it.
struct DoneJob {
    WorkerTask task;
    bool ran;
};

// Counts each callback and keeps the done jobs in completion order, so tests can compare them with
// the order they were posted.
class RecordingListener final : public WorkerListener {
public:
    void OnReloadProfiles() override { ++profile_fills; }
    void OnReloadRead(const ReadOutResult& result) override { reads.push_back(result); }
    void OnMusicStarted() override { ++music_starts; }
    void OnMusicFrame(const MusicKeyColours&) override { ++frames; }
    void OnJobDone(const Job& job, bool ran, const JobResult&) override {
        done.push_back({job.task, ran});
    }
    int profile_fills = 0;
    std::vector<ReadOutResult> reads;
    int music_starts = 0;
    int frames = 0;
    std::vector<DoneJob> done;
};

// The worker over a virtual keyboard on virtual time, as the window sets it up.
class WorkerTest : public testing::SimDeviceTest {
protected:
    // The db folder must exist before OpenDatabase. The record is cleared last, so requests made
    // during setup are not counted by the first Commands call.
    WorkerTest() {
        std::filesystem::create_directories(folder.path() / "db");
        EXPECT_TRUE(database.OpenDatabase(folder.path().wstring() + L"/", L"kb_data"));
        device.LoadDeviceConfig(IniFile::Parse("[TEXT]\nVID =3412\nPID =7A21\n"));
        keyboard->ClearRecord();
    }

    // Every job is posted with an empty context; only the task varies.
    void Post(WorkerTask task) { queue.Push(Job{task, JobContext{}}); }
    // The command bytes of every configuration request since the last call.
    std::vector<std::uint8_t> Commands() {
        std::vector<std::uint8_t> commands;
        for (const Report& report : keyboard->ConfigRequests()) {
            // Reports keep their leading byte, so index 1 is the first payload byte, the command.
            commands.push_back(report[1]);
        }
        keyboard->ClearRecord();
        return commands;
    }
    static bool Has(const std::vector<std::uint8_t>& commands, std::uint8_t command) {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }
    // The device config only sees the keyboard go away after it rescans.
    void Unplug() {
        keyboard->Unplug();
        device.RescanDevice();
    }

    test_support::TempFolder folder{L"data"};
    ConfigDatabase database;
    DeviceConfig device{manager};
    KeyboardJobs jobs{manager, database, clock};
    JobQueue queue;
    RecordingListener listener;
    // Declared last, so the queue, jobs, device, database and listener it is built from already
    // exist when it is constructed.
    Worker worker{queue, jobs, device, database, nullptr, listener, clock};
};

// While the keyboard is attached, repeated writes are not merged: both settings jobs reach the
// keyboard, each in its own step.
TEST_F(WorkerTest, JobsPostedInABurstRunInOrderOnePerStep) {
    Post(WorkerTask::kWriteSettings);
    Post(WorkerTask::kWriteSettings);
    Post(WorkerTask::kWriteKeyColours);
    std::vector<std::vector<std::uint8_t>> per_step;
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(worker.Step());
        per_step.push_back(Commands());
    }
    // Step returns false once nothing is queued.
    EXPECT_FALSE(worker.Step());
    ASSERT_EQ(listener.done.size(), 3U);
    EXPECT_EQ(listener.done[0].task, WorkerTask::kWriteSettings);
    EXPECT_EQ(listener.done[1].task, WorkerTask::kWriteSettings);
    EXPECT_EQ(listener.done[2].task, WorkerTask::kWriteKeyColours);
    EXPECT_TRUE(Has(per_step[0], command::kWriteSettings));
    EXPECT_TRUE(Has(per_step[1], command::kWriteSettings));
    EXPECT_FALSE(Has(per_step[1], command::kWriteColourMap));
    EXPECT_TRUE(Has(per_step[2], command::kWriteColourMap));
}

// While offline, every job is reported as not run. The writes are remembered as a set, so the two
// settings posts become one pending entry. The initial read is not among the pending resends.
TEST_F(WorkerTest, WritesMissedOfflineAreSentAfterTheRescanAndBeforeTheReadOut) {
    Unplug();
    Post(WorkerTask::kInitialRead);
    Post(WorkerTask::kWriteKeyMap);
    Post(WorkerTask::kWriteSettings);
    Post(WorkerTask::kWriteSettings);
    while (worker.Step()) {
    }
    for (const DoneJob& job : listener.done) {
        EXPECT_FALSE(job.ran) << static_cast<int>(job.task);
    }
    EXPECT_EQ(worker.PendingResends(),
              (std::set<WorkerTask>{WorkerTask::kWriteKeyMap, WorkerTask::kWriteSettings}));
    EXPECT_TRUE(keyboard->ConfigRequests().empty());

    keyboard->Replug();
    Post(WorkerTask::kDeviceArrived);
    // The arrival job sends the pending writes and then reads the keyboard, all within this one
    // Step.
    ASSERT_TRUE(worker.Step());
    const std::vector<std::uint8_t> commands = Commands();
    // Gives the index of the first occurrence, or the length of the list if the command is absent;
    // the Has asserts guard against the absent case.
    const auto at = [&commands](std::uint8_t command) {
        return std::find(commands.begin(), commands.end(), command) - commands.begin();
    };
    ASSERT_TRUE(Has(commands, command::kWriteKeyMap));
    ASSERT_TRUE(Has(commands, command::kWriteSettings));
    ASSERT_TRUE(Has(commands, command::kReadKeyMap));
    // One of each kind, and the reconciling read-out (the one reader of the first map) last.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), command::kWriteSettings), 1);
    EXPECT_LT(at(command::kWriteKeyMap), at(command::kReadKeyMap));
    EXPECT_LT(at(command::kWriteSettings), at(command::kReadKeyMap));
    EXPECT_TRUE(worker.PendingResends().empty());
    EXPECT_TRUE(worker.ReloadDone());
}

// A write the attached keyboard refused waits for a quiet queue and the retry interval, then
// goes out again without a replug.
TEST_F(WorkerTest, AWriteRefusedWhileAttachedIsRetriedWhenTheQueueIsQuiet) {
    // Fails enough writes that every attempt in the exchange is refused, so the job ends failed.
    keyboard->FailWrites(1000);
    Post(WorkerTask::kWriteSettings);
    ASSERT_TRUE(worker.Step());
    EXPECT_EQ(worker.PendingResends(), std::set<WorkerTask>{WorkerTask::kWriteSettings});
    keyboard->FailWrites(0);
    // Throws away the record of the refused attempts, so the next checks see only new traffic.
    Commands();

    // Step still returns false while a resend goes out, because no job was taken from the queue.
    EXPECT_FALSE(worker.Step());
    EXPECT_TRUE(Commands().empty()) << "retried before the interval";
    clock.Advance(Worker::kRetryInterval);
    EXPECT_FALSE(worker.Step());
    EXPECT_TRUE(Has(Commands(), command::kWriteSettings));
    EXPECT_TRUE(worker.PendingResends().empty());
    EXPECT_FALSE(worker.Step());
    EXPECT_TRUE(Commands().empty()) << "sent again after it went through";
}

// Replaying a factory reset on its own would wipe the settings written after it. The worker
// therefore writes every table changed since then again after the reset.
TEST_F(WorkerTest, AResentFactoryResetIsFollowedByEveryTableWrittenSince) {
    // The keyboard resets, but every answer to the reset is lost: the job counts as failed.
    keyboard->DropAcknowledgements(3);
    // Three answers are dropped, so the keyboard applies the reset but the exchange still reports
    // failure.
    Post(WorkerTask::kFactoryReset);
    ASSERT_TRUE(worker.Step());
    keyboard->DropAcknowledgements(0);
    ASSERT_TRUE(worker.PendingResends().count(WorkerTask::kFactoryReset) != 0);
    // A change after it reaches the keyboard.
    ASSERT_TRUE(database.SetConfigValue(L"disable_alttab", L"1"));
    Post(WorkerTask::kWriteSettings);
    ASSERT_TRUE(worker.Step());
    // The settings table now holds the change. The same byte is checked again after the reset is
    // replayed.
    ASSERT_EQ(keyboard->Tables().settings[25], 0x02);
    Commands();

    clock.Advance(Worker::kRetryInterval);
    EXPECT_FALSE(worker.Step());

    const std::vector<std::uint8_t> commands = Commands();
    ASSERT_TRUE(Has(commands, command::kFactoryReset));
    EXPECT_TRUE(Has(commands, command::kWriteSettings));
    EXPECT_EQ(keyboard->Tables().settings[25], 0x02) << "the reset sent again kept the change";
    EXPECT_TRUE(worker.PendingResends().empty());
}

// A reload counts as done only when a read-out was answered in full. Until then, each arrival
// reads the keyboard again.
TEST_F(WorkerTest, TheKeyboardIsReadOnceUnlessAReadOutWasCutShort) {
    Post(WorkerTask::kInitialRead);
    ASSERT_TRUE(worker.Step());
    EXPECT_TRUE(Has(Commands(), command::kReadKeyMap));
    EXPECT_TRUE(worker.ReloadDone());
    EXPECT_EQ(listener.profile_fills, 1);
    ASSERT_EQ(listener.reads.size(), 1U);

    Post(WorkerTask::kDeviceArrived);  // the same keyboard again: rescanned, not read
    ASSERT_TRUE(worker.Step());
    EXPECT_FALSE(Has(Commands(), command::kReadKeyMap));
    EXPECT_EQ(listener.reads.size(), 1U);

    // After Restore Factory the next arrival reads again; a read-out the keyboard does not
    // answer whole leaves it to the arrival after that.
    worker.ClearReloadDone();
    keyboard->DropAcknowledgements(1000);
    Post(WorkerTask::kDeviceArrived);
    ASSERT_TRUE(worker.Step());
    EXPECT_FALSE(worker.ReloadDone());
    // The read-out was cut short, so ReloadDone stays false, but the listener is still given a
    // result.
    EXPECT_EQ(listener.reads.size(), 2U);  // the pages are filled either way

    keyboard->DropAcknowledgements(0);
    Post(WorkerTask::kDeviceArrived);
    ASSERT_TRUE(worker.Step());
    EXPECT_TRUE(worker.ReloadDone());
}

// With no keyboard present, only starting the music and handling an arrival count as run; the
// initial read does not.
TEST_F(WorkerTest, WithoutAKeyboardOnlyTheMusicAndArrivalJobsRun) {
    Unplug();
    Post(WorkerTask::kStartMusic);
    Post(WorkerTask::kInitialRead);
    Post(WorkerTask::kDeviceArrived);
    // A code outside the named tasks, used to check that an unknown job is taken and reported as
    // not run.
    Post(static_cast<WorkerTask>(42));
    while (worker.Step()) {
    }
    ASSERT_EQ(listener.done.size(), 4U);
    EXPECT_TRUE(listener.done[0].ran);
    EXPECT_FALSE(listener.done[1].ran);
    EXPECT_TRUE(listener.done[2].ran);   // rescans and fills the pages with what is stored
    EXPECT_FALSE(listener.done[3].ran);  // an unknown code is taken and ignored
    EXPECT_EQ(listener.music_starts, 1);
    EXPECT_EQ(listener.profile_fills, 1);
    EXPECT_FALSE(worker.ReloadDone());
    // Starting the music leaves one music layer in the database even with no keyboard attached.
    EXPECT_EQ(database.CountMusicLayers(), 1);
}

// The queued writes go out before stopping. The arrival between them is dropped unrun, so no key
// map is read, and the queue is left empty.
TEST_F(WorkerTest, ClosingSendsTheQueuedWritesAndDropsTheRest) {
    Post(WorkerTask::kWriteMacros);
    Post(WorkerTask::kDeviceArrived);
    Post(WorkerTask::kWriteSettings);
    // Returns true, meaning the drain finished within the ten seconds allowed.
    EXPECT_TRUE(worker.DrainWritesAndStop(std::chrono::seconds(10)));
    const std::vector<std::uint8_t> commands = Commands();
    EXPECT_TRUE(Has(commands, command::kWriteMacroArea));
    EXPECT_TRUE(Has(commands, command::kWriteSettings));
    EXPECT_FALSE(Has(commands, command::kReadKeyMap));
    EXPECT_TRUE(queue.Empty());
}

}  // namespace
}  // namespace keyloom
