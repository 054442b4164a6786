/*
 * Drives the program with a seeded random walk. Each Step seeds its own generator from the walk
 * seed and the step index, so a step's draws do not depend on how many draws earlier steps made. A
 * step first acts on any window above the main one, or replugs a keyboard that has been away too
 * long. Otherwise it makes a weighted choice among tabs, controls, typing, keys, queued file and
 * message-box answers, and faults. Controls are found by asking the program what its current page
 * shows. Settle undoes the faults and closes popups before the final checks.
 */
#include "tests/soak/walk.h"

#include <X11/keysym.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace keyloom::soak {
namespace {

using namespace std::chrono_literals;
using e2e::KeyloomApp;
using e2e::ScreenRect;

constexpr unsigned kSettingsButton = 36;
constexpr unsigned kDevicePage = KeyloomApp::kDevicePage;
// Step replugs the keyboard once it has been unplugged for this many steps.
constexpr std::uint64_t kLongestUnplug = 15;  // steps

// Texts typed into fields: ordinary names, too long, non-ASCII, control characters, markup
// and quotes that would break a file or a query built by hand.
const char* const kTexts[] = {
    "Combo 1",
    "Game",
    "Ünïcødé ключ ทดสอบ 漢字",
    "🎹🎵",
    "a\tb",
    "<a href=\"x\">&amp;</a>",
    "' OR 1=1;--",
    "12345678901234567890",
    "   ",
    "..\\..\\x",
    "%s%n%d",
};

std::uint64_t Mix(std::uint64_t seed, std::uint64_t index) {
    // splitmix64 of the pair: neighbouring steps draw unrelated numbers.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// A bound of 0 or 1 gives 0 without drawing, so the number of draws varies with the bound;
// Below(rng, 5) gives 0 to 4.
int Below(std::mt19937_64& rng, int bound) {
    return bound <= 1 ? 0 : static_cast<int>(rng() % static_cast<std::uint64_t>(bound));
}

// The high end is excluded: Within(rng, 1, 6) gives 1 to 5. An empty or inverted range gives low.
int Within(std::mt19937_64& rng, int low, int high) {
    return high <= low ? low : low + Below(rng, high - low);
}

// A file that cannot be opened is silently left unwritten.
void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Files an import may be offered: broken in the ways a disk, a download or a hand edit
// breaks them.
void WriteBrokenFiles(const std::filesystem::path& folder, std::uint64_t seed) {
    // A folder with an .xml name, so that a file chooser answer can name a folder.
    std::filesystem::create_directories(folder / "a folder.xml");
    WriteFile(folder / "empty.xml", "");
    // Seeded from the walk seed, so a replay gets the same noise bytes.
    std::mt19937_64 rng(seed);
    std::string noise(4096, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(rng() & 0xFF);
    }
    WriteFile(folder / "noise.xml", noise);
    WriteFile(folder / "cut.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profile name=\"cut");
    std::string deep = "<?xml version=\"1.0\"?>";
    // 5000 nested elements that are never closed.
    for (int i = 0; i < 5000; ++i) {
        deep += "<a>";
    }
    WriteFile(folder / "deep.xml", deep);
    WriteFile(folder / "latin1.xml", "<?xml version=\"1.0\"?><Macro name=\"caf\xE9\"/>");
    WriteFile(folder / "long name.xml",
              "<?xml version=\"1.0\"?><Profile name=\"" + std::string(5000, 'N') + "\"/>");
    WriteFile(folder / "wrong root.xml", "<?xml version=\"1.0\"?><Something/>");
}

}  // namespace

Walk::Walk(KeyloomApp& app, std::uint64_t seed, std::filesystem::path files)
    : app_(app), seed_(seed), files_(std::move(files)) {
    std::filesystem::create_directories(files_);
    WriteBrokenFiles(files_, seed);
    // Whichever listed window has exactly this rectangle is taken as the main window; if several
    // match, the last one wins.
    main_window_ = app_.WindowRect();
    for (const e2e::TopLevelWindow& window : app_.Windows()) {
        if (window.rect == main_window_) {
            main_window_id_ = window.id;
        }
    }
    const std::string database = app_.DatabasePath();
    // With no database path there are no read-only phases, and Fault's last branch notes "(none)".
    if (!database.empty()) {
        database_folder_ =
            std::make_unique<ReadOnlyFolder>(std::filesystem::path(database).parent_path());
    }
}

Walk::~Walk() {
    if (database_folder_) {
        database_folder_->Unlock();
    }
}

void Walk::Note(const std::string& kind, const std::string& detail) {
    // The counts per kind feed the report, and last_step_ names the step in traces and fault
    // texts.
    ++counts_.actions[kind];
    last_step_ = kind + (detail.empty() ? "" : " " + detail);
}

void Walk::Step(std::uint64_t index) {
    step_ = index;
    Rng rng(Mix(seed_, index));
    // The lock lapses at the start of step read_only_until_: locked at step 100 for 12 steps, it
    // is unlocked as step 112 begins.
    if (database_folder_ && database_folder_->Locked() && index >= read_only_until_) {
        database_folder_->Unlock();
    }

    // Something above the main window (a dialog, a menu, a combo box's list, a message box)
    // takes the input first, as it would a user's.
    const std::vector<e2e::TopLevelWindow> windows = app_.Windows();
    for (const e2e::TopLevelWindow& window : windows) {
        // Only the first change of the main window's geometry is recorded.
        if (window.id == main_window_id_ && window.rect != main_window_ && resized_.empty()) {
            resized_ = "the main window became " + std::to_string(window.rect.Width()) + "x" +
                       std::to_string(window.rect.Height()) + " at (" +
                       std::to_string(window.rect.left) + "," + std::to_string(window.rect.top) +
                       ") before step " + std::to_string(index) + " (after: " + last_step_ + ")";
        }
    }
    // Only one popup is acted on per step, and its step then ends.
    for (const e2e::TopLevelWindow& window : windows) {
        if (window.id != main_window_id_) {
            ActOnPopup(rng, window.rect);
            return;
        }
    }
    // Resetting here makes the Escape on every twelfth popup step count from the start of each run
    // of popup steps.
    popup_steps_ = 0;

    // A keyboard away for long leaves little to do but read "Please connect the device!".
    if (!plugged_ && index >= unplugged_at_ + kLongestUnplug) {
        plugged_ = true;
        app_.Request("replug");
        Note("replug", "(after " + std::to_string(kLongestUnplug) + " steps)");
        return;
    }
    // Weights out of 100: 8 tab, 52 control, 6 typing, 5 key, 2 settings, 7 file answer, 2 message
    // answer, 18 fault.
    const int roll = Below(rng, 100);
    if (roll < 8) {
        const int tab = Below(rng, 5);
        app_.ClickTab(tab);
        Note("tab", std::to_string(tab));
    } else if (roll < 60) {
        ActOnControl(rng);
    } else if (roll < 66) {
        TypeSomething(rng);
    } else if (roll < 71) {
        PressSomething(rng);
    } else if (roll < 73) {
        app_.ClickControl(KeyloomApp::kFrame, kSettingsButton);
        Note("settings", "");
    } else if (roll < 80) {
        OfferFile(rng);
    } else if (roll < 82) {
        // The queued answer is 1 or 2.
        const int answer = 1 + Below(rng, 2);
        app_.QueueMessageAnswer(answer);
        Note("message-answer", std::to_string(answer));
    } else {
        Fault(rng);
    }
}

// Each reply word reads as id:kind:left:top:right:bottom. Words that do not give all six fields,
// or that give an empty rectangle, are skipped. On the device page the subpage's controls are
// listed too. A missing or empty state key counts as page 0.
std::vector<Walk::Shown> Walk::ShownControls() {
    std::vector<Shown> shown;
    const auto state = app_.State();
    auto number = [&](const char* key) {
        const auto it = state.find(key);
        return it == state.end() || it->second.empty()
                   ? 0U
                   : static_cast<unsigned>(std::stoul(it->second));
    };
    std::vector<unsigned> pages{number("page")};
    if (pages.front() == kDevicePage) {
        pages.push_back(number("subpage"));
    }
    for (unsigned page : pages) {
        const std::string reply = app_.Request("controls " + std::to_string(page));
        // A page whose reply does not start with "ok" contributes no controls.
        if (reply.rfind("ok", 0) != 0) {
            continue;
        }
        // substr(2) drops the "ok".
        std::istringstream words(reply.substr(2));
        std::string word;
        while (words >> word) {
            Shown control;
            control.page = page;
            char kind[32] = {};
            if (std::sscanf(word.c_str(), "%u:%31[a-z]:%d:%d:%d:%d", &control.id, kind,
                            &control.rect.left, &control.rect.top, &control.rect.right,
                            &control.rect.bottom) == 6 &&
                control.rect.Width() > 0 && control.rect.Height() > 0) {
                control.kind = kind;
                shown.push_back(control);
            }
        }
    }
    return shown;
}

void Walk::ActOnControl(Rng& rng) {
    const std::vector<Shown> shown = ShownControls();
    if (shown.empty()) {
        // A page without controls (HOME, or none while the keyboard is away): go elsewhere.
        const int tab = Below(rng, 5);
        app_.ClickTab(tab);
        Note("tab", std::to_string(tab));
        return;
    }
    const Shown& control =
        shown[static_cast<std::size_t>(Below(rng, static_cast<int>(shown.size())))];
    const ScreenRect& r = control.rect;
    // Since Within excludes the high end, a control from 10 to 20 gets x from 11 to 18; a control
    // two pixels wide or less gets left + 1.
    const int x = Within(rng, r.left + 1, r.right - 1);
    const int y = Within(rng, r.top + 1, r.bottom - 1);
    e2e::XDisplay& display = app_.Display();
    const std::string what =
        control.kind + " " + std::to_string(control.page) + "/" + std::to_string(control.id);
    // Picture-like controls get random points and sometimes right-clicks; the rest are clicked in
    // the centre.
    const bool picture =
        control.kind == "keyboard" || control.kind == "area" || control.kind == "list";
    // The extra draws for Ctrl+A and Return happen only for edits, so the kind of the picked
    // control changes how many draws the step makes.
    if (control.kind == "edit") {
        display.Click(r.CenterX(), r.CenterY());
        if (Below(rng, 2) == 0) {
            display.Press(XK_a, e2e::kControl);
        }
        display.Type(Text(rng));
        if (Below(rng, 3) == 0) {
            display.Press(XK_Return);
        }
        Note("edit", what);
    } else if (control.kind == "slider" && Below(rng, 2) == 0) {
        display.Drag(x, r.CenterY(), Within(rng, r.left, r.right), r.CenterY(), 6);
        Note("drag", what);
    } else if (control.kind == "keyboard" && Below(rng, 4) == 0) {
        display.Drag(x, y, Within(rng, r.left, r.right), Within(rng, r.top, r.bottom), 6);
        Note("rubber-band", what);
    } else if (picture && Below(rng, 6) == 0) {
        display.Click(x, y, 3);
        Note("right-click", what);
    } else if (picture || control.kind == "tabs" || control.kind == "slider") {
        display.Click(x, y);
        Note("click", what);
    } else {
        display.Click(r.CenterX(), r.CenterY());
        Note("click", what);
    }
}

void Walk::ActOnPopup(Rng& rng, const ScreenRect& popup) {
    e2e::XDisplay& display = app_.Display();
    const std::string size = std::to_string(popup.Width()) + "x" + std::to_string(popup.Height());
    // A window that outlives many clicks (a dialog whose buttons the clicks miss) is closed
    // the way a user gives up on it.
    if (++popup_steps_ % 12 == 0) {
        display.Press(XK_Escape);
        Note("popup-escape", size);
        return;
    }
    const int roll = Below(rng, 100);
    if (roll < 35) {
        display.Click(Within(rng, popup.left + 2, popup.right - 2),
                      Within(rng, popup.top + 2, popup.bottom - 2));
        Note("popup-click", size);
    } else if (roll < 60) {
        // Where dialogs keep their buttons: the middle and either side of the bottom row.
        const int x = popup.CenterX() + 90 * (Below(rng, 3) - 1);
        display.Click(x, popup.bottom - 42);
        Note("popup-button", size);
    } else if (roll < 75) {
        display.Type(Text(rng));
        Note("popup-type", size);
    } else if (roll < 88) {
        display.Press(XK_Escape);
        Note("popup-escape", size);
    } else {
        display.Press(XK_Return);
        Note("popup-return", size);
    }
}

void Walk::TypeSomething(Rng& rng) {
    app_.Display().Type(Text(rng));
    Note("type", "");
}

void Walk::PressSomething(Rng& rng) {
    struct Key {
        unsigned long keysym;
        unsigned modifiers;
        const char* name;
    };
    static const Key kKeys[] = {
        {XK_Escape, e2e::kNoModifier, "Escape"},
        {XK_Return, e2e::kNoModifier, "Return"},
        {XK_Tab, e2e::kNoModifier, "Tab"},
        {XK_Delete, e2e::kNoModifier, "Delete"},
        {XK_BackSpace, e2e::kNoModifier, "BackSpace"},
        {XK_a, e2e::kControl, "Ctrl+A"},
        {XK_Down, e2e::kNoModifier, "Down"},
        {XK_F5, e2e::kNoModifier, "F5"},
    };
    const Key& key = kKeys[Below(rng, static_cast<int>(std::size(kKeys)))];
    app_.Display().Press(key.keysym, key.modifiers);
    Note("key", key.name);
}

std::string Walk::Text(Rng& rng) const {
    // One roll in ten gives 70 to 199 'W's, one gives an empty string, and the rest pick from
    // kTexts evenly.
    const int roll = Below(rng, 10);
    if (roll == 0) {
        // Longer than any name field takes.
        return std::string(static_cast<std::size_t>(Within(rng, 70, 200)), 'W');
    }
    if (roll == 1) {
        return "";
    }
    return kTexts[Below(rng, static_cast<int>(std::size(kTexts)))];
}

void Walk::OfferFile(Rng& rng) {
    // An answer for the next file chooser: a broken file, a file the program exported
    // earlier, a new file to export to, a folder, a missing path or a cancel.
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(files_, error)) {
        files.push_back(entry.path());
    }
    // directory_iterator's order is unspecified, so the list is sorted before the pick to keep a
    // replay's pick the same.
    std::sort(files.begin(), files.end());
    // Rolls 0–3 pick an existing file, or fall through to the export path when the folder is
    // empty. Rolls 4–6 give a new export path named after the step, roll 7 gives a path in a
    // missing folder, and 8–9 leave the answer empty for a cancel.
    const int roll = Below(rng, 10);
    std::string answer;
    if (roll < 4 && !files.empty()) {
        answer = files[static_cast<std::size_t>(Below(rng, static_cast<int>(files.size())))];
    } else if (roll < 7) {
        answer = (files_ / ("export " + std::to_string(step_) + ".xml")).string();
    } else if (roll < 8) {
        answer = (files_ / "missing" / "nowhere.xml").string();
    }
    app_.QueueFileAnswer(answer);
    // The detail drops the files_ prefix, and an empty answer shows as "(cancel)".
    Note("file-answer", answer.empty() ? "(cancel)" : answer.substr(files_.string().size()));
}

