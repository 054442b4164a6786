/*
 * Simulates the keyboard as three HID interfaces over one shared Core that holds the firmware, the
 * queues, the fault knobs and the counters, all guarded by one mutex. Each SimDevice handle keeps
 * the Core alive and remembers the generation it was opened in. Unplug clears plugged and Replug
 * raises the generation, so handles opened before either fail from then on. A write on the
 * configuration interface runs the firmware at once and queues its answer with a ready time, and
 * reads sleep on the clock until that time; the action interface instead waits on a condition
 * variable in real time. Plug observers are copied under the lock and called after it is released.
 */
#include "sim/virtual_keyboard.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/hotplug_monitor.h"

namespace keyloom::sim {
namespace {

// Answers to this command are exempt from the misplacing knob, since their offset bytes are not an
// echo.
constexpr std::uint8_t kSettingsReadCommand = 0x05;

// A real interface buffers a limited number of input reports and drops the oldest.
constexpr std::size_t kInputQueueLimit = 64;

// The ready time is fixed when the request is written, and length lets the shortening knob cut how
// many bytes a read delivers.
struct PendingAnswer {
    Report report{};
    Clock::TimePoint ready;
    std::size_t length = kReportSize;  // bytes the read delivers
};

// When the queue is full, the oldest item is dropped before the new one is appended, so the newest
// reports always survive.
template <typename T>
void PushBounded(std::deque<T>& queue, T item, std::size_t limit) {
    if (queue.size() >= limit) {
        queue.pop_front();
    }
    queue.push_back(std::move(item));
}

}  // namespace

// Shared through shared_ptr so that open handles can outlive the VirtualKeyboard. options and
// clock are fixed at construction; every other field is read and changed only under mutex.
struct VirtualKeyboard::Core {
    Core(KeyboardOptions opts, Clock& clk)
        : options(std::move(opts)),
          clock(clk),
          firmware(options.factory_key_map.value_or(DefaultFactoryKeyMap())) {
        firmware.SetEchoesPiece(options.echoes_piece);
    }

    // With the default options, generation 2 and interface 2 give "sim:kb0/2/mi_02", so each
    // replug yields new paths.
    std::string PathOf(int interface_number) const {
        return options.path_prefix + options.serial + "/" + std::to_string(generation) + "/mi_0" +
               std::to_string(interface_number);
    }

    // Both checks are needed: an unplug clears plugged, and a replug sets it again but raises
    // generation, so a handle from the earlier generation stays dead.
    bool Alive(std::uint64_t handle_generation) const {
        return plugged && handle_generation == generation;
    }

    // The caller holds the mutex. The capacity is raised to at least 1, so each new report can
    // push out the oldest one.
    void Remember(int interface_number, const std::uint8_t* data, std::size_t length) {
        RecordedReport entry{interface_number, std::vector<std::uint8_t>(data, data + length),
                             clock.Now()};
        PushBounded(record, std::move(entry), std::max<std::size_t>(1, options.record_capacity));
    }

    // One identity per interface number, keyboard through configuration, in the order observers
    // receive them.
    std::vector<std::wstring> Identities() const {
        std::vector<std::wstring> identities;
        for (int mi = kKeyboardInterface; mi <= kConfigInterface; ++mi) {
            identities.push_back(MakeInterfaceIdentity(options.vendor_id, options.product_id, mi));
        }
        return identities;
    }

    const KeyboardOptions options;
    Clock& clock;

    mutable std::mutex mutex;
    std::condition_variable input_arrived;  // MI_01 reports, unplug
    KeyboardFirmware firmware;
    bool plugged = true;
    bool open_fails = false;
    // Starts at 1, and only Replug raises it.
    std::uint64_t generation = 1;
    Clock::Duration latency{0};
    // Fault knobs: each counts down by one per answer, write or read it affects, and stops acting
    // at zero.
    int drop_acks = 0;
    int fail_writes = 0;
    int short_answers = 0;
    std::size_t short_by = 0;
    int misplaced_answers = 0;
    std::deque<PendingAnswer> config_answers;
    std::deque<std::vector<std::uint8_t>> action_reports;
    std::deque<RecordedReport> record;
    TrafficCounters traffic;
    PlugObserver observer;
};

namespace {

class SimDevice final : public HidDevice {
public:
    SimDevice(std::shared_ptr<VirtualKeyboard::Core> core, int interface_number,
              std::uint64_t generation)
        : core_(std::move(core)), interface_(interface_number), generation_(generation) {}

