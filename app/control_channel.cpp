/*
 * Serves the line protocol described in control_channel.h. The socket server's thread calls
 * Forward for each line; Forward posts the work to the UI thread and blocks for the reply, and
 * Answer parses the line and calls the ControlTarget. The posted closures touch only the
 * shared_ptr-held Shared and Request, so a closure still waiting in the UI queue after the channel
 * is gone finds a valid mutex and the stopped flag. The mutex orders the UI thread's decision to
 * start a request against the socket thread's decision to give up, so a request is either carried
 * out and awaited or dropped.
 */
#include "app/control_channel.h"

#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/line_socket_server.h"
#include "tessera/platform/platform.h"
#include "text/utf_convert.h"

namespace keyloom {

// What the socket thread and the closures it posts share. The closures may outlive the
// channel (they sit in the UI queue), so they hold this, never the channel.
struct ControlChannel::Shared {
    std::mutex mutex;  // guards everything below and every Request's fields
    // Signalled when a reply is stored and by Stop; every waiter rechecks its predicate under the
    // mutex, so spurious wake-ups do no harm.
    std::condition_variable answered;
    // Set by Stop and never cleared. It is checked before posting, inside each closure, and in the
    // wait predicate.
    bool stopped = false;
    // Cleared by Stop. Closures read it only after finding stopped false under the same lock, so
    // they never pick up a null target.
    ControlTarget* target = nullptr;
};

namespace {

// One request on its way to the UI thread and back. Guarded by Shared::mutex.
struct Request {
    bool started = false;    // the UI thread has begun carrying it out
    bool abandoned = false;  // the socket thread stopped waiting: never carry it out
    // Set by the UI thread once Answer returns; its presence is what the waiting socket thread
    // looks for.
    std::optional<std::string> reply;
};

// Two lowercase hex digits per byte, high nibble first: the bytes 0x4A and 0x07 give "4a07"; a
// count of zero gives an empty string.
std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

// Reads the string's chars as unsigned bytes, so UTF-8 bytes above 0x7F index the digit table
// correctly instead of becoming negative.
std::string Hex(const std::string& bytes) {
    return Hex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Writes left, top, right and bottom after "ok", the reply shape shared by the rect and window
// commands.
std::string RectText(const Tessera::CRect& rect) {
    return "ok " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
           std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

// Accepts only a whole decimal number: "12" gives 12, while "12x", "-1", "" or a value above the
// unsigned range give nothing, because from_chars must consume every character without error.
std::optional<unsigned> ParseUnsigned(std::string_view word) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || word.empty()) {
        return std::nullopt;
    }
    return value;
}

// Splits off the first word; `rest` gets what follows the blank after it.
std::string_view FirstWord(std::string_view line, std::string_view& rest) {
    // Only the first blank splits: "rect 41 7" gives "rect" with rest "41 7". A line without a
    // blank is all command with an empty rest, and two blanks in a row give an empty word, which
    // ParseUnsigned rejects.
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        rest = {};
        return line;
    }
    rest = line.substr(blank + 1);
    return line.substr(0, blank);
}

}  // namespace

// An unset variable yields an empty path, which Start treats as nothing to open.
std::string ControlChannel::PathFromEnvironment() {
    const char* path = std::getenv(kEnvironmentVariable);  // NOLINT(concurrency-mt-unsafe)
    return path != nullptr ? path : "";
}

ControlChannel::ControlChannel(std::string socket_path, ControlTarget& target,
                               std::chrono::milliseconds reply_timeout)
    : path_(std::move(socket_path)),
      reply_timeout_(reply_timeout),
      shared_(std::make_shared<Shared>()) {
    // The target is kept in Shared rather than in the channel so that Stop can clear it where
    // queued closures will see the change.
    shared_->target = &target;
}

ControlChannel::~ControlChannel() {
    Stop();
}

// With no path, or when already listening, this does nothing and reports success. A failed start
// leaves server_ null, so a later call tries again. The server calls Forward on its own thread
// through a lambda holding this, so the server has to stop before the channel is destroyed, which
// the destructor does.
bool ControlChannel::Start() {
    if (path_.empty() || server_) {
        return true;
    }
    server_ = StartLineSocketServer(
        path_, [this](const std::string& request) { return Forward(request); }, error_);
    return server_ != nullptr;
}

