#include "device/device_manager.h"

#include <algorithm>
#include <array>
#include <optional>

#include "device/hidapi_library.h"

namespace keyloom {

// What an answer must look like to stand for the request in flight.
struct AnswerExpectation {
    std::size_t min_length = 1;
    std::optional<std::uint8_t> command;
    // Report bytes 4..6 (length, offset) the answer must echo.
    std::optional<std::array<std::uint8_t, 3>> piece;
};

namespace {

// Pauses and time-outs of the protocol, in milliseconds.
constexpr int kCommandPause = 10;
constexpr int kLadderShortPause = 2;
constexpr int kLadderLongPause = 5;
constexpr int kCommandReadTimeout = 100;
constexpr int kDrainReadTimeout = 50;
constexpr int kDrainPause = 10;
// Old answers a read may drain before its request. A keyboard that keeps sending more is
// flooding the interface: the exchange fails instead of holding the device lock for ever.
constexpr int kMaxDrainedReports = 64;
// The longest the ladder waits for a request's answer after its first write; the answers
// owed to repeated writes are never waited for longer than this each.
constexpr int kLadderSpan = kLadderShortPause + kCommandReadTimeout + kLadderShortPause +
                            kCommandReadTimeout + 2 * (2 * kLadderLongPause + kCommandReadTimeout);
constexpr int kStreamPause = 2;
constexpr int kStreamReadTimeout = 10;

std::mutex g_process_mutex;
std::shared_ptr<HidLibrary> g_process_library;
bool g_process_manager_created = false;

// The response as reads deliver it: positions a shorter read did not reach keep what an
// earlier read left; `valid` says how far any read reached.
struct ResponseBuffer {
    Report bytes{};
    std::size_t valid = 0;
    int received = 0;  // reads that delivered anything, taken or not

    // True when this read delivered an acknowledgement that answers the request. An answer
    // that is too short, names another command or another piece is counted as received but
    // neither taken nor copied: its missing bytes would otherwise read as the request's zeros.
    bool Read(HidDevice& device, int timeout_ms, const AnswerExpectation& expected) {
        Report incoming{};
        const int count = device.ReadTimeout(incoming.data(), incoming.size(), timeout_ms);
        if (count <= 0) {
            return false;
        }
        ++received;
        const auto length = std::min(static_cast<std::size_t>(count), incoming.size());
        if (length < expected.min_length) {
            return false;
        }
        if (incoming[kMarkerByte] == kAckMarker) {
            if (expected.command && incoming[kCommandByte] != *expected.command) {
                return false;
            }
            if (expected.piece && !std::equal(expected.piece->begin(), expected.piece->end(),
                                              incoming.begin() + kLengthByte)) {
                return false;
            }
        }
        std::copy_n(incoming.begin(), length, bytes.begin());
        valid = std::max(valid, length);
        return incoming[kMarkerByte] == kAckMarker;
    }

