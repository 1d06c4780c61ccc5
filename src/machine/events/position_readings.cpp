#include "machine/events/position_readings.h"

#include <algorithm>
#include <cstdlib>

namespace machine {

void PositionReadings::read(Axis axis, Long desired, Long real) {
    Run& r = runs_[hardware::chip_of(axis)];
    if (r.on) r.peak = std::max<std::int64_t>(r.peak, std::llabs(std::int64_t{real} - desired));
    events_.publish(PositionsRead{axis, desired, real});
}

void PositionReadings::run_started(Axis axis) { runs_[hardware::chip_of(axis)] = {true, 0}; }

std::int64_t PositionReadings::run_ended(Axis axis) {
    Run& r = runs_[hardware::chip_of(axis)];
    r.on = false;
    return r.peak;
}

}  // namespace machine
