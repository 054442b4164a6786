/*
 * Soak-test checks, each returning one message per fault found (an empty list means none). They
 * cover the program's output text, its database rows, the tables the virtual keyboard holds and
 * the job log. The table check copies the database to a scratch folder and opens the copy with the
 * store. It then rebuilds the key map, macro area, colour map and settings frame with the protocol
 * builders and compares them with the keyboard's tables. The log check replays post, done and
 * resend lines to find jobs that were duplicated, unposted or unfinished, and write tasks whose
 * last outcome failed.
 */
#include "tests/soak/invariants.h"

#include <fstream>
#include <map>
#include <sstream>

#include "device/report_frame.h"
#include "protocol/colour_map.h"
#include "protocol/key_map_payload.h"
#include "protocol/keyboard_jobs.h"
#include "protocol/macro_area.h"
#include "protocol/settings_frame.h"
#include "store/config_database.h"

namespace keyloom::soak {
namespace {

// The custom lighting mode's colours are stored under this light id.
constexpr int kCustomLightId = 0;

// The lead byte sets the sequence length: below 0x80 is one byte, 110xxxxx two, 1110xxxx three,
// 11110xxx four, and any other lead byte is rejected. For example, C3 A9 has 0xC3 >> 5 == 6, so
// its length is 2, and A9 passes the continuation test.
bool ValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte < 0x80           ? 1
                                   : (byte >> 5) == 0x6  ? 2
                                   : (byte >> 4) == 0xE  ? 3
                                   : (byte >> 3) == 0x1E ? 4
                                                         : 0;
        // A sequence cut off by the end of the text fails here before its missing bytes are read.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            // Each byte after the lead must have the form 10xxxxxx.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    // An embedded zero byte also counts as invalid, even though it is a one-byte sequence.
    return text.find('\0') == std::string::npos;
}

// Renders two lower-case digits per byte, high nibble first. For example, 0x3A becomes "3a".
std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

// The first positions where two tables differ, for the report.
std::string Differences(std::span<const std::uint8_t> actual, std::span<const std::uint8_t> wanted,
                        std::size_t unit) {
    std::ostringstream text;
    int shown = 0;
    // The loop walks `wanted` in steps of `unit` and reports at most six differing units. The last
    // unit may be shorter than `unit`. A unit past the end of `actual` reports "(nothing)", and
    // bytes of `actual` beyond `wanted` are never looked at.
    for (std::size_t at = 0; at < wanted.size() && shown < 6; at += unit) {
        const std::size_t n = std::min(unit, wanted.size() - at);
        if (at + n > actual.size() ||
            !std::equal(wanted.begin() + at, wanted.begin() + at + n, actual.begin() + at)) {
            text << " @" << at << " has "
                 << (at + n <= actual.size() ? Hex(actual.subspan(at, n)) : "(nothing)")
                 << " wants " << Hex(wanted.subspan(at, n)) << ";";
            ++shown;
        }
    }
    return text.str();
}

}  // namespace

// Only the first occurrence of each marker is reported, with up to 3000 characters of output
// starting 200 characters before it (or at the start of the output).
std::vector<std::string> CheckOutput(const std::string& output) {
    static const char* const kMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                         "runtime error:",          "WARNING: ThreadSanitizer",
                                         "terminate called",        "Segmentation fault"};
    std::vector<std::string> faults;
    for (const char* mark : kMarks) {
        const std::size_t at = output.find(mark);
        if (at != std::string::npos) {
            faults.push_back("the program's output carries \"" + std::string(mark) + "\":\n" +
                             output.substr(at > 200 ? at - 200 : 0, 3000));
        }
    }
    return faults;
}