    void CopyTo(Frame& frame) const { std::copy_n(bytes.begin(), valid, frame.begin()); }
};

bool WriteSucceeded(int result) {
    return result > 0;
}

}  // namespace

CDeviceManager::CDeviceManager(HidLibrary& library, Clock& clock)
    : library_(library), clock_(clock) {}

CDeviceManager::~CDeviceManager() {
    CloseAll();
}

HidLibrary& CDeviceManager::ProcessLibrary() {
    std::lock_guard lock(g_process_mutex);
    if (!g_process_library) {
        g_process_library = CreateHidapiLibrary();
    }
    return *g_process_library;
}

bool CDeviceManager::UseProcessLibrary(std::shared_ptr<HidLibrary> library) {
    std::lock_guard lock(g_process_mutex);
    if (g_process_manager_created || g_process_library || !library) {
        return false;
    }
    g_process_library = std::move(library);
    return true;
}

namespace {

HidLibrary& LibraryForProcessManager() {
    HidLibrary& library = CDeviceManager::ProcessLibrary();
    std::lock_guard lock(g_process_mutex);
    g_process_manager_created = true;
    return library;
}

}  // namespace

CDeviceManager& CDeviceManager::GetInstance() {
    static CDeviceManager manager(LibraryForProcessManager());
    return manager;
}

void CDeviceManager::AddFilter(int vendor_id, int product_id, const std::wstring& product_name,
                               const std::wstring& pattern) {
    std::lock_guard lock(filters_mutex_);
    filters_.push_back(DeviceFilter{vendor_id, product_id, product_name, pattern});
}

bool CDeviceManager::IsWanted(int vendor_id, int product_id,
                              const std::wstring& product_name) const {
    std::lock_guard lock(filters_mutex_);
    return std::any_of(filters_.begin(), filters_.end(), [&](const DeviceFilter& filter) {
        return filter.vendor_id == vendor_id && filter.product_id == product_id &&
               (filter.product_name.empty() || filter.product_name == product_name);
    });
}

std::wstring CDeviceManager::PatternFor(int vendor_id, int product_id) const {
    std::lock_guard lock(filters_mutex_);
    for (const DeviceFilter& filter : filters_) {
        if (filter.vendor_id == vendor_id && filter.product_id == product_id) {
            return filter.pattern;
        }
    }
    return {};
}

void CDeviceManager::Scan() {
    std::lock_guard lock(mutex_);
    ScanLocked();
}

void CDeviceManager::ScanLocked() {
    for (const HidDeviceInfo& info : library_.Enumerate(0, 0)) {
        if (!IsWanted(info.vendor_id, info.product_id, info.product)) {
            continue;
        }
        const std::wstring pattern = PatternFor(info.vendor_id, info.product_id);
        if (pattern.empty() || info.interface_identity.find(pattern) == std::wstring::npos) {
            continue;
        }
        // The entry's path field holds 1024 bytes: a longer path is skipped, not cut short,
        // since a truncated path would name another device or none.
        if (info.path.size() > DeviceEntry::kMaxPathBytes) {
            continue;
        }
        std::unique_ptr<HidDevice> handle = library_.OpenPath(info.path);
        if (!handle) {
            continue;
        }
        auto entry = std::make_unique<DeviceEntry>();
        entry->index = static_cast<int>(entries_.size());
        entry->vendor_id = info.vendor_id;
        entry->product_id = info.product_id;
        entry->path = info.path;
        if (!handle->GetManufacturerString(entry->manufacturer)) {
            entry->manufacturer.clear();
        }
        if (!handle->GetProductString(entry->product)) {
            entry->product.clear();
        }
        entry->release_number = info.release_number;
        entry->handle = std::move(handle);
        if (entries_.empty()) {
            first_release_ = info.release_number;
        }
        entries_.push_back(std::move(entry));
        break;
    }
}

void CDeviceManager::CloseAll() {
    std::lock_guard lock(mutex_);
    CloseAllLocked();
}

void CDeviceManager::CloseAllLocked() {
    // Entries are closed even when not enabled: a Scan without a following enable must not
    // leave a handle behind for the next scan to duplicate.
    enabled_ = false;
    entries_.clear();
    first_release_ = 0;
}

void CDeviceManager::Rescan() {
    std::lock_guard lock(mutex_);
    CloseAllLocked();
    ScanLocked();
    enabled_ = true;
}

void CDeviceManager::SetEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

bool CDeviceManager::IsEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

int CDeviceManager::EntryCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(entries_.size());
}

std::optional<DeviceEntryInfo> CDeviceManager::GetEntryInfo(int keyboard_index) const {
    std::lock_guard lock(mutex_);
    if (keyboard_index < 0 || keyboard_index >= static_cast<int>(entries_.size())) {
        return std::nullopt;
    }
    const DeviceEntry& entry = *entries_[static_cast<std::size_t>(keyboard_index)];
    return DeviceEntryInfo{entry.index,        entry.vendor_id, entry.product_id,    entry.path,
                           entry.manufacturer, entry.product,   entry.release_number};
}

int CDeviceManager::FirmwareRelease() const {
    return first_release_;
}

HidDevice* CDeviceManager::DeviceAt(int keyboard_index) const {
    if (!enabled_ || keyboard_index < 0 || keyboard_index >= static_cast<int>(entries_.size())) {
        return nullptr;
    }
    const auto& entry = entries_[static_cast<std::size_t>(keyboard_index)];
    return entry ? entry->handle.get() : nullptr;
}

void CDeviceManager::Pause(int milliseconds) {
    clock_.SleepFor(std::chrono::milliseconds(milliseconds));
}

