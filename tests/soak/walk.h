#pragma once
// The seeded random walk over what a user can do with the running program: tab and
// sub-page switches, every control a page shows (found through the control channel, so a
// new control joins the walk by itself), typing good and bad text, the dialogs, menus and
// message boxes, imports of broken files, and between them the keyboard's faults (unplug,
// slow answers, lost acknowledgements, refused writes, stale answers) and a database folder
// made read-only for a while.
//
// Step i draws its choices from (seed, i) alone, so the first n steps of a walk are the same
// n steps however long it ran: a failing walk is replayed and shortened by its step count.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/keyloom_app.h"
#include "tests/soak/read_only_folder.h"

namespace keyloom::soak {

struct WalkCounts {
    std::map<std::string, int> actions;  // by kind of step
    int read_only_refused = 0;           // read-only phases this machine could not make
};

class Walk {
public:
    // `files` is a folder for the files the walk offers to import and export dialogs.
    Walk(e2e::KeyloomApp& app, std::uint64_t seed, std::filesystem::path files);
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    void Step(std::uint64_t index);
    // Ends every fault, plugs the keyboard in, makes the database writable and closes what
    // is open above the main window, so the program can settle.
    void Settle();

    // What step `index` did, for the log.
    const std::string& LastStep() const { return last_step_; }
    const WalkCounts& Counts() const { return counts_; }
    // Empty while the main window kept its place and size; else when it first did not.
    const std::string& MainWindowChange() const { return resized_; }

private:
    struct Shown {
        unsigned page = 0;
        unsigned id = 0;
        std::string kind;
        e2e::ScreenRect rect;
    };
    using Rng = std::mt19937_64;

    std::vector<Shown> ShownControls();
    void ActOnControl(Rng& rng);
    void ActOnPopup(Rng& rng, const e2e::ScreenRect& popup);
    void Fault(Rng& rng);
    void OfferFile(Rng& rng);
    void TypeSomething(Rng& rng);
    void PressSomething(Rng& rng);
    std::string Text(Rng& rng) const;
    void Note(const std::string& kind, const std::string& detail);

    e2e::KeyloomApp& app_;
    std::uint64_t seed_;
    std::filesystem::path files_;
    e2e::ScreenRect main_window_;
    unsigned long main_window_id_ = 0;
    std::string resized_;
    std::unique_ptr<ReadOnlyFolder> database_folder_;
    std::uint64_t read_only_until_ = 0;  // the step that makes the database writable again
    bool plugged_ = true;
    std::uint64_t unplugged_at_ = 0;  // the step that last unplugged the keyboard
    int popup_steps_ = 0;             // steps in a row that found a window above the main one
    std::uint64_t step_ = 0;
    std::string last_step_;
    WalkCounts counts_;
};

}  // namespace keyloom::soak
