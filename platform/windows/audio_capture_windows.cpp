#include "platform/audio_capture.h"

namespace keyloom {
namespace {

// Loopback capture is not wired up on Windows yet: no playback endpoint is offered, so the
// visualiser reports that it has no sound to follow, as it does without a sound server.
class UnavailableLoopbackCapture final : public AudioCapture {
public:
    std::optional<AudioEndpoint> DefaultPlaybackEndpoint() override { return std::nullopt; }
    bool OpenStream(const AudioEndpoint& /*endpoint*/, bool /*loopback*/) override { return false; }
    void CloseStream() override {}
    bool IsStreamOpen() const override { return false; }
    PacketResult NextPacket(AudioPacket& /*packet*/) override { return PacketResult::kNone; }
    void ReleasePacket() override {}
    void SetDefaultDeviceChangedHandler(std::function<void()> /*handler*/) override {}
};

}  // namespace

std::unique_ptr<AudioCapture> CreateLoopbackCapture() {
    return std::make_unique<UnavailableLoopbackCapture>();
}

}  // namespace keyloom
