#pragma once

// A pause that holds its length to well under a millisecond. Linux's sleeps already do; on
// Windows an ordinary Sleep rounds up to the next tick of the system timer (15.6 ms unless
// some program raised the rate), which would stretch every pause of the keyboard protocol, so
// there a high-resolution waitable timer of the calling thread does the waiting.

#include <chrono>

namespace keyloom {

void PreciseSleep(std::chrono::microseconds duration);

}  // namespace keyloom