    // config_writes is counted before the liveness check, so failed writes are included. Writes on
    // the other interfaces are only recorded, and the write-failure knob is consulted only on the
    // configuration interface, before recording, so failed writes leave no record entry.
    int Write(const std::uint8_t* data, std::size_t length) override {
        std::lock_guard lock(core_->mutex);
        if (interface_ == kConfigInterface) {
            ++core_->traffic.config_writes;
        }
        if (!core_->Alive(generation_) || length == 0) {
            ++core_->traffic.failed_writes;
            return -1;
        }
        if (interface_ != kConfigInterface) {
            core_->Remember(interface_, data, length);
            return static_cast<int>(length);
        }
        if (core_->fail_writes > 0) {
            --core_->fail_writes;
            ++core_->traffic.failed_writes;
            return -1;
        }
        core_->Remember(interface_, data, length);
        // Byte 0 is the report id; a short write reaches the keyboard padded with zeros.
        Report request{};
        // Byte 0 of data is the report id and is skipped; length 65 fills the whole report, and
        // length 10 fills only its first 9 bytes.
        std::copy_n(data + 1, std::min(length - 1, request.size()), request.begin());
        std::optional<Report> answer = core_->firmware.Handle(request);
        if (answer) {
            if (core_->drop_acks > 0) {
                --core_->drop_acks;
                ++core_->traffic.dropped_acks;
            } else {
                PushBounded(core_->config_answers, Disturb(*answer), kInputQueueLimit);
            }
        }
        // The full length is reported as written even when the firmware refused the request, gave
        // no answer, or its answer was dropped.
        return static_cast<int>(length);
    }

    int ReadTimeout(std::uint8_t* data, std::size_t length, int timeout_ms) override {
        if (interface_ == kConfigInterface) {
            return ReadConfig(data, length, timeout_ms);
        }
        return ReadInput(data, length, timeout_ms);
    }

    // The text is cleared first, so a dead handle leaves it empty when returning false.
    bool GetManufacturerString(std::wstring& text) override {
        std::lock_guard lock(core_->mutex);
        text.clear();
        if (!core_->Alive(generation_)) {
            return false;
        }
        text = core_->options.manufacturer;
        return true;
    }

    bool GetProductString(std::wstring& text) override {
        std::lock_guard lock(core_->mutex);
        text.clear();
        if (!core_->Alive(generation_)) {
            return false;
        }
        text = core_->options.product;
        return true;
    }

private:
    // The answer as the fault knobs let it arrive. Caller holds the core's mutex.
    PendingAnswer Disturb(const Report& answer) {
        // The answer becomes readable latency after the write, on the keyboard's clock.
        PendingAnswer pending{answer, core_->clock.Now() + core_->latency};
        // The settings frame's bytes 4..6 are the keyboard's own, not an echo.
        if (core_->misplaced_answers > 0 && answer[kCommandByte] != kSettingsReadCommand) {
            --core_->misplaced_answers;
            ++core_->traffic.misplaced;
            // The 16-bit offset is moved on by one piece, so an answer for offset 0 names offset
            // kPieceSize; only the low 16 bits are written back.
            const int offset =
                (pending.report[kOffsetLowByte] | (pending.report[kOffsetHighByte] << 8)) +
                static_cast<int>(kPieceSize);
            pending.report[kOffsetLowByte] = static_cast<std::uint8_t>(offset & 0xFF);
            pending.report[kOffsetHighByte] = static_cast<std::uint8_t>(offset >> 8);
        }
        if (core_->short_answers > 0) {
            --core_->short_answers;
            ++core_->traffic.shortened;
            // short_by is clamped to kReportSize - 1, so at least one byte always arrives:
            // short_by 10 leaves kReportSize - 10 bytes, and any short_by of kReportSize or more
            // leaves 1.
            pending.length = kReportSize - std::min(core_->short_by, kReportSize - 1);
        }
        return pending;
    }

