/*
 * Runs a trajectory on one chip of the simulated card and sums up what polling sees: strokes
 * completed, largest position error, time taken. Both runs load and start a trajectory, then wait
 * and poll in turn until the chip reports it complete. Completion is noticed only at a poll, so
 * the elapsed time also depends on the poll interval.
 */
#include "support/sim_rig.h"

#include <algorithm>
#include <cstdlib>

namespace simulator {

Rig::Rig() {
    bus.Init_Ports();
    chips.Reset_Controllers([](hardware::Byte, const std::string&) {});
}

void load(Rig& rig, hardware::Byte chip, const Filter& f) { rig.chips.Load_Filter(chip, f.interval, f.kp, f.ki, f.kd, f.il); }

void load(Rig& rig, hardware::Byte chip, const Trajectory& t) {
    rig.chips.Load_Trajectory(chip, t.acceleration, t.velocity, t.position);
}

namespace {

std::int32_t following_error(Rig& rig, hardware::Byte chip) {
    rig.bus.Read_Status(0);
    rig.bus.Read_Status(1);
    const hardware::Long desired = rig.chips.Read_Desired_Position(chip);
    const hardware::Long real = rig.chips.Read_Real_Position(chip);
    return std::abs(desired - real);
}

}  // namespace

// The target changes sign after each completed stroke: with position 1000 and 3 strokes the chip
// is sent to 1000, -1000, 1000 and then -1000 again. That last stroke is started but not counted.
RunFigures run_strokes(Rig& rig, hardware::Byte chip, const Trajectory& t, int strokes, platform::Duration poll) {
    RunFigures f;
    const platform::Duration start = rig.clock.now();
    Trajectory next = t;
    rig.chips.Reset_Interrupts(chip, 0);
    load(rig, chip, next);
    rig.chips.Start_Trajectory(chip);
    while (f.strokes < strokes) {
        rig.wait(poll);
        f.peak_error = std::max(f.peak_error, following_error(rig, chip));
        if (!rig.chips.Trajectory_Complete(chip)) continue;
        ++f.strokes;
        next.position = -next.position;
        rig.chips.Reset_Interrupts(chip, 0);
        load(rig, chip, next);
        rig.chips.Start_Trajectory(chip);
    }
    f.elapsed = rig.clock.now() - start;
    return f;
}

RunFigures run_move(Rig& rig, hardware::Byte chip, const Trajectory& t, platform::Duration limit, platform::Duration poll) {
    RunFigures f;
    const platform::Duration start = rig.clock.now();
    load(rig, chip, t);
    rig.chips.Start_Trajectory(chip);
    // The limit is tested before the wait, so the last poll can fall past it; strokes stays 0 if
    // no poll found the move complete.
    while (rig.clock.now() - start < limit) {
        rig.wait(poll);
        f.peak_error = std::max(f.peak_error, following_error(rig, chip));
        if (rig.chips.Trajectory_Complete(chip)) {
            f.strokes = 1;
            break;
        }
    }
    f.elapsed = rig.clock.now() - start;
    return f;
}

}  // namespace simulator
