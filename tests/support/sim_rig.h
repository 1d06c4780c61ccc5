#pragma once
#include <cstdint>

#include "controller/chips.h"
#include "controller/defaults.h"
#include "hardware/bus.h"
#include "platform/clock.h"
#include "simulator/card.h"

namespace simulator {

// Test support, in the simulator's namespace for the simulator's tests.
// The simulated card on a virtual clock with the program's bus and chip
// commands over it, started as the program starts it (ports, reset), for
// tests, benchmarks and the figures tool.
struct Rig {
    Rig();
    void wait(platform::Duration d) { clock.advance_to(clock.now() + d); }

    platform::VirtualClock clock;
    Card card{clock};
    hardware::Bus bus{card, clock};
    controller::Chips chips{bus};
};

using controller::Filter;
using controller::Trajectory;
using controller::main_filter;
using controller::main_seek_filter;
using controller::main_trajectory;
using controller::polish_filter;
using controller::polish_seek_filter;
using controller::polish_trajectory;

void load(Rig& rig, hardware::Byte chip, const Filter& f);
void load(Rig& rig, hardware::Byte chip, const Trajectory& t);

// What a stroke run saw, polling as the program's runs do.
struct RunFigures {
    int strokes = 0;
    std::int32_t peak_error = 0;  // largest |desired - real| seen at a poll
    platform::Duration elapsed{};
};

// Strokes between +t.position and -t.position: every `poll` the status of both
// chips, the desired and real position; on trajectory complete the next stroke.
RunFigures run_strokes(Rig& rig, hardware::Byte chip, const Trajectory& t, int strokes,
                       platform::Duration poll = std::chrono::milliseconds(100));

// One move to `t.position`, polled every `poll` until trajectory complete or `limit`.
RunFigures run_move(Rig& rig, hardware::Byte chip, const Trajectory& t, platform::Duration limit,
                    platform::Duration poll = std::chrono::milliseconds(20));

}  // namespace simulator
