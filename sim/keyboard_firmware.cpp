/*
 * Models the keyboard's answer to each 64-byte configuration request and builds its factory
 * tables. Handle checks the marker, checksum and length, and decodes the piece's offset and
 * length. It then dispatches on the command byte, reading or writing a table through two
 * bounds-checked lambdas; the answer starts as Acknowledge's echo and gets its checksum stamped
 * last. Colour frames are staged piece by piece and are shown only when an end command follows at
 * least one accepted piece. FactoryReset and PowerCycle restore the tables or forget the sequence
 * state that Handle keeps between calls.
 */
#include "sim/keyboard_firmware.h"

#include <algorithm>
#include <span>

#include "keys/key_layout.h"

namespace keyloom::sim {
namespace {

// Command byte values that Handle dispatches on; every other value reaches the default case and is
// refused.
constexpr std::uint8_t kBegin = 0x01;
constexpr std::uint8_t kEnd = 0x02;
constexpr std::uint8_t kReadSettings = 0x05;
constexpr std::uint8_t kWriteSettings = 0x06;
constexpr std::uint8_t kReadKeyMap = 0x07;
constexpr std::uint8_t kReadFactoryKeyMap = 0x08;
constexpr std::uint8_t kWriteKeyMap = 0x09;
constexpr std::uint8_t kWriteColourMap = 0x0B;
constexpr std::uint8_t kWriteMacroArea = 0x0D;
constexpr std::uint8_t kShowColourFrame = 0xDD;
constexpr std::uint8_t kFactoryReset = 0xEE;

// The settings frame's own bytes (those the program echoes unchanged) carry values here so
// a host that loses them is caught.
constexpr std::size_t kSettingsLengthValue = 0x20;

// A run of table bytes named by one request: a start offset into the table and a byte count.
struct Piece {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// The offset is little-endian across two bytes: low 0x10 and high 0x01 give 0x0110, that is 272.
Piece PieceOf(const Report& request) {
    return Piece{static_cast<std::size_t>(request[kOffsetLowByte]) |
                     (static_cast<std::size_t>(request[kOffsetHighByte]) << 8U),
                 request[kLengthByte]};
}

// Both the piece length and the piece's end must be in range. On the 768-byte key map, offset 760
// with length 8 ends at 768 and fits, while length 9 ends at 769 and is refused.
bool Fits(const Piece& piece, std::size_t table_size) {
    return piece.length <= kPieceSize && piece.offset + piece.length <= table_size;
}

// Must run after every other byte of the answer is set, because the checksum is computed over the
// report as it stands.
void Stamp(Report& answer) {
    answer[kChecksumByte] = ReportChecksum(answer.data());
}

}  // namespace

// Each matrix index owns a 6-byte slot, so index 5 starts at byte 30. Keys with an index outside
// the matrix, and the Fn key, leave their slots all zero.
KeyMapTable DefaultFactoryKeyMap() {
    KeyMapTable map{};
    for (const KeyLayoutRow& key : KeyLayoutTable) {
        if (key.matrix_index < 0 || key.matrix_index >= kMatrixSlots || key.usage == kUsageFn) {
            continue;
        }
        std::uint8_t* slot = map.data() + static_cast<std::size_t>(key.matrix_index) * 6;
        slot[0] = 0x10;  // a plain key: no modifier, its own usage
        // Usages 0xE0 to 0xE7 become one bit each: 0xE1 gives 1 << 1, that is 0x02.
        if (key.usage >= 0xE0 && key.usage <= 0xE7) {
            slot[2] = static_cast<std::uint8_t>(1U << (key.usage - 0xE0));  // modifier bit
        } else {
            slot[2] = static_cast<std::uint8_t>(key.usage);
        }
    }
    return map;
}

SettingsTable DefaultFactorySettings() {
    SettingsTable settings{};
    settings[kLengthByte] = kSettingsLengthValue;
    settings[8] = 0x01;  // firmware's own bytes, echoed by the host
    settings[9] = 0x80;
    settings[10] = 6;    // light mode
    settings[11] = 100;  // brightness
    settings[12] = 1;    // 4 - speed 3
    settings[13] = 0;    // direction
    settings[14] = 1;    // multicolour
    settings[15] = 0;    // colour index
    settings[16] = 0x38;
    settings[17] = 0xE3;
    settings[18] = 0xED;
    settings[19] = 0x04;  // polling rate code and other firmware settings
    settings[20] = 0x01;
    settings[22] = 0x0A;
    settings[25] = 0x00;  // game-mode flags
    settings[40] = 0x5A;
    return settings;
}

// FactoryReset copies the factory tables into the working ones, so they must be filled first. Its
// counter bump is then undone so that only later resets are counted.
KeyboardFirmware::KeyboardFirmware(const KeyMapTable& factory_key_map) {
    tables_.factory_key_map = factory_key_map;
    tables_.factory_colour_map.fill(0xFF);
    tables_.factory_settings = DefaultFactorySettings();
    FactoryReset();
    counters_.factory_resets = 0;
}

void KeyboardFirmware::FactoryReset() {
    tables_.key_map = tables_.factory_key_map;
    tables_.colour_map = tables_.factory_colour_map;
    tables_.macro_area.fill(0);
    tables_.settings = tables_.factory_settings;
    tables_.shown_colours.fill(0);
    ++counters_.factory_resets;
}

// Unlike FactoryReset, this keeps every stored table and clears only the sequence flags and the
// shown frame. The staging buffer keeps its bytes, but an end command will not show it until
// another frame piece is accepted.
void KeyboardFirmware::PowerCycle() {
    in_sequence_ = false;
    frame_pieces_seen_ = false;
    tables_.shown_colours.fill(0);
}

// With echoing off, the length and offset bytes stay zero and only the marker and command are set.
Report KeyboardFirmware::Acknowledge(const Report& request) const {
    Report answer{};
    answer[kMarkerByte] = kAckMarker;
    answer[kCommandByte] = request[kCommandByte];
    if (echoes_piece_) {
        answer[kLengthByte] = request[kLengthByte];
        answer[kOffsetLowByte] = request[kOffsetLowByte];
        answer[kOffsetHighByte] = request[kOffsetHighByte];
    }
    return answer;
}

// The refusal carries only the marker and the refused command; Handle returns it without stamping
// a checksum.
Report KeyboardFirmware::Refuse(const Report& request) {
    ++counters_.refused;
    Report answer{};
    answer[kMarkerByte] = kRefusedMarker;
    answer[kCommandByte] = request[kCommandByte];
    return answer;
}

std::optional<Report> KeyboardFirmware::Handle(const Report& request) {
    ++counters_.requests;
    // A report without the request marker counts as refused but gets no answer at all.
    if (request[kMarkerByte] != kRequestMarker) {
        ++counters_.refused;
        return std::nullopt;
    }
    // The length is checked here, before the data span is built, so that span is at most
    // kPieceSize bytes long.
    if (request[kChecksumByte] != ReportChecksum(request.data()) ||
        request[kLengthByte] > kPieceSize) {
        return Refuse(request);
    }
    const Piece piece = PieceOf(request);
    const std::span<const std::uint8_t> data(request.data() + kDataByte, piece.length);
    Report answer = Acknowledge(request);

    // Both lambdas capture the decoded piece and return false when it does not fit, which Handle
    // turns into a refusal. load copies table bytes into the answer's data area.
    auto store = [&](std::span<std::uint8_t> table) {
        if (!Fits(piece, table.size())) {
            return false;
        }
        std::copy(data.begin(), data.end(), table.begin() + static_cast<long>(piece.offset));
        return true;
    };
    auto load = [&](std::span<const std::uint8_t> table) {
        if (!Fits(piece, table.size())) {
            return false;
        }
        std::copy_n(table.begin() + static_cast<long>(piece.offset), piece.length,
                    answer.begin() + kDataByte);
        return true;
    };

    const std::uint8_t command = request[kCommandByte];
    // Data commands outside a begin/end pair are only counted and are then handled as usual.
    if (!in_sequence_ && command != kBegin && command != kEnd && command != kFactoryReset) {
        ++counters_.unbracketed;
    }
    bool accepted = true;
    switch (command) {
        case kBegin:
            in_sequence_ = true;
            frame_pieces_seen_ = false;
            ++counters_.sequences;
            break;
        case kEnd:
            // Only a sequence with at least one accepted frame piece replaces the shown colours.
            if (frame_pieces_seen_) {
                tables_.shown_colours = frame_staging_;
                ++counters_.frames_shown;
            }
            in_sequence_ = false;
            frame_pieces_seen_ = false;
            break;
        case kReadSettings:
            // The whole answer becomes the settings table, so every byte after the command byte
            // comes from the table rather than from the echo.
            answer = tables_.settings;
            answer[kMarkerByte] = kAckMarker;
            answer[kCommandByte] = kReadSettings;
            break;
        case kWriteSettings:
            // Bytes before the length byte are kept; each byte from the length byte to the end of
            // the request overwrites the table at the same position.
            std::copy(request.begin() + kLengthByte, request.end(),
                      tables_.settings.begin() + kLengthByte);
            break;
        case kReadKeyMap:
            accepted = load(tables_.key_map);
            break;
        case kReadFactoryKeyMap:
            accepted = load(tables_.factory_key_map);
            break;
        case kWriteKeyMap:
            accepted = store(tables_.key_map);
            break;
        case kWriteColourMap:
            accepted = store(tables_.colour_map);
            break;
        case kWriteMacroArea:
            accepted = store(tables_.macro_area);
            break;
        case kShowColourFrame:
            accepted = store(frame_staging_);
            // Once any piece of the current sequence is accepted, the flag stays set until an end
            // or begin command clears it.
            frame_pieces_seen_ = frame_pieces_seen_ || accepted;
            break;
        case kFactoryReset:
            FactoryReset();
            break;
        default:
            accepted = false;
            break;
    }
    if (!accepted) {
        return Refuse(request);
    }
    Stamp(answer);
    return answer;
}

}  // namespace keyloom::sim
