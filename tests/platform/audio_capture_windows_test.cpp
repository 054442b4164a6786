// WASAPI capture under Wine against the private sound server scripts/test.sh starts (its
// null sink): the default playback endpoint, and a capture stream on the sink's monitor, the
// path that stands in for loopback where Wine's loopback does not work.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// The audio headers need <windows.h> before them, and the property keys <mmdeviceapi.h>.
#include <mmdeviceapi.h>
// clang-format off
// The property keys are defined here (selectany: once in the program however often).
#include <initguid.h>
#include <functiondiscoverykeys_devpkey.h>
// clang-format on

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/audio_capture.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

// The first active capture endpoint whose name says it is a monitor of a playback device.
std::optional<AudioEndpoint> MonitorEndpoint() {
    IMMDeviceEnumerator* enumerator = nullptr;
    if (FAILED(::CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                  __uuidof(IMMDeviceEnumerator),
                                  reinterpret_cast<void**>(&enumerator)))) {
        return std::nullopt;
    }
    std::optional<AudioEndpoint> found;
    IMMDeviceCollection* devices = nullptr;
    UINT count = 0;
    if (SUCCEEDED(enumerator->EnumAudioEndpoints(eCapture, DEVICE_STATE_ACTIVE, &devices)) &&
        SUCCEEDED(devices->GetCount(&count))) {
        for (UINT i = 0; i < count && !found; ++i) {
            IMMDevice* device = nullptr;
            IPropertyStore* properties = nullptr;
            LPWSTR id = nullptr;
            PROPVARIANT name;
            ::PropVariantInit(&name);
            if (SUCCEEDED(devices->Item(i, &device)) &&
                SUCCEEDED(device->OpenPropertyStore(STGM_READ, &properties)) &&
                SUCCEEDED(properties->GetValue(PKEY_Device_FriendlyName, &name)) &&
                name.vt == VT_LPWSTR &&
                std::wstring(name.pwszVal).find(L"Monitor") != std::wstring::npos &&
                SUCCEEDED(device->GetId(&id))) {
                found = AudioEndpoint{WideToUtf8(id), name.pwszVal};
            }
            ::CoTaskMemFree(id);
            ::PropVariantClear(&name);
            if (properties != nullptr) {
                properties->Release();
            }
            if (device != nullptr) {
                device->Release();
            }
        }
        devices->Release();
    }
    enumerator->Release();
    return found;
}

TEST(WasapiCapture, CapturesTheSoundServersMonitorEndpoint) {
    if (std::getenv("PULSE_SERVER") == nullptr) {  // NOLINT(concurrency-mt-unsafe)
        GTEST_SKIP() << "no private sound server (PULSE_SERVER is not set)";
    }
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    auto capture = CreateLoopbackCapture();
    const std::optional<AudioEndpoint> playback = capture->DefaultPlaybackEndpoint();
    if (!playback) {
        GTEST_SKIP() << "Wine sees no playback device on the sound server";
    }
    EXPECT_FALSE(playback->id.empty());

    const std::optional<AudioEndpoint> monitor = MonitorEndpoint();
    ASSERT_TRUE(monitor.has_value()) << "the null sink's monitor is not offered for capture";
    ASSERT_TRUE(capture->OpenStream(*monitor, false)) << WideToUtf8(monitor->description);
    EXPECT_TRUE(capture->IsStreamOpen());

    std::size_t frames = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (frames == 0 && std::chrono::steady_clock::now() < end) {
        AudioPacket packet;
        const PacketResult result = capture->NextPacket(packet);
        ASSERT_NE(result, PacketResult::kLost);
        if (result == PacketResult::kPacket) {
            EXPECT_EQ(packet.values, packet.frames * 2);
            ASSERT_NE(packet.data, nullptr);
            frames += packet.frames;
            capture->ReleasePacket();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_GT(frames, 0U) << "the monitor delivered nothing within 3 s";

    capture->CloseStream();
    EXPECT_FALSE(capture->IsStreamOpen());
    AudioPacket none;
    EXPECT_EQ(capture->NextPacket(none), PacketResult::kNone);
    EXPECT_FALSE(capture->OpenStream(AudioEndpoint{"no such endpoint", L""}, false));
    ::CoUninitialize();
}

}  // namespace
}  // namespace keyloom
