/*
 * Runs the program under test from the outside and turns what it reports into values the tests can
 * check. At first use, a private Xvfb server is started and DISPLAY is pointed at it. KeyloomApp
 * then builds a home folder and an environment, spawns the program, and connects to its control
 * socket. Every control line goes through Request, and the helpers parse its "ok ..." replies into
 * state maps, rectangles, table bytes and message texts. Clicks and keys go through XDisplay, and
 * database checks open the program's own SQLite file read-only. Tests must call Launch, which
 * pings the channel and waits for a window, before anything else.
 */
#include "tests/e2e/keyloom_app.h"

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>
#include <thread>

// Read in the constructor to copy the harness's environment into the child's.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace keyloom::e2e {
namespace {

// Splits on each single space, so repeated blanks give empty words: "a  b" gives {"a", "", "b"},
// and an empty line gives one empty word. When find returns npos, substr takes the rest of the
// line.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        words.push_back(line.substr(start, blank - start));
        if (blank == std::string::npos) {
            return words;
        }
        start = blank + 1;
    }
}

// "ok" yields an empty payload, and "ok 1 2" yields "1 2". Every other reply, such as "error no
// answer" or "okay", yields nullopt.
std::optional<std::string> Payload(const std::string& reply) {
    if (reply == "ok") {
        return std::string();
    }
    if (reply.rfind("ok ", 0) == 0) {
        return reply.substr(3);
    }
    return std::nullopt;
}

// Reads two hex digits per byte, so "4142" gives "AB". A trailing odd digit is dropped.
std::string Unhex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Expects four integers: left, top, right and bottom. Fewer, or a word that is not a number, gives
// nullopt, and any extra text after them is ignored.
std::optional<ScreenRect> ParseRect(const std::string& payload) {
    std::istringstream in(payload);
    ScreenRect rect;
    if (!(in >> rect.left >> rect.top >> rect.right >> rect.bottom)) {
        return std::nullopt;
    }
    return rect;
}

std::string ReadFile(const std::filesystem::path& file) {
    return test_support::ReadBytes(file);
}

// Variables of the harness's own environment that would lead the program to the real
// user's folders or another backend.
bool Replaced(const std::string& entry) {
    // These are prefix matches, so "XDG_" removes every XDG variable. The constructor then appends
    // its own values, so each of these names occurs exactly once in the child's environment.
    static const char* const kNames[] = {"HOME=", "XDG_",
                                         "GDK_BACKEND=", "KEYLOOM_CONTROL_SOCKET="};
    for (const char* name : kNames) {
        if (entry.rfind(name, 0) == 0) {
            return true;
        }
    }
    return false;
}

