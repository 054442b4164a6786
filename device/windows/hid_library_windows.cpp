// The HID backend of Windows, straight over SetupAPI and hid.dll (hidapi's own Windows code
// needs configuration-manager calls Wine lacks).

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// The HID and SetupAPI headers need <windows.h> before them; mingw's HID headers declare C
// functions without saying so.
extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "device/hidapi_library.h"
#include "platform/hotplug_monitor.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

// A write the keyboard does not take within this time is given up: an interface that stops
// answering must not hold the worker for ever.
constexpr DWORD kWriteTimeoutMs = 1000;
// The input reports kept by the driver between reads (its default of 32 can drop the tail
// of a long read-out when the worker is busy).
constexpr ULONG kInputBuffers = 64;

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }

private:
    void Close() {
        if (Valid()) {
            ::CloseHandle(handle_);
        }
        handle_ = INVALID_HANDLE_VALUE;
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

struct Capabilities {
    USHORT usage_page = 0;
    USHORT usage = 0;
    USHORT input_report_bytes = 0;
    USHORT output_report_bytes = 0;
};

std::optional<Capabilities> ReadCapabilities(HANDLE device) {
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!::HidD_GetPreparsedData(device, &preparsed)) {
        return std::nullopt;
    }
    HIDP_CAPS caps{};
    const NTSTATUS status = ::HidP_GetCaps(preparsed, &caps);
    ::HidD_FreePreparsedData(preparsed);
    if (status != HIDP_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return Capabilities{caps.UsagePage, caps.Usage, caps.InputReportByteLength,
                        caps.OutputReportByteLength};
}

using StringGetter = BOOLEAN(__stdcall*)(HANDLE, PVOID, ULONG);

// USB strings hold at most 126 characters; the buffer leaves room for the terminator.
bool ReadString(HANDLE device, StringGetter getter, std::wstring& text) {
    text.clear();
    std::array<wchar_t, 256> buffer{};
    if (!getter(device, buffer.data(), static_cast<ULONG>(buffer.size() * sizeof(wchar_t)))) {
        return false;
    }
    buffer.back() = L'\0';
    text = buffer.data();
    return true;
}

Handle OpenInterface(const std::wstring& path, DWORD access, DWORD flags) {
    // Shared both ways: the system's own keyboard driver holds the other interfaces open.
    return Handle(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, flags, nullptr));
}

class WindowsHidDevice final : public HidDevice {
public:
    WindowsHidDevice(Handle device, Capabilities caps, Handle read_event, Handle write_event)
        : device_(std::move(device)),
          caps_(caps),
          read_event_(std::move(read_event)),
          write_event_(std::move(write_event)),
          read_buffer_(std::max<std::size_t>(caps.input_report_bytes, 1)) {}

    ~WindowsHidDevice() override {
        if (read_pending_) {
            // The driver writes into read_buffer_ until the read is cancelled and done.
            ::CancelIo(device_.Get());
            DWORD ignored = 0;
            ::GetOverlappedResult(device_.Get(), &read_overlapped_, &ignored, TRUE);
        }
    }
    WindowsHidDevice(const WindowsHidDevice&) = delete;
    WindowsHidDevice& operator=(const WindowsHidDevice&) = delete;

    int Write(const std::uint8_t* data, std::size_t length) override {
        if (length == 0) {
            return -1;
        }
        // hid.dll takes only whole output reports: a shorter buffer is padded with zeros.
        std::vector<std::uint8_t> report(std::max<std::size_t>(length, caps_.output_report_bytes));
        std::copy_n(data, length, report.begin());

        OVERLAPPED overlapped{};
        overlapped.hEvent = write_event_.Get();
        if (!::ResetEvent(overlapped.hEvent)) {
            return -1;
        }
        DWORD written = 0;
        if (!::WriteFile(device_.Get(), report.data(), static_cast<DWORD>(report.size()), nullptr,
                         &overlapped)) {
            if (::GetLastError() != ERROR_IO_PENDING) {
                return -1;
            }
            const DWORD waited = ::WaitForSingleObject(overlapped.hEvent, kWriteTimeoutMs);
            if (waited != WAIT_OBJECT_0) {
                // The buffer must outlive the write: cancel it and wait for it to end.
                ::CancelIo(device_.Get());
                ::GetOverlappedResult(device_.Get(), &overlapped, &written, TRUE);
                return -1;
            }
        }
        if (!::GetOverlappedResult(device_.Get(), &overlapped, &written, FALSE)) {
            return -1;
        }
        return written < report.size() ? -1 : static_cast<int>(length);
    }

