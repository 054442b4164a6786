// Capture of what the computer plays through WASAPI in shared mode: loopback on a playback
// endpoint, or plain capture of a capture endpoint (a sound server's monitor, which is how the
// tests reach it under Wine, whose loopback does not work). Frames are asked for as 2-channel
// 32-bit float, converted by the audio engine when its mix format differs.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// The audio headers need <windows.h> before them, and the property keys <mmdeviceapi.h>.
#include <audioclient.h>
#include <mmdeviceapi.h>
// clang-format off
// The property keys are defined here (selectany: once in the program however often).
#include <initguid.h>
#include <functiondiscoverykeys_devpkey.h>
// clang-format on

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/audio_capture.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

// 100-ns units: a half-second buffer rides out a slow analysis thread.
constexpr REFERENCE_TIME kBufferDuration = 5'000'000;
constexpr WORD kChannels = 2;

template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    Interface* Get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    Interface** Receive() {
        Reset();
        return &pointer_;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }
    void Reset() {
        if (pointer_ != nullptr) {
            pointer_->Release();
            pointer_ = nullptr;
        }
    }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    Interface* pointer_ = nullptr;
};

// COM for the calling thread (the analysis thread asks from its own): a multithreaded
// apartment, entered once per thread and left when the thread ends.
bool EnsureCom() {
    thread_local const HRESULT result = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE;
}

std::wstring FriendlyName(IMMDevice* device) {
    ComPtr<IPropertyStore> properties;
    if (FAILED(device->OpenPropertyStore(STGM_READ, properties.Receive()))) {
        return {};
    }
    PROPVARIANT name;
    ::PropVariantInit(&name);
    std::wstring result;
    if (SUCCEEDED(properties->GetValue(PKEY_Device_FriendlyName, &name)) && name.vt == VT_LPWSTR &&
        name.pwszVal != nullptr) {
        result = name.pwszVal;
    }
    ::PropVariantClear(&name);
    return result;
}

// Tells the handler when the default playback device changes. COM reference counting of
// its own; the capture object keeps one reference while registered.
//
// COM interfaces have no virtual destructor by design: objects end through Release, which
// here deletes the final class itself, never through a pointer to the interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DefaultDeviceWatcher final : public IMMNotificationClient {
public:
    void SetHandler(std::function<void()> handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == __uuidof(IUnknown) || id == __uuidof(IMMNotificationClient)) {
            *object = static_cast<IMMNotificationClient*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role,
                                                     LPCWSTR /*id*/) override {
        if (flow == eRender && role == eConsole) {
            std::lock_guard lock(mutex_);
            if (handler_) {
                handler_();
            }
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR /*id*/) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR /*id*/) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR /*id*/, DWORD /*state*/) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR /*id*/,
                                                     const PROPERTYKEY /*key*/) override {
        return S_OK;
    }

private:
    ~DefaultDeviceWatcher() = default;

    std::atomic<ULONG> references_{1};
    std::mutex mutex_;
    std::function<void()> handler_;
};
#pragma GCC diagnostic pop

class WasapiCapture final : public AudioCapture {
public:
    WasapiCapture() : watcher_(new DefaultDeviceWatcher) {}

    ~WasapiCapture() override {
        CloseStream();
        if (watching_ && enumerator_) {
            enumerator_->UnregisterEndpointNotificationCallback(watcher_);
        }
        watcher_->Release();
    }
    WasapiCapture(const WasapiCapture&) = delete;
    WasapiCapture& operator=(const WasapiCapture&) = delete;

    std::optional<AudioEndpoint> DefaultPlaybackEndpoint() override {
        if (!Enumerator()) {
            return std::nullopt;
        }
        ComPtr<IMMDevice> device;
        // E_NOTFOUND: no playback device at all.
        if (FAILED(enumerator_->GetDefaultAudioEndpoint(eRender, eConsole, device.Receive()))) {
            return std::nullopt;
        }
        LPWSTR id = nullptr;
        if (FAILED(device->GetId(&id)) || id == nullptr) {
            return std::nullopt;
        }
        AudioEndpoint endpoint{WideToUtf8(id), FriendlyName(device.Get())};
        ::CoTaskMemFree(id);
        return endpoint;
    }

