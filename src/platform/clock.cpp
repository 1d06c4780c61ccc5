/*
 * Reads the monotonic steady_clock, so wall-clock changes do not move it.
 */
#include "platform/clock.h"

namespace platform {

Duration RealClock::now() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace platform