// An X server of the tests' own. On a display others use too (other test runs, a desktop),
// their windows and pointer moves make clicks land elsewhere now and then. Set
// KEYLOOM_E2E_DISPLAY=inherit to run on $DISPLAY instead, e.g. to watch a scenario.
class PrivateXServer {
public:
    // Starts the server once and points DISPLAY at it; false (DISPLAY left alone) when no
    // Xvfb can be started.
    static bool Use() {
        // The function-local static is built on the first call only, so one Xvfb serves the whole
        // test process. It is torn down when the process exits.
        static PrivateXServer server;
        if (!server.display_.empty()) {
            // NOLINTNEXTLINE(concurrency-mt-unsafe): before the test starts any thread
            ::setenv("DISPLAY", server.display_.c_str(), 1);
        }
        return !server.display_.empty();
    }

private:
    // When any step fails, display_ stays empty, and the tests run on the inherited DISPLAY.
    PrivateXServer() {
        const char* choice = std::getenv("KEYLOOM_E2E_DISPLAY");  // NOLINT(concurrency-mt-unsafe)
        if (choice != nullptr && std::string(choice) == "inherit") {
            return;
        }
        const std::string xvfb = FindInPath("Xvfb");
        int ready[2];
        // The pipe is opened close-on-exec so that neither end leaks into other children. Only the
        // write end is later made inheritable, in the child.
        if (xvfb.empty() || ::pipe2(ready, O_CLOEXEC) != 0) {
            return;
        }
        // The descriptor text is made before fork, so the child only needs plain system calls.
        const std::string fd_text = std::to_string(ready[1]);
        pid_ = ::fork();
        if (pid_ == 0) {
            // The write end goes to the server; it writes its display number there.
            ::fcntl(ready[1], F_SETFD, 0);
            // The server's own output is silenced; only the display number on the pipe matters.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0",
                    "1600x1000x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        // The parent closed its write end, so the loop ends on a newline, on EOF when Xvfb exits,
        // after 10 s without data, or at once if fork failed. For example, "99\n" gives the
        // display ":99".
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && ::poll(&wait, 1, 10000) > 0 && ::read(ready[0], &c, 1) == 1 &&
               c != '\n') {
            number.push_back(c);
        }
        ::close(ready[0]);
        // If no digits arrived, no display is set. The destructor still stops a server that was
        // started.
        if (!number.empty()) {
            display_ = ":" + number;
        }
    }
    // Sends SIGTERM, then reaps the server so that no zombie is left.
    ~PrivateXServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Returns the first executable match in PATH order and skips empty entries. When PATH is
    // unset, only /usr/bin is searched. An empty result means nothing was found.
    static std::string FindInPath(const std::string& name) {
        const char* path = std::getenv("PATH");  // NOLINT(concurrency-mt-unsafe)
        std::istringstream folders(path != nullptr ? path : "/usr/bin");
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            std::string candidate = folder;
            candidate += "/";
            candidate += name;
            if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        return {};
    }

    // The value -1 means no server was forked.
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace

// All of the program's user folders are under folder_, so each KeyloomApp starts with an empty
// home.
KeyloomApp::KeyloomApp(XDisplay& display) : display_(display) {
    const std::filesystem::path root = folder_.path();
    home_ = root / "home";
    const std::filesystem::path runtime = root / "run";
    for (const auto& folder : {home_ / ".config", home_ / ".local/share", home_ / ".cache",
                               home_ / "Documents", runtime}) {
        std::filesystem::create_directories(folder);
    }
    // Permission 0700 is what the XDG runtime directory convention requires of XDG_RUNTIME_DIR.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    // The socket path reaches the program through KEYLOOM_CONTROL_SOCKET, and Connect and
    // ConnectAgain dial it.
    socket_path_ = runtime / "control.sock";

    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!Replaced(*entry)) {
            environment_.emplace_back(*entry);
        }
    }
    // These are appended after the filtered copy, so they replace the harness's values instead of
    // duplicating them.
    environment_.push_back("HOME=" + home_.string());
    environment_.push_back("XDG_CONFIG_HOME=" + (home_ / ".config").string());
    environment_.push_back("XDG_DATA_HOME=" + (home_ / ".local/share").string());
    environment_.push_back("XDG_CACHE_HOME=" + (home_ / ".cache").string());
    environment_.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    // Keeps GTK on the X display the harness clicks on, and GSETTINGS_BACKEND=memory keeps its
    // settings off disk.
    environment_.push_back("GDK_BACKEND=x11");
    environment_.push_back("NO_AT_BRIDGE=1");
    environment_.push_back("GSETTINGS_BACKEND=memory");
    environment_.push_back("KEYLOOM_CONTROL_SOCKET=" + socket_path_.string());
}

KeyloomApp::~KeyloomApp() {
    Kill();
}

// The channel is dropped first. SIGKILL is sent only to a child that has not been reaped, and
// reaping for up to 5 s records its exit status.
void KeyloomApp::Kill() {
    client_.reset();
    if (pid_ > 0 && IsRunning()) {
        ::kill(static_cast<pid_t>(pid_), SIGKILL);
        WaitForExit(5s);
    }
}

// Opens a second, independent connection and leaves client_ untouched. It returns null when the
// socket refuses, and the reason is discarded.
std::unique_ptr<LineSocketClient> KeyloomApp::ConnectAgain() {
    std::string error;
    return ConnectLineSocket(socket_path_.string(), error);
}

