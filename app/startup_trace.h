#pragma once
// With KEYLOOM_TRACE_STARTUP set, start-up milestones go to the console with the wall clock
// in milliseconds, for the start-up benchmark script to subtract its own start time from.

namespace keyloom {

void TraceStartup(const char* milestone);

}  // namespace keyloom
