#pragma once
// The test control channel: a local socket through which the end-to-end harness and the soak
// run ask the running program what a user would check (the page shown, where a control is,
// the virtual keyboard's tables, the messages shown) and set up what a user would answer
// (file choosers, message boxes). It exists only when KEYLOOM_CONTROL_SOCKET names a path.
//
// Protocol: one request line, one reply line. Words are separated by one blank.
//   ping                      -> ok pong                 (answered on the UI thread)
//   state                     -> ok page=41 subpage=60 ...
//   rect <page> <control>     -> ok <left> <top> <right> <bottom>  (screen coordinates)
//   window                    -> ok <left> <top> <right> <bottom>
//   controls <page>           -> ok [<id>:<kind>:<left>:<top>:<right>:<bottom> ...]
//                                       (every control the page shows, kinds as ShownControls)
//   unplug | replug           -> ok
//   fault <knob> <number>     -> ok     (latency ms | drop | fail-writes | stale | short |
//                                       misplace | echo 0/1; virtual only)
//   press-action <kind> <id>  -> ok     (the virtual keyboard reports an action key; decimal,
//                                       kind 80 application, 96 website or text)
//   table <name>              -> ok <bytes as hex>
//   database                  -> ok <path>
//   file-answer [<path>]      -> ok     (the rest of the line, UTF-8; nothing = cancel)
//   message-answer <1|2>      -> ok
//   messages                  -> ok [<utf-8 as hex> ...]   (one word per message, oldest first)
//   idle                      -> ok 1 | ok 0
//   text-fit on | off         -> ok     (on: start afresh and draw every control again)
//   text-fit                  -> ok [<utf-8 as hex>:<cut|over|cut,over>:<w>x<h> ...]
//                                       (program text ellipsized or past its rectangle)
// Anything that fails answers "error <reason>". Every request is carried out on the UI thread;
// a UI thread that does not get to it within the reply time-out answers "error busy".

#include <chrono>
#include <memory>
#include <string>

#include "app/control_target.h"

namespace keyloom {

class LineSocketServer;

class ControlChannel {
public:
    static constexpr const char* kEnvironmentVariable = "KEYLOOM_CONTROL_SOCKET";
    static constexpr std::chrono::milliseconds kDefaultReplyTimeout{5000};

    // The socket path the environment asks for; empty when none.
    static std::string PathFromEnvironment();

    // `target` must outlive the channel, or at least its Stop.
    ControlChannel(std::string socket_path, ControlTarget& target,
                   std::chrono::milliseconds reply_timeout = kDefaultReplyTimeout);
    ~ControlChannel();
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    // Opens the socket and starts answering. An empty path opens nothing and returns true.
    // False, with the reason in Error(), when the socket cannot be made; the program runs on.
    bool Start();
    // Stops answering and closes the socket; a request waiting for the UI thread is answered
    // "error stopped" at once. Requests already posted to the UI thread then do nothing. Safe
    // to call from the UI thread (it never waits for the UI thread) and to call twice.
    void Stop();
    bool IsListening() const { return server_ != nullptr; }
    const std::string& Error() const { return error_; }

    // The reply to one request line, computed against `target`. UI thread only.
    static std::string Answer(ControlTarget& target, const std::string& request);

private:
    struct Shared;
    std::string Forward(const std::string& request);

    const std::string path_;
    const std::chrono::milliseconds reply_timeout_;
    const std::shared_ptr<Shared> shared_;
    std::unique_ptr<LineSocketServer> server_;
    std::string error_;
};

}  // namespace keyloom
