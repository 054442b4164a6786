#pragma once

// The worker's conversations with the keyboard: the read-out when it connects and the
// write jobs. Each job fetches its rows from the store, builds the payload with the pure
// builders beside this file and sends it through the device manager, one bracketed
// sequence (begin, data, end) at a time. Jobs run on the worker thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "device/clock.h"
#include "device/device_manager.h"
#include "protocol/colour_map.h"
#include "protocol/key_map_payload.h"
#include "protocol/macro_area.h"
#include "store/config_database.h"

namespace keyloom {

// The controller's state a job reads when it runs.
struct JobContext {
    int keyboard_index = -1;  // 0 while the keyboard is open, -1 when not
    int current_profile = 1;
    int current_light_mode = 1;
};

// What happened to a job's exchanges. A job runs to its end through failed exchanges,
// except a streamed frame (dropped at its first unacknowledged piece) and a write whose
// payload would be built from an answer the keyboard did not give.
struct JobResult {
    int exchanges = 0;       // exchanges attempted
    int failed = 0;          // of them, not acknowledged
    bool abandoned = false;  // the sequence was cut short on purpose

    bool Succeeded() const { return failed == 0 && !abandoned; }
};

struct ReadOutResult : JobResult {
    bool reconciled = false;      // both maps arrived whole and the store was compared
    int assignments_deleted = 0;  // stored assignments the keyboard no longer carries
};

// Every stored macro with its steps in order, as the macro area is built from them.
std::vector<MacroSteps> FetchMacroSteps(ConfigDatabase& database);

class KeyboardJobs {
public:
    // The key map copy is 800 bytes; a read-out fills 14 x 56 of them.
    static constexpr std::size_t kKeyMapCopySize = 800;
    using KeyMapCopy = std::array<std::uint8_t, kKeyMapCopySize>;

    KeyboardJobs(CDeviceManager& devices, ConfigDatabase& database,
                 Clock& clock = SystemClock::Instance());

    // Reads both key maps, keeps the first as the base of later key map writes, and
    // deletes stored assignments of the current profile that the keyboard does not carry
    // (unless `compare_with_store` is false: the store holds changes not sent yet).
    ReadOutResult ReadKeyboard(const JobContext& context, bool compare_with_store = true);
    JobResult WriteKeyMap(const JobContext& context);
    JobResult WriteMacros(const JobContext& context);
    JobResult WriteSettings(const JobContext& context);
    JobResult WriteKeyColours(const JobContext& context);
    // 0xEE alone, 2.5 s for the keyboard to restore itself, then `reload` (the controller's
    // reload sequence, which reads the keyboard again); without one, ReadKeyboard runs.
    JobResult FactoryReset(const JobContext& context, const std::function<void()>& reload = {});
    // Shows one music frame. A frame with no key lit above the value 1 is sent only while the
    // keyboard may still show a lit one (once after the music stops, again until it went
    // through); otherwise nothing is sent. The frame is abandoned at the first piece the
    // keyboard does not acknowledge.
    JobResult StreamColourFrame(const JobContext& context, const ColourMap& payload);

    const KeyMapCopy& KeyMapCopyBytes() const { return key_map_copy_; }
    // True when the copy holds a key map the keyboard returned whole.
    bool HoldsKeyMap() const { return key_map_held_; }
    // The keyboard's factory key map (the second map, 0x08), the base of every key map write:
    // a key without an assignment in the current profile gets its factory entry, never a
    // remap left on the keyboard by another profile or an earlier run.
    const KeyMap& FactoryKeyMapBytes() const { return factory_map_; }
    bool HoldsFactoryKeyMap() const { return factory_map_held_; }
    // Learnt from the first whole read-out: true when every answer echoed its request's
    // length and offset, so later reads refuse an answer that names another piece.
    std::optional<bool> AnswersEchoPiece() const { return answers_echo_piece_; }

private:
    class Sequence;

    struct MapRead {
        bool whole = true;   // every piece acknowledged
        bool echoed = true;  // every answer carried its request's length and offset
    };
    // Reads the 14 pieces of one map into `target` at 56 x d.
    MapRead ReadMap(Sequence& sequence, std::uint8_t command, std::span<std::uint8_t> target,
                    int pause_ms);
    ReadAnswerCheck PieceCheck() const;
    void Pause(int milliseconds);

    CDeviceManager& devices_;
    ConfigDatabase& database_;
    Clock& clock_;
    KeyMapCopy key_map_copy_{};
    bool key_map_held_ = false;
    KeyMap factory_map_{};
    bool factory_map_held_ = false;
    std::optional<bool> answers_echo_piece_;
    // A lit music frame was started since the last dark one went through whole.
    bool lit_frame_shown_ = false;
};

}  // namespace keyloom