// The integrity check must return exactly one row whose first value is "ok".
std::vector<std::string> CheckDatabase(e2e::KeyloomApp& app) {
    std::vector<std::string> faults;
    const auto integrity = app.Query("PRAGMA integrity_check");
    if (integrity.size() != 1 || integrity[0].empty() || integrity[0][0] != "ok") {
        faults.push_back("integrity_check is not \"ok\"");
    }
    // Each query counts rows that must not exist.
    static const struct {
        const char* what;
        const char* sql;
    } kNone[] = {
        {"key assignments of a profile that does not exist",
         "SELECT COUNT(*) FROM t_key_macro_data WHERE profile NOT IN "
         "(SELECT profile FROM t_profile_data)"},
        {"key assignments that play a macro that does not exist",
         "SELECT COUNT(*) FROM t_key_macro_data k WHERE macro_type = 3 AND NOT EXISTS "
         "(SELECT 1 FROM t_macro_data m WHERE m.macro_id = k.macro_value)"},
        {"key assignments whose program, website or text row does not exist",
         "SELECT COUNT(*) FROM t_key_macro_data k WHERE macro_type IN (8, 9, 10) AND NOT EXISTS "
         "(SELECT 1 FROM t_key_otherdata o WHERE o.macro_value = k.macro_value AND "
         "o.type = k.macro_type)"},
        {"two assignments for one key and layer",
         "SELECT COUNT(*) FROM (SELECT 1 FROM t_key_macro_data GROUP BY profile, fn_layer, "
         "key_code HAVING COUNT(*) > 1)"},
        {"action ids outside 1..255",
         "SELECT COUNT(*) FROM t_key_otherdata WHERE macro_value < 1 OR macro_value > 255"},
        {"macro steps of a macro that does not exist",
         "SELECT COUNT(*) FROM t_macrorecord WHERE macro_id NOT IN "
         "(SELECT macro_id FROM t_macro_data)"},
        {"key colours of another light than the custom one",
         "SELECT COUNT(*) FROM t_key_light_data WHERE light_id <> 0"},
        {"more than one current profile",
         "SELECT COUNT(*) - 1 FROM t_profile_data WHERE status = 1 HAVING COUNT(*) > 1"},
        {"no current profile",
         "SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM t_profile_data WHERE status = 1)"},
        {"not exactly one active light mode",
         "SELECT 1 WHERE (SELECT COUNT(*) FROM t_light_data WHERE status = 1) <> 1"},
    };
    // A query's first value must be "0" or empty. A query that returns no row passes, which is how
    // the HAVING and NOT EXISTS checks report nothing wrong.
    for (const auto& check : kNone) {
        const auto rows = app.Query(check.sql);
        if (!rows.empty() && !rows[0].empty() && rows[0][0] != "0" && rows[0][0] != "") {
            faults.push_back(std::string(check.what) + ": " + rows[0][0]);
        }
    }
    static const char* const kTexts[] = {"SELECT name FROM t_profile_data",
                                         "SELECT name FROM t_macro_data",
                                         "SELECT macro_desc FROM t_key_macro_data",
                                         "SELECT macro_desc || param FROM t_key_otherdata",
                                         "SELECT desc FROM t_macrorecord",
                                         "SELECT value FROM t_config_data"};
    // Every text column is checked for UTF-8, and a fault shows at most the first 64 bytes in hex.
    for (const char* sql : kTexts) {
        for (const auto& row : app.Query(sql)) {
            if (!row.empty() && !ValidUtf8(row[0])) {
                faults.push_back(std::string(sql) + ": text that is not UTF-8: " +
                                 Hex(std::span(reinterpret_cast<const std::uint8_t*>(row[0].data()),
                                               std::min<std::size_t>(row[0].size(), 64))));
            }
        }
    }
    return faults;
}

