// Opens the database of a data folder as the program's start-up does and says what it found:
// "<state> <tables>" on one line, exit code 0 when the database is usable. The first-start
// tests kill it at random points and then ask again.
#include <cstdio>
#include <string>

#include "platform/fs_path.h"
#include "store/config_database.h"

namespace {

const char* StateName(keyloom::DatabaseState state) {
    using keyloom::DatabaseState;
    switch (state) {
        case DatabaseState::kClosed:
            return "closed";
        case DatabaseState::kCreated:
            return "created";
        case DatabaseState::kOpened:
            return "opened";
        case DatabaseState::kCompleted:
            return "completed";
        case DatabaseState::kBusy:
            return "busy";
        case DatabaseState::kDamaged:
            return "damaged";
        case DatabaseState::kReadOnly:
            return "read-only";
        case DatabaseState::kUnavailable:
            return "unavailable";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: first_start_probe <data folder>\n", stderr);
        return 2;
    }
    keyloom::ConfigDatabase database;
    const bool usable =
        database.OpenDatabase(keyloom::WideFromNativePath(std::string(argv[1]) + "/"), L"kb_data");
    keyloom::SQLiteStatement count;
    database.Prepare(count, "SELECT count(*) FROM sqlite_master WHERE name LIKE 't_%'");
    const int tables = count.Step() == 100 ? count.GetColumnInt(0) : -1;
    std::printf("%s %d\n", StateName(database.State()), tables);
    return usable ? 0 : 1;
}