    bool OpenStream(const AudioEndpoint& endpoint, bool loopback) override {
        CloseStream();
        if (!Enumerator()) {
            return false;
        }
        ComPtr<IMMDevice> device;
        if (FAILED(enumerator_->GetDevice(Utf8ToWide(endpoint.id).c_str(), device.Receive())) ||
            FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                    client_.ReceiveVoid()))) {
            CloseStream();
            return false;
        }
        WAVEFORMATEX* mix = nullptr;
        if (FAILED(client_->GetMixFormat(&mix)) || mix == nullptr) {
            CloseStream();
            return false;
        }
        WAVEFORMATEX wanted{};
        wanted.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
        wanted.nChannels = kChannels;
        wanted.nSamplesPerSec = mix->nSamplesPerSec;
        wanted.wBitsPerSample = 32;
        wanted.nBlockAlign = kChannels * sizeof(float);
        wanted.nAvgBytesPerSec = wanted.nSamplesPerSec * wanted.nBlockAlign;
        ::CoTaskMemFree(mix);

        const DWORD flags = (loopback ? AUDCLNT_STREAMFLAGS_LOOPBACK : 0) |
                            AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                            AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
        if (FAILED(client_->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, kBufferDuration, 0, &wanted,
                                       nullptr)) ||
            FAILED(client_->GetService(__uuidof(IAudioCaptureClient), capture_.ReceiveVoid())) ||
            FAILED(client_->Start())) {
            CloseStream();
            return false;
        }
        return true;
    }

    void CloseStream() override {
        if (held_frames_ != 0 && capture_) {
            capture_->ReleaseBuffer(held_frames_);
        }
        held_frames_ = 0;
        if (client_) {
            client_->Stop();
        }
        capture_.Reset();
        client_.Reset();
    }

    bool IsStreamOpen() const override { return static_cast<bool>(capture_); }

    PacketResult NextPacket(AudioPacket& packet) override {
        if (!capture_ || !EnsureCom()) {
            return PacketResult::kNone;
        }
        UINT32 queued = 0;
        HRESULT result = capture_->GetNextPacketSize(&queued);
        if (FAILED(result)) {
            // AUDCLNT_E_DEVICE_INVALIDATED and the like: the endpoint went away or changed
            // format; the caller opens the stream again.
            return PacketResult::kLost;
        }
        if (queued == 0) {
            return PacketResult::kNone;
        }
        BYTE* data = nullptr;
        UINT32 frames = 0;
        DWORD flags = 0;
        result = capture_->GetBuffer(&data, &frames, &flags, nullptr, nullptr);
        if (result == AUDCLNT_S_BUFFER_EMPTY) {
            return PacketResult::kNone;
        }
        if (FAILED(result)) {
            return PacketResult::kLost;
        }
        held_frames_ = frames;
        const std::size_t values = static_cast<std::size_t>(frames) * kChannels;
        if ((flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0 || data == nullptr) {
            // A silent packet's buffer is not to be read: the frames are zeros.
            silence_.assign(values, 0.0F);
            packet.data = silence_.data();
        } else {
            packet.data = reinterpret_cast<const float*>(data);
        }
        packet.frames = frames;
        packet.values = values;
        return PacketResult::kPacket;
    }

    void ReleasePacket() override {
        if (capture_ && held_frames_ != 0) {
            capture_->ReleaseBuffer(held_frames_);
        }
        held_frames_ = 0;
    }

    void SetDefaultDeviceChangedHandler(std::function<void()> handler) override {
        watcher_->SetHandler(std::move(handler));
        if (!watching_ && Enumerator()) {
            watching_ = SUCCEEDED(enumerator_->RegisterEndpointNotificationCallback(watcher_));
        }
    }

private:
    bool Enumerator() {
        if (!EnsureCom()) {
            return false;
        }
        if (!enumerator_) {
            if (FAILED(::CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                          __uuidof(IMMDeviceEnumerator),
                                          enumerator_.ReceiveVoid()))) {
                return false;
            }
        }
        return true;
    }

    ComPtr<IMMDeviceEnumerator> enumerator_;
    ComPtr<IAudioClient> client_;
    ComPtr<IAudioCaptureClient> capture_;
    UINT32 held_frames_ = 0;
    std::vector<float> silence_;
    DefaultDeviceWatcher* watcher_;
    bool watching_ = false;
};

}  // namespace

std::unique_ptr<AudioCapture> CreateLoopbackCapture() {
    return std::make_unique<WasapiCapture>();
}

}  // namespace keyloom
