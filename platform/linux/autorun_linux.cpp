// The XDG autostart entry. Exec values follow the desktop entry rules: a word holding a reserved
// character is double-quoted with `"`, `` ` ``, `$` and `\` backslash-escaped inside, a literal
// `%` is doubled, and the whole value then gets the string escapes (`\\`, `\s`, `\n`, `\t`,
// `\r`) every desktop entry value has.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/autorun.h"
#include "platform/linux/user_folders_linux.h"

namespace keyloom {
namespace {

// The only group whose keys StartedProgram reads; EntryText also writes it as the first line.
constexpr std::string_view kGroup = "[Desktop Entry]";
// Past this an entry is not one we wrote; reading stops there.
constexpr std::streamsize kMaxEntryBytes = std::streamsize{64} * 1024;

// First layer of the Exec value. A word is quoted only when it is empty or holds a reserved
// character; an empty word becomes "" so that it still counts as a word. The percent sign is not
// reserved, so it is only doubled: /opt/a b/x% gives "/opt/a b/x%%" in quotes.
std::string QuoteExecWord(const std::string& word) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string quoted;
    const bool needs_quotes = word.empty() || word.find_first_of(kReserved) != std::string::npos;
    if (needs_quotes) {
        quoted.push_back('"');
    }
    for (const char c : word) {
        if (needs_quotes && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            quoted.push_back('\\');
        }
        quoted.push_back(c);
        if (c == '%') {
            quoted.push_back('%');
        }
    }
    if (needs_quotes) {
        quoted.push_back('"');
    }
    return quoted;
}

// Second layer, applied after QuoteExecWord: backslashes, newlines, tabs and carriage returns are
// escaped, and spaces pass through. So my "x" is quoted to "my \"x\"" and then escaped to "my
// \\"x\\"".
std::string EscapeValue(const std::string& value) {
    std::string escaped;
    for (const char c : value) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped.push_back(c);
        }
    }
    return escaped;
}

std::string UnescapeValue(std::string_view value) {
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            plain.push_back(value[i]);
            continue;
        }
        switch (value[++i]) {
            case 's':
                plain.push_back(' ');
                break;
            case 'n':
                plain.push_back('\n');
                break;
            case 't':
                plain.push_back('\t');
                break;
            case 'r':
                plain.push_back('\r');
                break;
            case '\\':
                plain.push_back('\\');
                break;
            default:
                plain.push_back('\\');
                plain.push_back(value[i]);
        }
    }
    return plain;
}

// The first word of an unescaped Exec value, quotes removed; empty when the quoting is broken.
std::string FirstExecWord(std::string_view exec) {
    std::size_t i = exec.find_first_not_of(" \t");
    if (i == std::string_view::npos) {
        return {};
    }
    std::string word;
    if (exec[i] == '"') {
        // Inside quotes a backslash takes the next character as it stands, which undoes
        // QuoteExecWord's escapes.
        for (++i; i < exec.size() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size()) {
                ++i;
            }
            word.push_back(exec[i]);
        }
        // The closing quote never came.
        if (i == exec.size()) {
            return {};
        }
    } else {
        // An unquoted word ends at the first space or tab.
        for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t'; ++i) {
            word.push_back(exec[i]);
        }
    }
    std::string literal;
    // Each "%%" collapses to "%", which undoes QuoteExecWord's doubling; a lone "%" is kept.
    for (std::size_t k = 0; k < word.size(); ++k) {
        literal.push_back(word[k]);
        if (word[k] == '%' && k + 1 < word.size() && word[k + 1] == '%') {
            ++k;
        }
    }
    return literal;
}

// Looks up a bare name the way a shell would. PATH folders are tried in order with empty entries
// skipped, and the first folder that holds an executable of that name wins. A fixed list stands in
// when PATH is unset, and an empty path means the name was not found.
std::filesystem::path FindInPath(const std::string& name) {
    const char* search = std::getenv("PATH");  // NOLINT(concurrency-mt-unsafe): read only
    std::stringstream folders(search != nullptr ? search : "/usr/local/bin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) {
            continue;
        }
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Compares by identity on disk, so links and different spellings of one file match. When that
// check reports an error, it falls back to comparing the normalised spellings.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    const bool same = std::filesystem::equivalent(a, b, error);
    return error ? a.lexically_normal() == b.lexically_normal() : same;
}

std::string Describe(const std::filesystem::path& where, int error_number) {
    return where.string() + ": " + std::generic_category().message(error_number);
}

}  // namespace

AutorunEntry::AutorunEntry(std::filesystem::path entry_file, std::filesystem::path program)
    : entry_file_(std::move(entry_file)), program_(std::move(program)) {}