    // Copies the smaller of the two lengths and returns that count, so a smaller caller buffer
    // truncates the report silently.
    static int Deliver(const std::uint8_t* report, std::size_t report_length, std::uint8_t* data,
                       std::size_t length) {
        const std::size_t count = std::min(report_length, length);
        std::copy_n(report, count, data);
        return static_cast<int>(count);
    }

    // Answers of the configuration interface become readable at their ready time on the
    // keyboard's clock; waiting for them is a sleep on that clock.
    int ReadConfig(std::uint8_t* data, std::size_t length, int timeout_ms) {
        // A negative timeout is treated as zero, which makes the read a poll.
        const Clock::Duration timeout = std::chrono::milliseconds(std::max(timeout_ms, 0));
        std::unique_lock lock(core_->mutex);
        ++core_->traffic.config_reads;
        if (!core_->Alive(generation_)) {
            return -1;
        }
        const Clock::TimePoint now = core_->clock.Now();
        Clock::Duration wait = timeout;
        // If the front answer becomes ready within the timeout, only the time until it is ready is
        // slept. With now at 0, ready at 30 ms and a 100 ms timeout, the wait is 30 ms; stale
        // reports, which are ready at the clock's epoch, give a wait of zero.
        if (!core_->config_answers.empty()) {
            const Clock::TimePoint ready = core_->config_answers.front().ready;
            if (ready <= now + timeout) {
                wait = std::max(ready - now, Clock::Duration::zero());
            }
        }
        if (wait > Clock::Duration::zero()) {
            // The lock is released during the sleep so that writes and unplugs can proceed.
            // Liveness must be checked again afterwards, because an unplug during the sleep clears
            // the queue.
            lock.unlock();
            core_->clock.SleepFor(wait);
            lock.lock();
            if (!core_->Alive(generation_)) {
                return -1;
            }
        }
        // Answers leave strictly in order, so one that is not yet ready holds back every answer
        // behind it; 0 means the read timed out.
        if (core_->config_answers.empty() ||
            core_->config_answers.front().ready > core_->clock.Now()) {
            return 0;
        }
        const PendingAnswer answer = core_->config_answers.front();
        core_->config_answers.pop_front();
        return Deliver(answer.report.data(), answer.length, data, length);
    }

    // MI_00 and MI_01 wait in real time: only the action listener's thread reads them.
    int ReadInput(std::uint8_t* data, std::size_t length, int timeout_ms) {
        // The keyboard interface never has reports, so reads on it just wait out the timeout, or
        // return -1 if the handle dies meanwhile.
        std::unique_lock lock(core_->mutex);
        const bool woke = core_->input_arrived.wait_for(
            lock, std::chrono::milliseconds(std::max(timeout_ms, 0)), [&] {
                return !core_->Alive(generation_) ||
                       (interface_ == kActionInterface && !core_->action_reports.empty());
            });
        if (!core_->Alive(generation_)) {
            return -1;
        }
        // Here woke is false only on timeout, since a dead handle has already returned -1.
        if (!woke || interface_ != kActionInterface) {
            return 0;
        }
        // The front report is moved out before it is popped, so the copy into the caller's buffer
        // no longer depends on the queue.
        const std::vector<std::uint8_t> report = std::move(core_->action_reports.front());
        core_->action_reports.pop_front();
        ++core_->traffic.action_reports;
        return Deliver(report.data(), report.size(), data, length);
    }

