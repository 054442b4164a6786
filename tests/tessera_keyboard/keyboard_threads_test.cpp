#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/tessera_keyboard/keyboard_fixture.h"

namespace tkbd_test {
namespace {

// The picture belongs to the UI thread: a worker (the music frames, a read-out) hands its
// colours over through the UI queue, and the UI thread sets them while it keeps painting.
// Under ThreadSanitizer this also proves that nothing in the control runs on the worker.
TEST_F(KeyboardDrawTest, ColoursHandedOverFromAWorkerReachTheScreenInTheOrderSent) {
    kb->SetKeyboardType(KEYBOARD_TYPE_MUSIC);
    kb->SetRGBMode(1);
    host.Paint();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 1; i <= 300; ++i) {
            const COLORREF colour = RGB(i & 0xFF, 0, 0);
            CurrentPlatform().PostToUi([this, colour] {
                kb->SetKeyColor(kEsc, colour);
                kb->SetKeyColor(kF1, colour);
                kb->RequestRepaint();
            });
        }
        CurrentPlatform().PostToUi([this] { kb->SetLightModeColor(0, RGB(0, 255, 0)); });
        CurrentPlatform().PostToUi([this] {
            kb->SetKeyColor(kF1, RGB(0, 0, 255));
            kb->RequestRepaint();
        });
        done = true;
    });
    while (!done) {
        host.Paint();
    }
    worker.join();
    EXPECT_EQ(At(TopEdge(kOnA)), 0x00FF00u) << "the preset, sent after every red";
    EXPECT_EQ(At(TopEdge(kOnB)), 0x0000FFu) << "the last colour sent for F1";
}

}  // namespace
}  // namespace tkbd_test
