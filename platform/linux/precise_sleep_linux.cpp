/*
 * Puts the calling thread to sleep for a positive duration; a duration of zero or less returns at
 * once.
 */
#include <thread>

#include "platform/precise_sleep.h"

namespace keyloom {

void PreciseSleep(std::chrono::microseconds duration) {
    if (duration > std::chrono::microseconds::zero()) {
        std::this_thread::sleep_for(duration);
    }
}

}  // namespace keyloom
