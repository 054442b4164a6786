#pragma once
// Starting the program with the user's session. On Linux this is an XDG autostart entry: the
// desktop entry file $XDG_CONFIG_HOME/autostart/<kAutorunEntryName> (XDG_CONFIG_HOME defaulting
// to ~/.config) whose Exec line starts the program. The entry counts as on only when it exists,
// is not hidden or switched off, and starts this very program file.

#include <filesystem>
#include <string>
#include <string_view>

namespace keyloom {

inline constexpr std::string_view kAutorunEntryName = "org.keyloom.Keyloom.desktop";

// The outcome of a change. On failure `reason` says what the system refused and where
// (UTF-8, the system's wording).
struct AutorunChange {
    bool done = false;
    std::string reason;
};

class Autorun {
public:
    // `program`: the program file the entry must start.
    Autorun(std::filesystem::path entry_file, std::filesystem::path program);
    // The entry at the user's default place for the running program file.
    static Autorun ForThisProgram();
    static std::filesystem::path DefaultEntryFile();

    const std::filesystem::path& EntryFile() const { return entry_file_; }
    const std::filesystem::path& Program() const { return program_; }

    // Reads the entry each time; false when it is missing, unreadable, hidden, switched off or
    // starts another program.
    bool IsOn() const;
    // Writes the entry (creating the autostart folder), replacing one that starts another
    // program. The old entry stays as it was when writing fails.
    AutorunChange TurnOn() const;
    // Removes the entry; a missing entry is no failure.
    AutorunChange TurnOff() const;

    // The entry's text for `program`.
    static std::string EntryText(const std::filesystem::path& program);
    // The program an entry's text starts (its Exec line's first word, unquoted; a bare name
    // is looked up in PATH); empty when the text is no usable, enabled entry.
    static std::filesystem::path StartedProgram(std::string_view entry_text);

private:
    std::filesystem::path entry_file_;
    std::filesystem::path program_;
};

}  // namespace keyloom