std::vector<std::string> CheckKeyboardTables(e2e::KeyloomApp& app,
                                             const std::filesystem::path& scratch) {
    std::vector<std::string> faults;
    const std::filesystem::path database = app.DatabasePath();
    // The store names its file "<folder>/db/<name>_data_v5.db".
    constexpr std::string_view kSuffix = "_data_v5.db";
    const std::string file = database.filename().string();
    // The name must be longer than the suffix, so the part before it cannot be empty.
    if (file.size() <= kSuffix.size() || !file.ends_with(kSuffix)) {
        return {"the database file " + file + " is not named as the store names it"};
    }
    // The scratch folder is recreated with a "db" folder holding the copy. The store then finds
    // the copy from the folder and the name before the suffix.
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch / "db");
    std::filesystem::copy_file(database, scratch / "db" / file);
    ConfigDatabase store;
    const std::string name = file.substr(0, file.size() - kSuffix.size());
    if (!store.OpenDatabase(scratch.wstring(), std::wstring(name.begin(), name.end()))) {
        return {"the database copy does not open"};
    }

    const int current = store.GetCurrentProfile();
    // A current profile of zero or less falls back to profile 1.
    const int profile = current > 0 ? current : 1;
    std::vector<MacroInfo> macros;
    store.ListMacros(macros);
    // The macro order is passed to the key map builder, so keys that play a macro are built from
    // the same list the macro area uses.
    const std::vector<int> order = MacroAreaOrder(macros);

    // Key map: every stored assignment of the current profile is on the keyboard, and every
    // key without one holds its factory entry (a remap left from another profile or an
    // earlier run would make the key do what the window says it does not).
    const std::vector<std::uint8_t> key_map = app.KeyboardTable("keymap");
    const std::vector<std::uint8_t> factory_map = app.KeyboardTable("factory-keymap");
    // A table shorter than a key map is reported by itself and not compared.
    if (key_map.size() < kKeyMapSize || factory_map.size() < kKeyMapSize) {
        faults.push_back("the key map tables are " + std::to_string(key_map.size()) + " and " +
                         std::to_string(factory_map.size()) + " bytes");
    } else {
        std::array<std::vector<KeyAssignment>, 2> layers;
        store.ListKeyAssignments(profile, 0, layers[0]);
        store.ListKeyAssignments(profile, 1, layers[1]);
        // The expected map is both layers' stored assignments laid over the keyboard's factory
        // map. Differences are shown slot by slot.
        const KeyMap wanted =
            BuildKeyMap(std::span<const std::uint8_t, kKeyMapSize>(factory_map.data(), kKeyMapSize),
                        layers[0], layers[1], order);
        if (!std::equal(wanted.begin(), wanted.end(), key_map.begin())) {
            faults.push_back("key map of profile " + std::to_string(profile) +
                             " differs from the store over the factory map:" +
                             Differences(key_map, wanted, kSlotSize));
        }
    }

    // Macro area: the bytes in use.
    const MacroArea area = BuildMacroArea(FetchMacroSteps(store));
    const std::vector<std::uint8_t> macro_table = app.KeyboardTable("macros");
    const auto used = std::span<const std::uint8_t>(area.bytes.data(), area.used_length);
    if (macro_table.size() < used.size() ||
        !std::equal(used.begin(), used.end(), macro_table.begin())) {
        faults.push_back("macro area (" + std::to_string(area.used_length) +
                         " bytes used):" + Differences(macro_table, used, 4));
    }

    // Colour map of the custom mode.
    std::vector<KeyColour> colours;
    store.ListKeyColours(kCustomLightId, colours);
    const ColourMap colour_map = BuildColourMap(colours);
    const std::vector<std::uint8_t> colour_table = app.KeyboardTable("colours");
    // With no colours stored the program has nothing to send: the keyboard keeps its own.
    if (!colours.empty() &&
        (colour_table.size() < colour_map.size() ||
         !std::equal(colour_map.begin(), colour_map.end(), colour_table.begin()))) {
        faults.push_back("colour map:" + Differences(colour_table, colour_map, 3));
    }

    // Settings frame: the light mode's values and the game flags, every other byte as the
    // keyboard made it.
    const std::vector<std::uint8_t> settings = app.KeyboardTable("settings");
    const std::vector<std::uint8_t> factory = app.KeyboardTable("factory-settings");
    LightSetting light;
    const int mode = store.GetActiveLightMode();
    // An active mode with no stored setting is checked against a default-constructed one.
    if (!store.GetLightSetting(mode, light)) {
        light = LightSetting{};
    }
    std::wstring win;
    std::wstring alttab;
    std::wstring altf4;
    store.GetConfigValue(L"disable_win", win);
    store.GetConfigValue(L"disable_alttab", alttab);
    store.GetConfigValue(L"disable_altf4", altf4);
    // The expected frame is built as the settings job would build it, treating the factory frame
    // as the read's answer. As a result, every byte the job does not set must still hold its
    // factory value.
    if (settings.size() >= kReportSize && factory.size() >= kReportSize) {
        Frame response{};
        std::copy_n(factory.begin(), kReportSize, response.begin());
        const Frame write =
            MakeSettingsWriteFrame(response, light, GameFlagByte(win, alttab, altf4));
        // The keyboard keeps the report from its length byte on (report byte k is at k + 1).
        std::vector<std::uint8_t> wanted(write.begin() + kLengthByte + 1, write.end());
        const auto actual =
            std::span<const std::uint8_t>(settings).subspan(kLengthByte, wanted.size());
        if (!std::equal(wanted.begin(), wanted.end(), actual.begin())) {
            faults.push_back("settings frame (light mode " + std::to_string(mode) +
                             "), from byte " + std::to_string(kLengthByte) + ":" +
                             Differences(actual, wanted, 1));
        }
    } else {
        faults.push_back("no settings frame");
    }
    const std::string state_mode = app.StateValue("light_mode");
    // The window's reported light mode must equal the stored active mode, written as a decimal
    // number.
    if (state_mode != std::to_string(mode)) {
        faults.push_back("the window's light mode is " + state_mode + ", the stored one " +
                         std::to_string(mode));
    }
    return faults;
}

