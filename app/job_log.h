#pragma once
// A line per job event, for the soak run's check that no job was lost or run twice. Opened
// only when KEYLOOM_JOB_LOG names a file; otherwise every call does nothing. Lines:
//   post <sequence> <task>
//   done <sequence> <task> <ran 0|1> <succeeded 0|1>
//   resend <task> <succeeded 0|1>       (a kind the keyboard missed, sent again)
// Each line is flushed as written, so the log survives a crash of the program.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "ui/worker_task.h"

namespace keyloom {

class JobLog {
public:
    static constexpr const char* kEnvironmentVariable = "KEYLOOM_JOB_LOG";

    // The file named by the environment; a log that writes nothing when none is named or it
    // cannot be opened.
    static JobLog FromEnvironment();
    JobLog() = default;
    explicit JobLog(const std::string& path);

    bool IsOpen() const { return file_ != nullptr; }
    void Posted(std::uint64_t sequence, WorkerTask task);
    void Finished(std::uint64_t sequence, WorkerTask task, bool ran, bool succeeded);
    void Resent(WorkerTask task, bool succeeded);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace keyloom
