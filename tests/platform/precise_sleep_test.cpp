// The pause waits at least as long as asked; how close it comes is the benchmark's to say.

#include "platform/precise_sleep.h"

#include <gtest/gtest.h>

#include <chrono>

namespace keyloom {
namespace {

TEST(PreciseSleep, WaitsAtLeastTheDuration) {
    using std::chrono::microseconds;
    for (const microseconds pause :
         {microseconds(0), microseconds(-5), microseconds(1500), microseconds(20000)}) {
        const auto start = std::chrono::steady_clock::now();
        PreciseSleep(pause);
        const auto slept = std::chrono::steady_clock::now() - start;
        EXPECT_GE(slept, pause) << pause.count() << " us";
    }
}

}  // namespace
}  // namespace keyloom