    std::shared_ptr<VirtualKeyboard::Core> core_;
    int interface_;
    std::uint64_t generation_;
};

}  // namespace

VirtualKeyboard::VirtualKeyboard(KeyboardOptions options, Clock& clock)
    : core_(std::make_shared<Core>(std::move(options), clock)) {}

VirtualKeyboard::~VirtualKeyboard() {
    // Handles may outlive the keyboard object; they must see it as gone.
    std::lock_guard lock(core_->mutex);
    // Clearing plugged makes every Alive check fail for handles that still hold the Core. Clearing
    // the observer stops later notifications, and notify_all wakes any blocked input read so it
    // can return -1.
    core_->plugged = false;
    core_->observer = nullptr;
    core_->input_arrived.notify_all();
}

std::vector<HidDeviceInfo> VirtualKeyboard::Interfaces() const {
    std::lock_guard lock(core_->mutex);
    std::vector<HidDeviceInfo> interfaces;
    if (!core_->plugged) {
        return interfaces;
    }
    struct Usage {
        std::uint16_t page;
        std::uint16_t usage;
    };
    // This table is indexed by interface number, so its order must stay keyboard, action,
    // configuration.
    constexpr Usage kUsages[] = {{0x0001, 0x0006}, {0xFF00, 0x0000}, {0xFF01, 0x0001}};
    for (int mi = kKeyboardInterface; mi <= kConfigInterface; ++mi) {
        HidDeviceInfo info;
        info.path = core_->PathOf(mi);
        info.vendor_id = core_->options.vendor_id;
        info.product_id = core_->options.product_id;
        info.release_number = core_->options.release_number;
        info.product = core_->options.product;
        info.usage_page = kUsages[mi].page;
        info.usage = kUsages[mi].usage;
        info.interface_number = mi;
        info.interface_identity =
            MakeInterfaceIdentity(core_->options.vendor_id, core_->options.product_id, mi);
        interfaces.push_back(std::move(info));
    }
    return interfaces;
}

// Only paths of the current generation match, so a path listed before a replug opens nothing, and
// while open_fails is set every open fails.
std::unique_ptr<HidDevice> VirtualKeyboard::Open(const std::string& path) {
    std::lock_guard lock(core_->mutex);
    if (!core_->plugged || core_->open_fails) {
        return nullptr;
    }
    for (int mi = kKeyboardInterface; mi <= kConfigInterface; ++mi) {
        if (core_->PathOf(mi) == path) {
            return std::make_unique<SimDevice>(core_, mi, core_->generation);
        }
    }
    return nullptr;
}

// Does nothing when already unplugged. Queued answers and action reports are discarded and the
// firmware forgets its sequence. The generation is left unchanged here and is raised only on
// Replug.
void VirtualKeyboard::Unplug() {
    PlugObserver observer;
    std::vector<std::wstring> identities;
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->plugged) {
            return;
        }
        core_->plugged = false;
        core_->config_answers.clear();
        core_->action_reports.clear();
        core_->firmware.PowerCycle();
        core_->input_arrived.notify_all();
        observer = core_->observer;
        identities = core_->Identities();
    }
    // The observer runs outside the lock, so it may call back into this keyboard without
    // deadlocking.
    if (observer) {
        for (const std::wstring& identity : identities) {
            observer(false, identity);
        }
    }
}

void VirtualKeyboard::Replug() {
    PlugObserver observer;
    std::vector<std::wstring> identities;
    {
        std::lock_guard lock(core_->mutex);
        if (core_->plugged) {
            return;
        }
        core_->plugged = true;
        // Raising the generation changes every path and keeps handles from before the unplug dead.
        ++core_->generation;
        observer = core_->observer;
        identities = core_->Identities();
    }
    if (observer) {
        for (const std::wstring& identity : identities) {
            observer(true, identity);
        }
    }
}

bool VirtualKeyboard::IsPlugged() const {
    std::lock_guard lock(core_->mutex);
    return core_->plugged;
}

void VirtualKeyboard::SetPlugObserver(PlugObserver observer) {
    std::lock_guard lock(core_->mutex);
    core_->observer = std::move(observer);
}

void VirtualKeyboard::PressActionKey(std::uint8_t kind, std::uint8_t action_id) {
    // A three-byte input report whose first byte is 0x02, followed by the kind and the action id.
    QueueActionReport({0x02, kind, action_id});
}

void VirtualKeyboard::QueueActionReport(std::vector<std::uint8_t> report) {
    std::lock_guard lock(core_->mutex);
    // Reports sent while unplugged are dropped. Otherwise at most 64 wait, and the oldest is
    // dropped first when the queue is full.
    if (!core_->plugged) {
        return;
    }
    PushBounded(core_->action_reports, std::move(report), kInputQueueLimit);
    core_->input_arrived.notify_all();
}

