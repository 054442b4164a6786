/*
 * Writes the job log's lines while a file is open; every writer checks the file first and flushes
 * after each line.
 */
#include "app/job_log.h"

#include <cstdlib>

namespace keyloom {

JobLog JobLog::FromEnvironment() {
    const char* path = std::getenv(kEnvironmentVariable);  // NOLINT(concurrency-mt-unsafe)
    // An unset or empty variable gives a closed log.
    return path != nullptr && *path != '\0' ? JobLog(path) : JobLog();
}

// Mode "a" appends, so runs add to one file; "e" is the glibc close-on-exec flag. If fopen fails,
// file_ is null and every writer does nothing.
JobLog::JobLog(const std::string& path) : file_(std::fopen(path.c_str(), "ae")) {}

void JobLog::Posted(std::uint64_t sequence, WorkerTask task) {
    if (file_) {
        // The cast to unsigned long long matches %llu whatever std::uint64_t's underlying type is.
        std::fprintf(file_.get(), "post %llu %d\n", static_cast<unsigned long long>(sequence),
                     static_cast<int>(task));
        std::fflush(file_.get());
    }
}

void JobLog::Finished(std::uint64_t sequence, WorkerTask task, bool ran, bool succeeded) {
    if (file_) {
        std::fprintf(file_.get(), "done %llu %d %d %d\n", static_cast<unsigned long long>(sequence),
                     static_cast<int>(task), ran ? 1 : 0, succeeded ? 1 : 0);
        std::fflush(file_.get());
    }
}

void JobLog::Resent(WorkerTask task, bool succeeded) {
    if (file_) {
        std::fprintf(file_.get(), "resend %d %d\n", static_cast<int>(task), succeeded ? 1 : 0);
        std::fflush(file_.get());
    }
}

}  // namespace keyloom