// Marks the channel stopped and drops the target under the lock, then wakes every waiting Forward
// so it answers "error stopped" at once. Only after that is the server stopped, so a Forward
// blocked on a reply does not sit out its time-out during shutdown.
void ControlChannel::Stop() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopped = true;
        shared_->target = nullptr;
    }
    shared_->answered.notify_all();
    if (server_) {
        server_->Stop();
        server_.reset();
    }
}

// Socket thread: hands the request to the UI thread and waits, bounded, for its reply.
std::string ControlChannel::Forward(const std::string& request) {
    // Shared by this thread and the closure, so whichever finishes last frees it.
    auto pending = std::make_shared<Request>();
    {
        std::lock_guard lock(shared_->mutex);
        // Checked before posting, so nothing new enters the UI queue after Stop.
        if (shared_->stopped) {
            return "error stopped";
        }
    }
    // The closure captures shared_ by value and never this, so it stays valid even if the channel
    // is destroyed before the UI thread runs it.
    Tessera::CurrentPlatform().PostToUi([shared = shared_, pending, request] {
        ControlTarget* target = nullptr;
        {
            std::lock_guard lock(shared->mutex);
            // Either flag means nobody will read a reply, so the request is dropped without
            // touching the target. started is set under the same lock, so the socket thread's
            // time-out check sees one consistent choice.
            if (shared->stopped || pending->abandoned) {
                return;
            }
            pending->started = true;
            target = shared->target;
        }
        // Stop runs on the UI thread too, so the target cannot go while this call runs.
        std::string reply = Answer(*target, request);
        {
            std::lock_guard lock(shared->mutex);
            pending->reply = std::move(reply);
        }
        // Notified after the lock is released; the waiter rechecks reply under the mutex, so no
        // wake-up is lost.
        shared->answered.notify_all();
    });

    std::unique_lock lock(shared_->mutex);
    // The deadline limits only how long the UI thread may take to begin the request; once it has
    // begun, the wait below has no limit.
    const auto deadline = std::chrono::steady_clock::now() + reply_timeout_;
    const auto ready = [&] { return pending->reply.has_value() || shared_->stopped; };
    // wait_until returns false only when the deadline passes with neither a reply nor Stop.
    if (!shared_->answered.wait_until(lock, deadline, ready)) {
        // Not begun yet: setting abandoned under the lock makes the closure return without acting
        // whenever it does run. With the default time-out, the reply names 5000 ms.
        if (!pending->started) {
            pending->abandoned = true;
            return "error busy: the UI thread did not take the request within " +
                   std::to_string(reply_timeout_.count()) + " ms";
        }
        // Begun on the UI thread: its effect happens, so its answer is awaited.
        shared_->answered.wait(lock, ready);
    }
    // With no reply here, Stop must have woken the wait; setting abandoned stops a closure that
    // has not run yet from acting.
    if (!pending->reply) {
        pending->abandoned = true;
        return "error stopped";
    }
    return *pending->reply;
}

