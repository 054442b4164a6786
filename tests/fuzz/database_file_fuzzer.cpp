// Feeds arbitrary bytes as the database file found at start-up. Opening must never crash or
// hang; a file that is not taken as usable must be left byte for byte as it was; a file that
// is taken must hold every table, so the program's own operations work on it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs_path.h"
#include "store/config_database.h"

namespace {

namespace fs = std::filesystem;

const fs::path& DataFolder() {
    static const fs::path folder = [] {
        const fs::path made =
            fs::temp_directory_path() /
            ("keyloom_fuzz_database_" +
             std::to_string(reinterpret_cast<std::uintptr_t>(&DataFolder) & 0xFFFFFF));
        fs::create_directories(made / "db");
        return made;
    }();
    return folder;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path db_folder = DataFolder() / "db";
    std::error_code ignored;
    for (const char* name : {"kb_data_data_v5.db", "kb_data_data_v5.db-journal", "data_bak.db"}) {
        fs::remove(db_folder / name, ignored);
    }
    const fs::path file = db_folder / "kb_data_data_v5.db";
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    keyloom::ConfigDatabase database;
    const bool usable = database.OpenDatabase(keyloom::FromFsPath(DataFolder()) + L"/", L"kb_data");
    if (usable != keyloom::IsUsable(database.State())) {
        std::abort();
    }
    if (!usable) {
        database.InsertDefaultConfig();
        if (ReadAll(file) != bytes) {
            std::abort();  // a file that cannot be used is never changed
        }
        return 0;
    }
    std::vector<keyloom::ProfileInfo> profiles;
    database.ListProfiles(profiles);
    std::vector<keyloom::MacroInfo> macros;
    database.ListMacros(macros);
    // Every table is there, and each one not named as of another shape takes the program's
    // rows: inserts into the ones a cut-short start would have lacked work.
    const auto shaped = [&](const char* table) {
        const auto& mismatched = database.MismatchedTables();
        return std::find(mismatched.begin(), mismatched.end(), table) == mismatched.end();
    };
    if ((shaped("t_musiclayer_data") && database.AddMusicLayer(L"music") <= 0) ||
        (shaped("t_macro_data") && database.AddMacro(L"m") <= 0)) {
        std::abort();
    }
    database.InsertDefaultConfig();
    return 0;
}