// argv and envp point into argv_text and environment_, which outlive the exec. The log is opened
// for appending, so later spawns add to it. O_CLOEXEC drops only the extra descriptor, while the
// dup2 copies on 1 and 2 stay open. The child exits with 126 if it cannot enter home and 127 if
// exec fails. The return value is -1 when fork fails.
long KeyloomApp::Spawn(const std::vector<std::string>& arguments,
                       const std::filesystem::path& log) {
    // Everything the child needs is made before fork: after it, only exec and plain calls.
    std::vector<std::string> argv_text{KEYLOOM_E2E_PROGRAM};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(argv_text.size() + 1);
    for (std::string& word : argv_text) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment_) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const std::string home = home_.string();

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        if (::chdir(home.c_str()) != 0) {
            ::_exit(126);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // The parent needs no copy of the log descriptor.
    if (out >= 0) {
        ::close(out);
    }
    return pid;
}

// One deadline covers both connecting and the first window, so timeout bounds the whole launch.
bool KeyloomApp::Launch(const std::vector<std::string>& arguments,
                        std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pid_ = Spawn(arguments, folder_.path() / "first.log");
    if (pid_ <= 0) {
        failure_ = "fork: " + std::error_code(errno, std::generic_category()).message();
        return false;
    }
    if (!Connect(deadline)) {
        failure_ += "\n--- program output ---\n" + Output();
        return false;
    }
    // This wait gets only what Connect left of the deadline. If nothing is left, WaitUntil still
    // checks once.
    const bool mapped = WaitUntil([&] { return !Windows().empty(); },
                                  std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now()));
    if (!mapped) {
        failure_ = "the program answers but maps no window\n--- program output ---\n" + Output();
    }
    return mapped;
}

// Retries every 50 ms until the deadline. Each round first checks that the child is alive, so an
// early crash ends the wait with its status. A socket that accepts but does not answer "ok pong"
// within 5 s is dropped and tried again, and error keeps the last reason for the final message.
bool KeyloomApp::Connect(std::chrono::steady_clock::time_point deadline) {
    std::string error;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!IsRunning()) {
            failure_ = "the program ended with status " +
                       std::to_string(exit_status_.value_or(-1)) +
                       " before its control channel opened";
            return false;
        }
        client_ = ConnectLineSocket(socket_path_.string(), error);
        if (client_) {
            // Connected: the program runs; ping tells whether its UI thread does too.
            const std::optional<std::string> reply = client_->Request("ping", 5s);
            if (reply == "ok pong") {
                return true;
            }
            error = "the channel is open but ping was answered \"" + reply.value_or("(nothing)") +
                    "\": is the UI thread stuck?";
        }
        client_.reset();
        std::this_thread::sleep_for(50ms);
    }
    failure_ = "no control channel at " + socket_path_.string() + " (" + error + ")";
    return false;
}

