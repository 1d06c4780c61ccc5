#pragma once
// The positions read back from the chips: each pair published as it is read, and
// the peak following error of each axis's run in progress kept for the run's end
// (a reading of the position monitor during a main run counts as a stroke tick's does).
#include <array>
#include <cstdint>

#include "machine/events/events.h"

namespace machine {

class PositionReadings {
public:
    explicit PositionReadings(EventStream& events) : events_(events) {}

    // Both positions of the axis, desired first, as just read.
    void read(Axis axis, Long desired, Long real);
    // The axis's run began: its peak counts from here.
    void run_started(Axis axis);
    // The axis's run ended: the largest following error (magnitude) read during it.
    std::int64_t run_ended(Axis axis);

private:
    struct Run {
        bool on = false;
        std::int64_t peak = 0;
    };
    EventStream& events_;
    std::array<Run, 2> runs_{};
};

}  // namespace machine