// The first word picks the command. Each branch parses the rest of the line itself and returns a
// reply beginning "ok" or "error", and an unknown word falls through to the last line.
std::string ControlChannel::Answer(ControlTarget& target, const std::string& request) {
    std::string_view rest;
    const std::string_view command = FirstWord(request, rest);

    if (command == "ping") {
        return "ok pong";
    }
    if (command == "state") {
        return "ok " + target.State();
    }
    if (command == "window") {
        return RectText(target.WindowRect());
    }
    if (command == "rect") {
        std::string_view control_word;
        // For "rect 41 7", the page comes from "41" and the control from "7". With an extra word,
        // as in "41 7 9", control_word is "7 9", which fails to parse.
        const std::optional<unsigned> page = ParseUnsigned(FirstWord(rest, control_word));
        const std::optional<unsigned> control = ParseUnsigned(control_word);
        if (!page || !control) {
            return "error usage: rect <page> <control>";
        }
        const std::optional<Tessera::CRect> rect = target.ControlRect(*page, *control);
        if (!rect) {
            return "error no visible control " + std::to_string(*control) + " on page " +
                   std::to_string(*page);
        }
        return RectText(*rect);
    }
    if (command == "controls") {
        // The whole rest must be one number; a bare "controls" has an empty rest and gets the
        // usage error.
        const std::optional<unsigned> page = ParseUnsigned(rest);
        if (!page) {
            return "error usage: controls <page>";
        }
        std::string reply = "ok";
        for (const ControlTarget::ShownControl& control : target.ShownControls(*page)) {
            reply += ' ';
            // Each control becomes one word without blanks, such as "12:button:100:40:180:70"; a
            // page with no controls still answers a plain "ok".
            reply += std::to_string(control.id) + ":" + control.kind + ":" +
                     std::to_string(control.rect.left) + ":" + std::to_string(control.rect.top) +
                     ":" + std::to_string(control.rect.right) + ":" +
                     std::to_string(control.rect.bottom);
        }
        return reply;
    }
    if (command == "unplug" || command == "replug") {
        const bool done = command == "unplug" ? target.Unplug() : target.Replug();
        return done ? "ok" : "error not running on the virtual keyboard";
    }
    if (command == "press-action") {
        std::string_view id_word;
        const std::optional<unsigned> kind = ParseUnsigned(FirstWord(rest, id_word));
        const std::optional<unsigned> id = ParseUnsigned(id_word);
        if (!kind || !id) {
            return "error usage: press-action <kind> <id>";
        }
        return target.PressActionKey(*kind, *id) ? "ok"
                                                 : "error not running on the virtual keyboard";
    }
    if (command == "fault") {
        std::string_view value_word;
        const std::string_view knob = FirstWord(rest, value_word);
        const std::optional<unsigned> value = ParseUnsigned(value_word);
        // Only the number is checked here. An unknown knob reaches SetFault, and its false becomes
        // the no-fault error, which is also the answer on a real keyboard.
        if (!value) {
            return "error usage: fault <latency|drop|fail-writes|stale|short|misplace|echo> "
                   "<number>";
        }
        return target.SetFault(std::string(knob), *value)
                   ? "ok"
                   : "error no fault \"" + std::string(knob) + "\" on this keyboard";
    }
    if (command == "table") {
        // The whole rest of the line, blanks included, is the table name; with no name, the empty
        // string matches no table.
        const std::vector<std::uint8_t> table = target.KeyboardTable(std::string(rest));
        if (table.empty()) {
            return "error no table \"" + std::string(rest) + "\"";
        }
        return "ok " + Hex(table.data(), table.size());
    }
    if (command == "database") {
        return "ok " + target.DatabasePath();
    }
    if (command == "file-answer") {
        // The rest of the line, possibly empty, is the path; an empty path queues a cancel.
        target.QueueFileAnswer(Utf8ToWide(rest));
        return "ok";
    }
    if (command == "message-answer") {
        const std::optional<unsigned> result = ParseUnsigned(rest);
        // Only 1 and 2 are accepted. The queued value is what ShowMessage returns in place of
        // showing a box.
        if (!result || (*result != 1 && *result != 2)) {
            return "error usage: message-answer <1|2>";
        }
        target.QueueMessageAnswer(static_cast<int>(*result));
        return "ok";
    }
    if (command == "messages") {
        std::string reply = "ok";
        for (const std::wstring& message : target.MessagesShown()) {
            // Appended apart: GCC 12 at -O3 mistakes `" " + text` for an overlapping copy.
            reply += ' ';
            reply += Hex(WideToUtf8(message));
        }
        return reply;
    }
    if (command == "text-fit") {
        // Three forms share this command: "on" and "off" switch watching, a bare "text-fit" reads
        // the log, and anything else is a usage error.
        if (rest == "on" || rest == "off") {
            target.WatchTextFit(rest == "on");
            return "ok";
        }
        if (!rest.empty()) {
            return "error usage: text-fit [on|off]";
        }
        std::string reply = "ok";
        for (const ControlTarget::CutText& cut : target.CutTexts()) {
            reply += ' ';
            reply += Hex(WideToUtf8(cut.text));
            // Both flags give cut,over and only ellipsized gives cut; every other entry, including
            // one with neither flag, is written as over.
            reply += cut.ellipsized && cut.overflows ? ":cut,over:"
                     : cut.ellipsized                ? ":cut:"
                                                     : ":over:";
            // The rectangle is reported by size only, for example 120x18, without its position.
            reply += std::to_string(cut.rect.Width()) + "x" + std::to_string(cut.rect.Height());
        }
        return reply;
    }
    if (command == "idle") {
        // A busy program answers "ok 0" rather than an error, so a client can keep polling.
        return target.Idle() ? "ok 1" : "ok 0";
    }
    return "error unknown command \"" + std::string(command) + "\"";
}

}  // namespace keyloom