bool CDeviceManager::CommandLadder(HidDevice& device, Frame& frame, std::size_t write_length,
                                   const AnswerExpectation& expected) {
    if (!WriteSucceeded(device.Write(frame.data(), write_length))) {
        Pause(kCommandPause);
        if (!WriteSucceeded(device.Write(frame.data(), write_length))) {
            return false;
        }
    }
    int writes = 1;
    const Clock::TimePoint first_write = clock_.Now();
    Clock::TimePoint last_write = first_write;
    ResponseBuffer response;
    auto read = [&] { return response.Read(device, kCommandReadTimeout, expected); };
    Pause(kLadderShortPause);
    bool acknowledged = read();
    if (!acknowledged) {
        Pause(kLadderShortPause);
        acknowledged = read();
    }
    // Two more tries, each writing the request again; these writes are not checked, the
    // read after them tells.
    for (int retry = 0; retry < 2 && !acknowledged; ++retry) {
        Pause(kLadderLongPause);
        if (WriteSucceeded(device.Write(frame.data(), write_length))) {
            ++writes;
            last_write = clock_.Now();
        }
        Pause(kLadderLongPause);
        acknowledged = read();
    }
    if (acknowledged && writes > response.received) {
        DrainOwedAnswers(device, writes - response.received, last_write - first_write);
    }
    response.CopyTo(frame);
    return frame[kMarkerByte] == kAckMarker;
}

void CDeviceManager::DrainOwedAnswers(HidDevice& device, int owed, Clock::Duration write_span) {
    // A keyboard answers every copy of a repeated request, each as long after its write as
    // the first answer came after the first write: the answers still owed belong to this
    // exchange, not to the next one. A lost answer costs at most this wait.
    const Clock::TimePoint deadline =
        clock_.Now() + write_span + std::chrono::milliseconds(kCommandReadTimeout);
    for (; owed > 0; --owed) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - clock_.Now()).count();
        Report late{};
        if (left <= 0 ||
            device.ReadTimeout(late.data(), late.size(),
                               static_cast<int>(std::min<long long>(left, kLadderSpan))) <= 0) {
            return;
        }
    }
}

bool CDeviceManager::SendCommand(Frame& frame, int keyboard_index) {
    std::lock_guard lock(mutex_);
    HidDevice* device = DeviceAt(keyboard_index);
    if (device == nullptr) {
        return false;
    }
    Pause(kCommandPause);
    frame[1 + kChecksumByte] = FrameChecksum(frame, 63);
    return CommandLadder(*device, frame, kFrameSize, AnswerExpectation{});
}

bool CDeviceManager::ReadCommand(Frame& frame, int keyboard_index, const ReadAnswerCheck& check) {
    std::lock_guard lock(mutex_);
    HidDevice* device = DeviceAt(keyboard_index);
    if (device == nullptr) {
        return false;
    }
    Pause(kCommandPause);
    // The 64-byte write drops report byte 63, which the keyboard then receives as 0.
    frame[1 + kChecksumByte] = FrameChecksum(frame, 62);
    Report stale{};
    int drained = 0;
    while (device->ReadTimeout(stale.data(), stale.size(), kDrainReadTimeout) > 0) {
        if (++drained > kMaxDrainedReports) {
            return false;
        }
        Pause(kDrainPause);
    }
    // The answer's data is used: an answer to another request (one that came later than the
    // drain waited, when the keyboard is slow) must not stand in for it, nor may an answer
    // that stops before the data it was asked for.
    AnswerExpectation expected;
    expected.command = frame[1 + kCommandByte];
    expected.min_length =
        check.min_length != 0
            ? check.min_length
            : kDataByte + std::min<std::size_t>(frame[1 + kLengthByte], kPieceSize);
    if (check.piece_echoed) {
        expected.piece = std::array<std::uint8_t, 3>{
            frame[1 + kLengthByte], frame[1 + kOffsetLowByte], frame[1 + kOffsetHighByte]};
    }
    return CommandLadder(*device, frame, kReportSize, expected);
}

bool CDeviceManager::SendStream(Frame& frame, int keyboard_index) {
    std::lock_guard lock(mutex_);
    HidDevice* device = DeviceAt(keyboard_index);
    if (device == nullptr) {
        return false;
    }
    Pause(kStreamPause);
    frame[1 + kChecksumByte] = FrameChecksum(frame, 63);
    if (!WriteSucceeded(device->Write(frame.data(), kFrameSize))) {
        Pause(kStreamPause);
        if (!WriteSucceeded(device->Write(frame.data(), kFrameSize))) {
            return false;
        }
    }
    Pause(kStreamPause);
    ResponseBuffer response;
    (void)response.Read(*device, kStreamReadTimeout, AnswerExpectation{});
    response.CopyTo(frame);
    return frame[kMarkerByte] == kAckMarker;
}

}  // namespace keyloom