// The second instance gets the same environment and logs to again.log, and it is polled every 20
// ms. The result is the exit code, or 128 plus the signal number, so SIGTERM gives 143. On timeout
// the instance is killed and reaped, and the result is nullopt.
std::optional<int> KeyloomApp::RunAgain(const std::vector<std::string>& arguments,
                                        std::chrono::milliseconds timeout) {
    const long pid = Spawn(arguments, folder_.path() / "again.log");
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(static_cast<pid_t>(pid), &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(20ms);
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ::waitpid(static_cast<pid_t>(pid), &status, 0);
    return std::nullopt;
}

// Once a status is cached, waitpid is not called again, because a reaped child cannot be waited
// for twice.
bool KeyloomApp::IsRunning() {
    if (exit_status_ || pid_ <= 0) {
        return false;
    }
    int status = 0;
    if (::waitpid(static_cast<pid_t>(pid_), &status, WNOHANG) == pid_) {
        exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

// Returns nullopt if the child is still running when the timeout ends.
std::optional<int> KeyloomApp::WaitForExit(std::chrono::milliseconds timeout) {
    WaitUntil([&] { return !IsRunning(); }, timeout);
    return exit_status_;
}

std::string KeyloomApp::Output() const {
    std::string output = ReadFile(folder_.path() / "first.log");
    const std::filesystem::path again = folder_.path() / "again.log";
    if (std::filesystem::exists(again)) {
        output += "--- second instance ---\n" + ReadFile(again);
    }
    return output;
}

// Each request waits up to 10 s. After one unanswered request, client_ is dropped, so later
// requests fail at once with an "error ..." reply, which Payload turns into nullopt.
std::string KeyloomApp::Request(const std::string& line) {
    if (!client_) {
        ADD_FAILURE() << "\"" << line << "\": no control channel";
        return "error no control channel";
    }
    const std::optional<std::string> reply = client_->Request(line, 10s);
    if (!reply) {
        ADD_FAILURE() << "\"" << line << "\": the control channel did not answer"
                      << (IsRunning() ? "" : " (the program has ended)");
        client_.reset();
        return "error no answer";
    }
    return *reply;
}

// Each word is key=value, split at the first '='. A value can therefore contain '=' but not a
// space. Words without '=' are skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> KeyloomApp::State() {
    std::map<std::string, std::string> state;
    const std::optional<std::string> payload = Payload(Request("state"));
    if (!payload) {
        return state;
    }
    for (const std::string& pair : Words(*payload)) {
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos) {
            state[pair.substr(0, equals)] = pair.substr(equals + 1);
        }
    }
    return state;
}

// A missing key and an empty value both give "".
std::string KeyloomApp::StateValue(const std::string& key) {
    const auto state = State();
    const auto it = state.find(key);
    return it != state.end() ? it->second : std::string();
}

// An error reply gives nullopt without recording a failure, so callers decide whether that is one.
std::optional<ScreenRect> KeyloomApp::ControlRect(unsigned page, unsigned control) {
    const std::optional<std::string> payload =
        Payload(Request("rect " + std::to_string(page) + " " + std::to_string(control)));
    return payload ? ParseRect(*payload) : std::nullopt;
}

// Unlike ControlRect, this records a failure and returns a default rectangle.
ScreenRect KeyloomApp::WindowRect() {
    const std::string reply = Request("window");
    const std::optional<std::string> payload = Payload(reply);
    const std::optional<ScreenRect> rect = payload ? ParseRect(*payload) : std::nullopt;
    if (!rect) {
        ADD_FAILURE() << "window: " << reply;
        return {};
    }
    return *rect;
}

// The reply carries the table as hex, and Unhex turns it into bytes.
std::vector<std::uint8_t> KeyloomApp::KeyboardTable(const std::string& name) {
    const std::string reply = Request("table " + name);
    const std::optional<std::string> payload = Payload(reply);
    if (!payload) {
        ADD_FAILURE() << "table " << name << ": " << reply;
        return {};
    }
    const std::string bytes = Unhex(*payload);
    return {bytes.begin(), bytes.end()};
}

std::string KeyloomApp::DatabasePath() {
    const std::string reply = Request("database");
    const std::optional<std::string> payload = Payload(reply);
    if (!payload) {
        ADD_FAILURE() << "database: " << reply;
    }
    return payload.value_or("");
}

// An empty path sends the command without an argument.
void KeyloomApp::QueueFileAnswer(const std::string& path) {
    EXPECT_EQ(Request(path.empty() ? "file-answer" : "file-answer " + path), "ok");
}

void KeyloomApp::QueueMessageAnswer(int result) {
    EXPECT_EQ(Request("message-answer " + std::to_string(result)), "ok");
}

// Each message arrives hex-encoded as one word, so texts that contain spaces survive Words. The
// empty check matters because Words("") would give one empty word.
std::vector<std::string> KeyloomApp::MessagesShown() {
    std::vector<std::string> messages;
    const std::optional<std::string> payload = Payload(Request("messages"));
    if (payload && !payload->empty()) {
        for (const std::string& hex : Words(*payload)) {
            messages.push_back(Unhex(hex));
        }
    }
    return messages;
}

bool KeyloomApp::Unplug() {
    const std::string reply = Request("unplug");
    EXPECT_EQ(reply, "ok");
    return reply == "ok";
}

bool KeyloomApp::Replug() {
    const std::string reply = Request("replug");
    EXPECT_EQ(reply, "ok");
    return reply == "ok";
}

bool KeyloomApp::WaitIdle(std::chrono::milliseconds timeout) {
    const bool idle = WaitUntil([&] { return Request("idle") == "ok 1"; }, timeout);
    EXPECT_TRUE(idle) << "the worker stayed busy; state: " << Request("state");
    return idle;
}

// Returns -1 when the state has no jobs_posted.
int KeyloomApp::JobsPosted() {
    const std::string posted = StateValue("jobs_posted");
    EXPECT_FALSE(posted.empty()) << "the state carries no jobs_posted";
    return posted.empty() ? -1 : std::stoi(posted);
}

// Done needs a job posted after posted_before and all posted jobs finished. With posted_before 4,
// the state jobs_posted=5 jobs_done=4 keeps waiting, and 5/5 ends the wait. operator[] yields ""
// for a missing key, which is rejected before stoi.
bool KeyloomApp::WaitForJobs(int posted_before, std::chrono::milliseconds timeout) {
    std::map<std::string, std::string> last;
    const bool done = WaitUntil(
        [&] {
            last = State();
            return !last["jobs_posted"].empty() && std::stoi(last["jobs_posted"]) > posted_before &&
                   last["jobs_posted"] == last["jobs_done"];
        },
        timeout);
    EXPECT_TRUE(done) << "no new job finished: jobs_posted=" << last["jobs_posted"]
                      << " jobs_done=" << last["jobs_done"] << " (before: " << posted_before << ")";
    return done;
}

bool KeyloomApp::ClickControl(unsigned page, unsigned control) {
    const std::optional<ScreenRect> rect = ControlRect(page, control);
    if (!rect) {
        ADD_FAILURE() << "control " << control << " on page " << page << " is not shown";
        return false;
    }
    ClickAt(rect->CenterX(), rect->CenterY());
    return true;
}

// With a bar at left 100 and 500 wide, each tab is 100 wide, so tab 1 is clicked at x = 100 + 100
// + 50 = 250.
bool KeyloomApp::ClickTab(int index) {
    constexpr unsigned kTabBar = 39;
    constexpr int kTabs = 5;  // each item takes a fifth of the bar
    const std::optional<ScreenRect> bar = ControlRect(kFrame, kTabBar);
    if (!bar) {
        ADD_FAILURE() << "the tab bar is not shown";
        return false;
    }
    const int width = bar->Width() / kTabs;
    ClickAt(bar->left + width * index + width / 2, bar->CenterY());
    return true;
}

void KeyloomApp::ClickAt(int x, int y, int button) {
    display_.Click(x, y, button);
}

bool KeyloomApp::TypeText(const std::string& utf8) {
    const bool typed = display_.Type(utf8);
    EXPECT_TRUE(typed) << "some characters of \"" << utf8 << "\" have no key";
    return typed;
}

void KeyloomApp::PressKey(unsigned long keysym, unsigned modifiers) {
    EXPECT_TRUE(display_.Press(keysym, modifiers)) << "keysym " << keysym << " has no key";
}

// The first viewable window whose rectangle differs from the main window's is taken as the box.
std::optional<ScreenRect> KeyloomApp::MessageBoxRect() {
    const ScreenRect main = WindowRect();
    for (const TopLevelWindow& window : Windows()) {
        if (window.rect != main) {
            return window.rect;
        }
    }
    return std::nullopt;
}

// The box gets up to 5 s to appear. y = bottom - 42 is the middle of the 24 to 60 pixel band.
bool KeyloomApp::ClickMessageBox(BoxButton button) {
    std::optional<ScreenRect> box;
    WaitUntil([&] { return (box = MessageBoxRect()).has_value(); }, 5s);
    if (!box) {
        ADD_FAILURE() << "no message box is shown";
        return false;
    }
    // The box's buttons sit 24 to 60 pixels above its bottom edge: OK alone in the middle,
    // Yes and No left and right of the middle.
    const int y = box->bottom - 42;
    const int x = button == BoxButton::kOk    ? box->CenterX()
                  : button == BoxButton::kYes ? box->CenterX() - 90
                                              : box->CenterX() + 90;
    ClickAt(x, y);
    return true;
}

// Each call opens the database the program reports, read-only, and waits up to 2 s on its locks.
// Every column is read as text, and NULL becomes "". On an error, the rows read so far are still
// returned.
std::vector<std::vector<std::string>> KeyloomApp::Query(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    const std::string path = DatabasePath();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    } else {
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const unsigned char* text = sqlite3_column_text(statement, column);
                row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        if (step != SQLITE_DONE) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Only the main window's rectangle is saved. The path is returned even when saving failed.
std::string KeyloomApp::Screenshot(const std::string& name) {
    const std::filesystem::path file =
        std::filesystem::path(KEYLOOM_E2E_SCREENSHOT_DIR) / (name + ".png");
    // The window paints on its own time after the input that changed it.
    std::this_thread::sleep_for(150ms);
    display_.Sync();
    EXPECT_TRUE(display_.SavePng(WindowRect(), file)) << "screenshot " << file;
    return file.string();
}

// done is checked before the deadline, so a zero or past timeout still evaluates it once.
bool KeyloomApp::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
}

// operator[] makes a missing key read as "", so waiting for an empty value succeeds when the key
// is absent.
bool KeyloomApp::WaitForState(const std::string& key, const std::string& value,
                              std::chrono::milliseconds timeout) {
    std::map<std::string, std::string> last;
    const bool reached = WaitUntil(
        [&] {
            last = State();
            return last[key] == value;
        },
        timeout);
    if (!reached) {
        std::string text;
        for (const auto& [name, current] : last) {
            text.append(" ").append(name).append("=").append(current);
        }
        ADD_FAILURE() << "waited for " << key << "=" << value << "; last state:" << text;
    }
    return reached;
}

// Only viewable windows are returned.
std::vector<TopLevelWindow> KeyloomApp::Windows() {
    std::vector<TopLevelWindow> viewable;
    for (const TopLevelWindow& window : display_.WindowsOf(pid_)) {
        if (window.viewable) {
            viewable.push_back(window);
        }
    }
    return viewable;
}

// Returns the first new window at least height pixels tall, or nullopt when none appears before
// the timeout.
std::optional<ScreenRect> KeyloomApp::NewWindow(const std::vector<TopLevelWindow>& before,
                                                int height, std::chrono::milliseconds timeout) {
    std::optional<ScreenRect> found;
    WaitUntil(
        [&] {
            for (const TopLevelWindow& window : Windows()) {
                const bool known = std::any_of(before.begin(), before.end(),
                                               [&](const auto& w) { return w.id == window.id; });
                if (!known && window.rect.Height() >= height) {
                    found = window.rect;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

// Clicks up to three times, waiting 3 s each time for the page value. It fails at once if the tab
// bar is missing.
bool KeyloomApp::OpenTab(int index, const std::string& page) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!ClickTab(index)) {
            return false;
        }
        if (WaitUntil([&] { return StateValue("page") == page; }, 3s)) {
            return true;
        }
    }
    return false;
}

// The result is ignored; without a private server, DISPLAY stays as inherited.
void UseTestDisplay() {
    PrivateXServer::Use();
}

// UseTestDisplay must run before XDisplay::Open so that Open connects to the private server. When
// no display can be opened, the test is skipped rather than failed.
void KeyloomE2E::SetUp() {
    UseTestDisplay();
    std::string why;
    display_ = XDisplay::Open(why);
    if (!display_) {
        GTEST_SKIP() << why;
    }
    app_ = std::make_unique<KeyloomApp>(*display_);
    ASSERT_TRUE(app_->Launch()) << app_->Failure();
    // The first read-out of the virtual keyboard runs behind the painted window.
    ASSERT_TRUE(app_->WaitForState("connected", "1", 30s)) << app_->Output();
    ASSERT_TRUE(app_->WaitIdle(30s)) << app_->Output();
}

// The output is printed before app_ is reset, which kills the program. app_ is reset before
// display_ because KeyloomApp holds a reference to it.
void KeyloomE2E::TearDown() {
    if (app_ && HasFailure()) {
        std::cerr << "--- keyloom output ---\n" << app_->Output();
    }
    app_.reset();
    display_.reset();
}

}  // namespace keyloom::e2e