void Walk::Fault(Rng& rng) {
    const int roll = Below(rng, 100);
    // Unplugged, the keyboard comes back soon: most of the walk needs it.
    if (roll < 30 || (!plugged_ && roll < 60)) {
        plugged_ = !plugged_;
        unplugged_at_ = step_;
        app_.Request(plugged_ ? "replug" : "unplug");
        Note(plugged_ ? "replug" : "unplug", "");
    } else if (roll < 48) {
        // 150 and 250 ms answers come after the read time-out; 250 ms ones after a repeated
        // write too, so a late answer is owed when the next exchange starts.
        static const int kLatencies[] = {1, 1, 5, 20, 60, 150, 250};
        // 1 ms appears twice, so it is drawn twice as often as each other latency.
        const int ms = kLatencies[Below(rng, static_cast<int>(std::size(kLatencies)))];
        app_.Request("fault latency " + std::to_string(ms));
        Note("latency", std::to_string(ms) + " ms");
    } else if (roll < 64) {
        // Gives 1 to 5, since Within excludes 6; the same holds for the counts below, 1 to 7 for
        // stale and 1 to 39 for short or misplaced answers.
        const int count = Within(rng, 1, 6);
        app_.Request("fault drop " + std::to_string(count));
        Note("drop-acks", std::to_string(count));
    } else if (roll < 80) {
        const int count = Within(rng, 1, 6);
        app_.Request("fault fail-writes " + std::to_string(count));
        Note("fail-writes", std::to_string(count));
    } else if (roll < 84) {
        const int count = Within(rng, 1, 8);
        app_.Request("fault stale " + std::to_string(count));
        Note("stale", std::to_string(count));
    } else if (roll < 88) {
        const int count = Within(rng, 1, 40);
        const bool shorten = Below(rng, 2) == 0;
        app_.Request(std::string("fault ") + (shorten ? "short " : "misplace ") +
                     std::to_string(count));
        Note(shorten ? "short-answers" : "misplaced-answers", std::to_string(count));
    } else if (database_folder_ && !database_folder_->Locked()) {
        std::string why;
        if (database_folder_->Lock(why)) {
            // The lock lasts from 5 to 39 steps.
            read_only_until_ = step_ + static_cast<std::uint64_t>(Within(rng, 5, 40));
            Note("read-only-database", "until step " + std::to_string(read_only_until_));
        } else {
            // A refusal is counted so that the report can tell that this machine could not make
            // the phase.
            ++counts_.read_only_refused;
            Note("read-only-database", "refused: " + why);
        }
    } else {
        Note("fault", "(none)");
    }
}

void Walk::Settle() {
    if (database_folder_) {
        database_folder_->Unlock();
    }
    // Sets the latency, drop, fail-writes, short and misplace faults back before the settle wait.
    app_.Request("fault latency 1");
    app_.Request("fault drop 0");
    app_.Request("fault fail-writes 0");
    app_.Request("fault short 0");
    app_.Request("fault misplace 0");
    if (!plugged_) {
        app_.Request("replug");
        plugged_ = true;
    }
    // Dialogs, menus and message boxes close with Escape; a message box with Return.
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool popup = false;
        for (const e2e::TopLevelWindow& window : app_.Windows()) {
            popup = popup || window.id != main_window_id_;
        }
        if (!popup) {
            break;
        }
        app_.Display().Press(attempt % 2 == 0 ? XK_Escape : XK_Return);
        std::this_thread::sleep_for(200ms);
    }
}

}  // namespace keyloom::soak