    int ReadTimeout(std::uint8_t* data, std::size_t length, int timeout_ms) override {
        // A read that timed out stays pending, so a report arriving after the caller gave up
        // waiting is kept for the next call rather than lost.
        if (!read_pending_) {
            std::fill(read_buffer_.begin(), read_buffer_.end(), std::uint8_t{0});
            read_overlapped_ = OVERLAPPED{};
            read_overlapped_.hEvent = read_event_.Get();
            if (!::ResetEvent(read_event_.Get())) {
                return -1;
            }
            if (!::ReadFile(device_.Get(), read_buffer_.data(),
                            static_cast<DWORD>(read_buffer_.size()), nullptr, &read_overlapped_) &&
                ::GetLastError() != ERROR_IO_PENDING) {
                return -1;  // the device is gone
            }
            read_pending_ = true;
        }
        const DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
        const DWORD waited = ::WaitForSingleObject(read_event_.Get(), wait);
        if (waited == WAIT_TIMEOUT) {
            return 0;
        }
        if (waited != WAIT_OBJECT_0) {
            return -1;
        }
        DWORD received = 0;
        const BOOL done = ::GetOverlappedResult(device_.Get(), &read_overlapped_, &received, FALSE);
        read_pending_ = false;
        if (!done) {
            return -1;
        }
        // Windows puts the report id first even when the interface has none (then 0): it is
        // removed, as hidraw never gives it.
        const std::uint8_t* report = read_buffer_.data();
        std::size_t size = std::min<std::size_t>(received, read_buffer_.size());
        if (size > 0 && report[0] == 0) {
            ++report;
            --size;
        }
        const std::size_t copied = std::min(size, length);
        std::copy_n(report, copied, data);
        return static_cast<int>(copied);
    }

    bool GetManufacturerString(std::wstring& text) override {
        return ReadString(device_.Get(), &::HidD_GetManufacturerString, text);
    }

    bool GetProductString(std::wstring& text) override {
        return ReadString(device_.Get(), &::HidD_GetProductString, text);
    }

private:
    Handle device_;
    Capabilities caps_;
    Handle read_event_;
    Handle write_event_;
    std::vector<std::uint8_t> read_buffer_;
    OVERLAPPED read_overlapped_{};
    bool read_pending_ = false;
};

// The device interface paths of every present HID interface.
std::vector<std::wstring> PresentInterfacePaths() {
    std::vector<std::wstring> paths;
    GUID hid_class{};
    ::HidD_GetHidGuid(&hid_class);
    const HDEVINFO set =
        ::SetupDiGetClassDevsW(&hid_class, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) {
        return paths;
    }
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA interface_data{};
        interface_data.cbSize = sizeof(interface_data);
        if (!::SetupDiEnumDeviceInterfaces(set, nullptr, &hid_class, index, &interface_data)) {
            break;  // ERROR_NO_MORE_ITEMS, or the list cannot be read further
        }
        DWORD required = 0;
        ::SetupDiGetDeviceInterfaceDetailW(set, &interface_data, nullptr, 0, &required, nullptr);
        if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
            continue;
        }
        // The detail is a header followed by the path; kept in DWORD-aligned storage.
        std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD));
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!::SetupDiGetDeviceInterfaceDetailW(set, &interface_data, detail, required, nullptr,
                                                nullptr)) {
            continue;
        }
        paths.emplace_back(detail->DevicePath);
    }
    ::SetupDiDestroyDeviceInfoList(set);
    return paths;
}

class WindowsHidLibrary final : public HidLibrary {
public:
    std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendor_id,
                                         std::uint16_t product_id) override {
        std::vector<HidDeviceInfo> result;
        for (const std::wstring& path : PresentInterfacePaths()) {
            // Access 0: attributes and capabilities need no read or write right, so
            // interfaces the system holds exclusively (keyboards, mice) are listed too.
            const Handle device = OpenInterface(path, 0, 0);
            if (!device.Valid()) {
                continue;  // gone since the list was made, or not ours to look at
            }
            HIDD_ATTRIBUTES attributes{};
            attributes.Size = sizeof(attributes);
            if (!::HidD_GetAttributes(device.Get(), &attributes)) {
                continue;
            }
            if ((vendor_id != 0 && attributes.VendorID != vendor_id) ||
                (product_id != 0 && attributes.ProductID != product_id)) {
                continue;
            }
            HidDeviceInfo info;
            info.path = WideToUtf8(path);
            info.vendor_id = attributes.VendorID;
            info.product_id = attributes.ProductID;
            info.release_number = attributes.VersionNumber;
            if (const std::optional<Capabilities> caps = ReadCapabilities(device.Get())) {
                info.usage_page = caps->usage_page;
                info.usage = caps->usage;
            }
            ReadString(device.Get(), &::HidD_GetProductString, info.product);
            info.interface_number = InterfaceNumberFromPath(path);
            info.interface_identity = InterfaceIdentityFromPath(path);
            result.push_back(std::move(info));
        }
        return result;
    }

    std::unique_ptr<HidDevice> OpenPath(const std::string& path) override {
        if (path.empty()) {
            return nullptr;
        }
        Handle device =
            OpenInterface(Utf8ToWide(path), GENERIC_READ | GENERIC_WRITE, FILE_FLAG_OVERLAPPED);
        if (!device.Valid()) {
            return nullptr;
        }
        const std::optional<Capabilities> caps = ReadCapabilities(device.Get());
        if (!caps) {
            return nullptr;  // not a HID interface
        }
        if (!::HidD_SetNumInputBuffers(device.Get(), kInputBuffers)) {
            return nullptr;
        }
        Handle read_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        Handle write_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!read_event.Valid() || !write_event.Valid()) {
            return nullptr;
        }
        return std::make_unique<WindowsHidDevice>(std::move(device), *caps, std::move(read_event),
                                                  std::move(write_event));
    }
};

}  // namespace

std::unique_ptr<HidLibrary> CreateHidapiLibrary() {
    return std::make_unique<WindowsHidLibrary>();
}

}  // namespace keyloom
