// The soak run: the real program (under the sanitizers in CI) on the virtual keyboard with
// its fault knobs, driven by a seeded random walk, then checked once it has settled.
//
//   KEYLOOM_SOAK_SECONDS   how long the walk runs (default 120)
//   KEYLOOM_SOAK_SEED      the walk's seed (default 20261213)
//   KEYLOOM_SOAK_STEPS     replay exactly this many steps instead (time is then no limit)
//   KEYLOOM_SOAK_TRACE     1: print every step
//   KEYLOOM_SOAK_SHRINK_SECONDS  after a failure, how long to look for the shortest failing
//                          prefix (default 0: only the seed and step count are printed)
//
// scripts/soak.sh MINUTES [SEED] runs longer walks.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "tests/e2e/keyloom_app.h"
#include "tests/soak/invariants.h"
#include "tests/soak/ping_monitor.h"
#include "tests/soak/walk.h"

namespace keyloom::soak {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): before any thread
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

long ResidentKilobytes(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

// A failed walk's program output, job log and database, kept where the replay line points
// (the walk's own folder goes with the program): <working folder>/soak-failures/seed-<seed>/.
void KeepEvidence(e2e::KeyloomApp& app, std::uint64_t seed) {
    const std::filesystem::path keep =
        std::filesystem::current_path() / "soak-failures" / ("seed-" + std::to_string(seed));
    std::error_code error;
    std::filesystem::create_directories(keep, error);
    for (const char* name : {"first.log", "jobs.log"}) {
        std::filesystem::copy_file(app.Folder() / name, keep / name,
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    const std::filesystem::path data = app.Home() / "Documents";
    std::filesystem::copy(data, keep / "Documents",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          error);
    std::cout << "soak: the program's output, job log and data are kept in " << keep.string()
              << std::endl;
}

struct WalkOutcome {
    std::vector<std::string> faults;
    std::uint64_t steps = 0;        // steps taken
    std::uint64_t failed_step = 0;  // the step after which a crash or hang was seen
    PingFigures pings;
    JobLogFigures jobs;
    WalkCounts counts;
    long rss_start_kb = 0;
    long rss_end_kb = 0;
    double settle_seconds = 0;
    std::vector<std::string> slow_steps;  // steps during which a ping took over 100 ms
    std::map<std::string, int> messages;  // message boxes shown, by their text's start
};

// One walk against a fresh program: `step_limit` steps, or until `deadline`.
WalkOutcome RunWalk(e2e::XDisplay& display, std::uint64_t seed, std::uint64_t step_limit,
                    Clock::time_point deadline, bool verbose) {
    WalkOutcome outcome;
    e2e::KeyloomApp app(display);
    const std::filesystem::path job_log = app.Folder() / "jobs.log";
    app.AddEnvironment("KEYLOOM_JOB_LOG=" + job_log.string());
    if (!app.Launch({"--demo"}, 60s)) {
        outcome.faults.push_back("the program did not start: " + app.Failure());
        return outcome;
    }
    if (!app.WaitForState("connected", "1", 60s) || !app.WaitIdle(60s)) {
        outcome.faults.push_back("the first read-out did not finish\n" + app.Output());
        return outcome;
    }
    outcome.rss_start_kb = ResidentKilobytes(app.Pid());

    Walk walk(app, seed, app.Folder() / "files");
    std::optional<PingMonitor> pings;
    pings.emplace([&app] { return app.ConnectAgain(); }, 100ms);
    const auto started = Clock::now();
    const bool trace = verbose && EnvironmentNumber("KEYLOOM_SOAK_TRACE", 0) != 0;
    std::size_t slow_seen = 0;
    for (std::uint64_t step = 0; step < step_limit && Clock::now() < deadline; ++step) {
        walk.Step(step);
        outcome.steps = step + 1;
        if (trace) {
            std::cout << "  " << step << ": " << walk.LastStep() << std::endl;
        }
        if (pings->SlowCount() != slow_seen) {
            slow_seen = pings->SlowCount();
            if (outcome.slow_steps.size() < 20) {
                outcome.slow_steps.push_back(
                    "step " + std::to_string(step) + " (" + walk.LastStep() +
                    "): " + std::to_string(static_cast<int>(pings->LastSlowMs())) + " ms");
            }
        }
        // A ping that found the connection closed may be the first sign of an ending
        // program: look again a moment later before calling it a hang.
        const bool ping_lost = pings->Figures().unanswered > 0;
        if (ping_lost && app.IsRunning()) {
            std::this_thread::sleep_for(1s);
        }
        if (!app.IsRunning()) {
            outcome.failed_step = outcome.steps;
            const std::string output = app.Output();
            outcome.faults.push_back(
                "the program ended during step " + std::to_string(step) + " (" + walk.LastStep() +
                "), status " + std::to_string(app.WaitForExit(1s).value_or(-1)) +
                "; its output ends:\n" +
                output.substr(output.size() > 4000 ? output.size() - 4000 : 0));
            break;
        }
        if (ping_lost) {
            outcome.failed_step = outcome.steps;
            outcome.faults.push_back("the UI thread left a ping unanswered for " +
                                     std::to_string(PingMonitor::kHangLimit.count()) +
                                     " ms near step " + std::to_string(step) + " (" +
                                     walk.LastStep() + ")");
            break;
        }
        if (verbose && step % 250 == 0) {
            const PingFigures figures = pings->Figures();
            std::cout
                << "step " << step << " at "
                << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count()
                << " s: " << walk.LastStep() << "; rss " << ResidentKilobytes(app.Pid()) / 1024
                << " MB; ping median " << figures.median_ms << " ms, worst " << figures.worst_ms
                << " ms" << std::endl;
        }
        std::this_thread::sleep_for(30ms);
    }

    if (outcome.faults.empty()) {
        // Quiet: no faults, the keyboard attached, nothing open above the window; then the
        // worker must have sent everything it could not send before.
        walk.Settle();
        const auto settle_start = Clock::now();
        std::map<std::string, std::string> state;
        const bool settled = e2e::KeyloomApp::WaitUntil(
            [&] {
                state = app.State();
                return state["connected"] == "1" && state["pending_resends"] == "0" &&
                       state["jobs_posted"] == state["jobs_done"] && !state["jobs_done"].empty();
            },
            120s);
        outcome.settle_seconds = std::chrono::duration<double>(Clock::now() - settle_start).count();
        if (!settled) {
            std::string text;
            for (const auto& [key, value] : state) {
                text += " " + key + "=" + value;
            }
            outcome.faults.push_back("the program did not settle within 120 s:" + text);
        } else {
            for (auto* check : {&CheckDatabase}) {
                for (std::string& fault : check(app)) {
                    outcome.faults.push_back(std::move(fault));
                }
            }
            for (std::string& fault : CheckKeyboardTables(app, app.Folder() / "database copy")) {
                outcome.faults.push_back(std::move(fault));
            }
        }
    }
    outcome.rss_end_kb = ResidentKilobytes(app.Pid());
    if (app.IsRunning()) {
        for (const std::string& message : app.MessagesShown()) {
            ++outcome.messages[message.substr(0, 90)];
        }
    }
    outcome.pings = pings->Figures();
    pings.reset();
    app.Kill();
    for (std::string& fault : CheckOutput(app.Output())) {
        outcome.faults.push_back(std::move(fault));
    }
    for (std::string& fault : CheckJobLog(job_log, outcome.jobs)) {
        outcome.faults.push_back(std::move(fault));
    }
    outcome.counts = walk.Counts();
    if (!outcome.faults.empty() || !walk.MainWindowChange().empty()) {
        KeepEvidence(app, seed);
    }
    if (!walk.MainWindowChange().empty()) {
        outcome.faults.push_back(walk.MainWindowChange());
    }
    return outcome;
}

void Report(const WalkOutcome& outcome, std::uint64_t seed, double seconds) {
    std::cout << "soak: seed " << seed << ", " << outcome.steps << " steps in " << seconds
              << " s\n  ping: " << outcome.pings.pings << " pings, median "
              << outcome.pings.median_ms << " ms, 99th " << outcome.pings.p99_ms << " ms, worst "
              << outcome.pings.worst_ms << " ms, over 100 ms " << outcome.pings.over_100ms
              << ", unanswered " << outcome.pings.unanswered << "\n  jobs: " << outcome.jobs.posted
              << " posted, " << outcome.jobs.finished << " finished, " << outcome.jobs.not_sent
              << " writes not sent at first, " << outcome.jobs.resends
              << " re-sends\n  rss: " << outcome.rss_start_kb / 1024 << " MB at the start, "
              << outcome.rss_end_kb / 1024 << " MB at the end\n  settled in "
              << outcome.settle_seconds << " s\n  steps:";
    for (const auto& [kind, count] : outcome.counts.actions) {
        std::cout << " " << kind << "=" << count;
    }
    for (const auto& [message, count] : outcome.messages) {
        std::cout << "\n  message x" << count << ": " << message;
    }
    for (const std::string& slow : outcome.slow_steps) {
        std::cout << "\n  slow ping after " << slow;
    }
    if (outcome.counts.read_only_refused > 0) {
        std::cout << "\n  read-only database phases this machine could not make: "
                  << outcome.counts.read_only_refused;
    }
    // Said now, not only after the shrinking: a long walk's prefix search can take longer
    // than the walk itself.
    for (const std::string& fault : outcome.faults) {
        std::cout << "\n  fault: " << fault;
    }
    std::cout << std::endl;
}

TEST(Soak, RandomWalkKeepsEverything) {
    e2e::UseTestDisplay();
    std::string why;
    const std::unique_ptr<e2e::XDisplay> display = e2e::XDisplay::Open(why);
    if (!display) {
        GTEST_SKIP() << why;
    }
    const std::uint64_t seed = EnvironmentNumber("KEYLOOM_SOAK_SEED", 20261213);
    const std::uint64_t seconds = EnvironmentNumber("KEYLOOM_SOAK_SECONDS", 120);
    const std::uint64_t steps = EnvironmentNumber("KEYLOOM_SOAK_STEPS", 0);
    const std::uint64_t shrink_seconds = EnvironmentNumber("KEYLOOM_SOAK_SHRINK_SECONDS", 0);

    const auto start = Clock::now();
    const WalkOutcome outcome =
        RunWalk(*display, seed, steps > 0 ? steps : UINT64_MAX,
                steps > 0 ? Clock::time_point::max() : start + std::chrono::seconds(seconds), true);
    Report(outcome, seed, std::chrono::duration<double>(Clock::now() - start).count());
    if (outcome.faults.empty()) {
        return;
    }

    // The shortest prefix that still fails: a binary search over the step count, each try a
    // fresh program. Faults that need the whole walk may not shrink; then the whole walk is
    // the replay.
    std::uint64_t failing = outcome.failed_step > 0 ? outcome.failed_step : outcome.steps;
    std::uint64_t passing = 0;
    const auto shrink_deadline = Clock::now() + std::chrono::seconds(shrink_seconds);
    while (failing - passing > 1 && Clock::now() < shrink_deadline) {
        const std::uint64_t middle = passing + (failing - passing) / 2;
        const WalkOutcome attempt =
            RunWalk(*display, seed, middle, Clock::time_point::max(), false);
        std::cout << "shrink: " << middle << " steps " << (attempt.faults.empty() ? "pass" : "fail")
                  << std::endl;
        (attempt.faults.empty() ? passing : failing) = middle;
    }
    std::ostringstream faults;
    for (const std::string& fault : outcome.faults) {
        faults << "\n  - " << fault;
    }
    ADD_FAILURE() << "the walk with seed " << seed << " failed after " << outcome.steps
                  << " steps; the shortest failing prefix found is " << failing
                  << " steps (replay: KEYLOOM_SOAK_SEED=" << seed
                  << " KEYLOOM_SOAK_STEPS=" << failing << ")" << faults.str();
}

}  // namespace
}  // namespace keyloom::soak