void VirtualKeyboard::SetAnswerLatency(Clock::Duration latency) {
    std::lock_guard lock(core_->mutex);
    // A negative latency is clamped to zero.
    core_->latency = std::max(latency, Clock::Duration::zero());
}

void VirtualKeyboard::DropAcknowledgements(int count) {
    std::lock_guard lock(core_->mutex);
    // Each fault knob call replaces the remaining count rather than adding to it, and a negative
    // count clears the knob.
    core_->drop_acks = std::max(count, 0);
}

void VirtualKeyboard::FailWrites(int count) {
    std::lock_guard lock(core_->mutex);
    core_->fail_writes = std::max(count, 0);
}

// Stale answers are ready at the clock's epoch, so reads deliver them at once, ahead of any later
// answer. They bypass the drop, shorten and misplace knobs, and a count of zero or less queues
// nothing.
void VirtualKeyboard::QueueStaleReports(int count) {
    std::lock_guard lock(core_->mutex);
    for (int i = 0; i < count; ++i) {
        // An acknowledged key map piece whose data no current request asked for.
        PendingAnswer stale;
        stale.report[kMarkerByte] = kAckMarker;
        stale.report[kCommandByte] = 0x07;
        stale.report[kLengthByte] = static_cast<std::uint8_t>(kPieceSize);
        std::fill(stale.report.begin() + kDataByte, stale.report.end(), 0xEE);
        stale.report[kChecksumByte] = ReportChecksum(stale.report.data());
        stale.ready = Clock::TimePoint{};
        PushBounded(core_->config_answers, stale, kInputQueueLimit);
    }
}

void VirtualKeyboard::ShortenAnswers(int count, std::size_t missing_bytes) {
    std::lock_guard lock(core_->mutex);
    core_->short_answers = std::max(count, 0);
    // The missing byte count is stored as given and is clamped only when an answer is shortened.
    core_->short_by = missing_bytes;
}

void VirtualKeyboard::MisplaceAnswers(int count) {
    std::lock_guard lock(core_->mutex);
    core_->misplaced_answers = std::max(count, 0);
}

void VirtualKeyboard::SetEchoesPiece(bool echoes) {
    std::lock_guard lock(core_->mutex);
    core_->firmware.SetEchoesPiece(echoes);
}

void VirtualKeyboard::SetOpenFails(bool fails) {
    std::lock_guard lock(core_->mutex);
    core_->open_fails = fails;
}

// These inspection methods return copies taken under the lock, so the caller never reads state
// that another thread is changing.
FirmwareTables VirtualKeyboard::Tables() const {
    std::lock_guard lock(core_->mutex);
    return core_->firmware.Tables();
}

FirmwareCounters VirtualKeyboard::FirmwareCounts() const {
    std::lock_guard lock(core_->mutex);
    return core_->firmware.Counters();
}

TrafficCounters VirtualKeyboard::Traffic() const {
    std::lock_guard lock(core_->mutex);
    return core_->traffic;
}

std::vector<RecordedReport> VirtualKeyboard::Record() const {
    std::lock_guard lock(core_->mutex);
    return {core_->record.begin(), core_->record.end()};
}

// Entries shorter than two bytes carry no report byte and are skipped. The rest have their report
// id removed and are zero-padded to a full report, just as Write builds requests.
std::vector<Report> VirtualKeyboard::ConfigRequests() const {
    std::lock_guard lock(core_->mutex);
    std::vector<Report> requests;
    for (const RecordedReport& entry : core_->record) {
        if (entry.interface_number != kConfigInterface || entry.bytes.size() < 2) {
            continue;
        }
        Report report{};
        std::copy_n(entry.bytes.begin() + 1, std::min(entry.bytes.size() - 1, report.size()),
                    report.begin());
        requests.push_back(report);
    }
    return requests;
}

void VirtualKeyboard::ClearRecord() {
    std::lock_guard lock(core_->mutex);
    core_->record.clear();
}

bool VirtualKeyboard::InSequence() const {
    std::lock_guard lock(core_->mutex);
    return core_->firmware.InSequence();
}

// Returned without taking the lock, because options never changes after construction.
const KeyboardOptions& VirtualKeyboard::Options() const {
    return core_->options;
}

}  // namespace keyloom::sim
