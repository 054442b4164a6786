/*
 * Prints a timestamped start-up milestone when the trace variable is set.
 */
#include "app/startup_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace keyloom {

void TraceStartup(const char* milestone) {
    // The variable is read once, at the first call; setting or clearing it later has no effect.
    static const bool enabled = std::getenv("KEYLOOM_TRACE_STARTUP") != nullptr;
    if (!enabled) {
        return;
    }
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Counts milliseconds since the system clock's epoch, not since the process started.
    std::printf("keyloom: %s at %lld ms\n", milestone, static_cast<long long>(now.count()));
    std::fflush(stdout);
}

}  // namespace keyloom
