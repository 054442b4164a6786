#pragma once
// What must hold once the walk is over and the program has settled with the keyboard
// attached: no sanitizer report, a sound database, the keyboard's tables equal to what the
// program builds from the database, and every job posted finished exactly once. Each check
// gives the faults it found, one line each; none means it holds.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/keyloom_app.h"

namespace keyloom::soak {

// Sanitizer reports and crash lines in the program's output.
std::vector<std::string> CheckOutput(const std::string& output);

// The database: integrity, rows that point at nothing, duplicate and out-of-range rows,
// text that is not UTF-8.
std::vector<std::string> CheckDatabase(e2e::KeyloomApp& app);

// The virtual keyboard's key map, macro area, colour map and settings frame against what the
// program's own builders make of a copy of its database (copied into `scratch`).
std::vector<std::string> CheckKeyboardTables(e2e::KeyloomApp& app,
                                             const std::filesystem::path& scratch);

// The program's job log: every job posted finished once, and every table whose last write
// failed or could not be sent was sent again with success.
struct JobLogFigures {
    int posted = 0;
    int finished = 0;
    int not_sent = 0;  // write jobs that failed or found no keyboard
    int resends = 0;
};
std::vector<std::string> CheckJobLog(const std::filesystem::path& log, JobLogFigures& figures);

}  // namespace keyloom::soak