// Lines read "post sequence task", "done sequence task ran ok" or "resend task ok", and any other
// line is ignored. A missing number reads as 0. The counters in `figures` are added to, not reset.
// A log that cannot be opened yields no lines and no faults.
std::vector<std::string> CheckJobLog(const std::filesystem::path& log, JobLogFigures& figures) {
    std::vector<std::string> faults;
    std::ifstream in(log);
    std::map<unsigned long long, int> posted;    // sequence -> task
    std::map<unsigned long long, int> finished;  // sequence -> times
    std::map<int, bool> last_write_ok;           // write task -> its last outcome
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string event;
        words >> event;
        if (event == "post") {
            unsigned long long sequence = 0;
            int task = 0;
            words >> sequence >> task;
            // A sequence already present makes emplace fail, so that sequence was posted twice.
            if (!posted.emplace(sequence, task).second) {
                faults.push_back("job " + std::to_string(sequence) + " posted twice");
            }
            ++figures.posted;
        } else if (event == "done") {
            unsigned long long sequence = 0;
            int task = 0;
            int ran = 0;
            int ok = 0;
            words >> sequence >> task >> ran >> ok;
            ++figures.finished;
            // The fault is raised on the second finish only, so a third finish adds no further
            // message.
            if (++finished[sequence] == 2) {
                faults.push_back("job " + std::to_string(sequence) + " finished twice");
            }
            const auto it = posted.find(sequence);
            // A finish counts as unposted when its sequence was never posted or was posted under
            // another task.
            if (it == posted.end() || it->second != task) {
                faults.push_back("job " + std::to_string(sequence) +
                                 " finished but was not posted");
            }
            // Tasks 4 to 8 are writes. One succeeded only when it both ran and returned ok, and
            // each other outcome adds to `not_sent`.
            if (task >= 4 && task <= 8) {
                last_write_ok[task] = ran == 1 && ok == 1;
                figures.not_sent += ran == 1 && ok == 1 ? 0 : 1;
            }
        } else if (event == "resend") {
            int task = 0;
            int ok = 0;
            words >> task >> ok;
            ++figures.resends;
            // A resend replaces the task's last outcome, so a later successful resend clears an
            // earlier failure.
            last_write_ok[task] = ok == 1;
        }
    }
    for (const auto& [sequence, task] : posted) {
        if (finished.count(sequence) == 0) {
            faults.push_back("job " + std::to_string(sequence) + " (task " + std::to_string(task) +
                             ") was posted and never finished");
        }
    }
    // Only the final outcome of each write task counts. A failure that a later done or resend line
    // overtook is not reported.
    for (const auto& [task, ok] : last_write_ok) {
        if (!ok) {
            faults.push_back("the last write of task " + std::to_string(task) +
                             " failed and was never sent again");
        }
    }
    return faults;
}

}  // namespace keyloom::soak
