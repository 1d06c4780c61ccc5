#include "hardware/bus.h"

namespace hardware {

// One iteration measured here at 5.5 to 9 ns; a virtual clock is charged this nominal cost.
const platform::Duration Bus::delay_iteration = std::chrono::nanoseconds(5);

namespace {

// One iteration is several dependent volatile steps, so that 1,000,000 of them
// outlast the chips' 1.5 ms reset on any current processor; none can be removed.
constexpr int steps_per_iteration = 12;

void spin(Long n) {
    volatile std::uint32_t sink = 0;
    for (Long left = n; left > 0; --left)
        for (int step = 0; step < steps_per_iteration; ++step) sink = sink + 1;
}

}  // namespace

// On a virtual clock the delay's time is charged instead of spun: its only
// effect is the time it takes.
void Bus::Delay(Long n) {
    if (n < 1) return;
    if (!spend(n * delay_iteration)) spin(n);
}

}  // namespace hardware
