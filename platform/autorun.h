#pragma once
// Starting the program with the user's session. On Linux this is an XDG autostart entry
// (AutorunEntry); on Windows the value of the Run key under HKEY_CURRENT_USER
// (AutorunRunValue). Either counts as on only when it starts this very program file.

#include <filesystem>
#include <memory>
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
    virtual ~Autorun() = default;

    // The user's autorun setting for the running program file, on this system.
    static std::unique_ptr<Autorun> ForThisProgram();

    // Reads the setting each time; false when it is missing, unreadable, switched off or
    // starts another program.
    virtual bool IsOn() const = 0;
    // Makes the program start with the session, replacing a setting that starts another
    // program. The old setting stays as it was when writing fails.
    virtual AutorunChange TurnOn() const = 0;
    // Removes the setting; a missing one is no failure.
    virtual AutorunChange TurnOff() const = 0;
};

// The desktop entry file $XDG_CONFIG_HOME/autostart/<kAutorunEntryName> (XDG_CONFIG_HOME
// defaulting to ~/.config) whose Exec line starts the program. It is on only when it exists,
// is not hidden or switched off, and starts the program.
class AutorunEntry final : public Autorun {
public:
    // `program`: the program file the entry must start.
    AutorunEntry(std::filesystem::path entry_file, std::filesystem::path program);
    // The entry at the user's default place for the running program file.
    static AutorunEntry Default();
    static std::filesystem::path DefaultEntryFile();

    const std::filesystem::path& EntryFile() const { return entry_file_; }
    const std::filesystem::path& Program() const { return program_; }

    bool IsOn() const override;
    // Writes the entry, creating the autostart folder.
    AutorunChange TurnOn() const override;
    AutorunChange TurnOff() const override;

    // The entry's text for `program`.
    static std::string EntryText(const std::filesystem::path& program);
    // The program an entry's text starts (its Exec line's first word, unquoted; a bare name
    // is looked up in PATH); empty when the text is no usable, enabled entry.
    static std::filesystem::path StartedProgram(std::string_view entry_text);

private:
    std::filesystem::path entry_file_;
    std::filesystem::path program_;
};

// The value `value_name` of the registry key `key` under HKEY_CURRENT_USER: the quoted
// program path, which the shell starts at logon.
class AutorunRunValue final : public Autorun {
public:
    static constexpr const wchar_t* kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr const wchar_t* kValueName = L"Ostrel X9 Driver";

    AutorunRunValue(std::wstring key, std::wstring value_name, std::filesystem::path program);

    bool IsOn() const override;
    AutorunChange TurnOn() const override;
    AutorunChange TurnOff() const override;

    // The value's text for `program`: the path in double quotes (it may hold blanks).
    static std::wstring ValueText(const std::filesystem::path& program);
    // The program a value's text starts: its first word, unquoted.
    static std::filesystem::path StartedProgram(std::wstring_view value_text);

private:
    std::wstring key_;
    std::wstring value_name_;
    std::filesystem::path program_;
};

}  // namespace keyloom