std::filesystem::path AutorunEntry::DefaultEntryFile() {
    return std::filesystem::path(UserConfigFolder()) / "autostart" / kAutorunEntryName;
}

AutorunEntry AutorunEntry::Default() {
    std::error_code error;
    // The running program's own file. If the link cannot be read, the error is dropped and the
    // path is empty; IsOn then reports off and TurnOn refuses.
    return AutorunEntry(DefaultEntryFile(), std::filesystem::read_symlink("/proc/self/exe", error));
}

std::unique_ptr<Autorun> Autorun::ForThisProgram() {
    return std::make_unique<AutorunEntry>(AutorunEntry::Default());
}

// The program path is quoted as one word and then string-escaped, the reverse of what
// StartedProgram does when reading it back.
std::string AutorunEntry::EntryText(const std::filesystem::path& program) {
    return std::string(kGroup) +
           "\n"
           "Type=Application\n"
           "Name=Keyloom\n"
           "Comment=Keyboard lighting, keys and macros\n"
           "Exec=" +
           EscapeValue(QuoteExecWord(program.string())) +
           "\n"
           "Icon=org.keyloom.Keyloom\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

// Gives the program the entry would start, or an empty path when the entry is disabled or has no
// usable Exec.
std::filesystem::path AutorunEntry::StartedProgram(std::string_view entry_text) {
    std::istringstream lines{std::string(entry_text)};
    std::string line;
    bool in_group = false;
    std::string exec;
    bool enabled = true;
    while (std::getline(lines, line)) {
        // A carriage return left by CRLF line ends is dropped.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line.front() == '[') {
            // Every section header switches the group, so keys in any other group are ignored.
            in_group = line == kGroup;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!in_group || equals == std::string::npos) {
            continue;
        }
        const auto trim = [](const std::string& text) {
            const std::size_t first = text.find_first_not_of(" \t");
            const std::size_t last = text.find_last_not_of(" \t");
            return first == std::string::npos ? std::string()
                                              : text.substr(first, last - first + 1);
        };
        const std::string key = trim(line.substr(0, equals));
        const std::string value = trim(line.substr(equals + 1));
        // Only the first non-empty Exec counts. Hidden=true and X-GNOME-Autostart-enabled=false
        // turn the entry off wherever they stand in the group.
        if (key == "Exec" && exec.empty()) {
            exec = UnescapeValue(value);
        } else if ((key == "Hidden" && value == "true") ||
                   (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            enabled = false;
        }
    }
    const std::string word = FirstExecWord(exec);
    if (!enabled || word.empty()) {
        return {};
    }
    // A bare name is looked up on PATH; a word holding a slash is used as written.
    return word.find('/') == std::string::npos ? FindInPath(word) : std::filesystem::path(word);
}

bool AutorunEntry::IsOn() const {
    std::ifstream in(entry_file_, std::ios::binary);
    if (!in || program_.empty()) {
        return false;
    }
    // At most kMaxEntryBytes are read, and text past that is not parsed.
    std::string text(static_cast<std::size_t>(kMaxEntryBytes), '\0');
    in.read(text.data(), kMaxEntryBytes);
    text.resize(static_cast<std::size_t>(in.gcount()));
    const std::filesystem::path started = StartedProgram(text);
    // On only when the entry would start this very program; an entry that points at another copy
    // reads as off.
    return !started.empty() && SameFile(started, program_);
}

AutorunChange AutorunEntry::TurnOn() const {
    if (program_.empty()) {
        return {false, "the program's own file cannot be found"};
    }
    std::error_code error;
    // mkstemp inside ReplaceFileContent needs the autostart folder to exist, so it is created
    // first.
    std::filesystem::create_directories(entry_file_.parent_path(), error);
    if (error) {
        return {false, Describe(entry_file_.parent_path(), error.value())};
    }
    // A folder at the entry's name is reported as EISDIR before any write is tried.
    if (std::filesystem::is_directory(entry_file_, error)) {
        return {false, Describe(entry_file_, EISDIR)};
    }
    // errno is cleared so that a failure which sets none reports EIO rather than an older error.
    errno = 0;
    if (!ReplaceFileContent(entry_file_, EntryText(program_))) {
        return {false, Describe(entry_file_, errno != 0 ? errno : EIO)};
    }
    return {true, {}};
}

AutorunChange AutorunEntry::TurnOff() const {
    std::error_code error;
    std::filesystem::remove(entry_file_, error);
    // A missing entry, or a parent that is missing or is not a folder, already means off and
    // counts as success.
    if (error && error != std::errc::no_such_file_or_directory &&
        error != std::errc::not_a_directory) {
        return {false, Describe(entry_file_, error.value())};
    }
    return {true, {}};
}

}  // namespace keyloom
