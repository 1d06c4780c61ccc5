// Prints the simulated machine's parameters and the following-error figures
// measured on it with the program's default, seek and return sequences.
#include <cstdio>

#include "simulator/machine_parameters.h"
#include "support/sim_rig.h"

namespace {

using namespace std::chrono_literals;
using namespace simulator;

double seconds(platform::Duration d) { return std::chrono::duration<double>(d).count(); }

// Speed per drive step is gain divided by damping: the speed at which damping takes away per
// sample just what one drive step adds, with both frictions left out.
void print_parameters() {
    const char* names[] = {"main", "polish"};
    for (int i = 0; i < 2; ++i) {
        const AxisParameters& p = machine_parameters[i];
        std::printf("%-6s gain %.3g counts/sample^2 per drive step, damping %.3g /sample (speed %.3g counts/sample per drive step),"
                    " dry friction %.3g, stiction %.3g counts/sample^2; switch at %.0f, hysteresis %.0f; %d counts/rev\n",
                    names[i], p.plant.gain, p.plant.damping, p.plant.gain / p.plant.damping, p.plant.dry_friction,
                    p.plant.static_friction, p.switch_position, p.switch_hysteresis, p.counts_per_revolution);
    }
}

// Each call builds its own rig, so no position or filter carries over from the row before. Wall
// time comes from a separate real clock, because the rig's clock counts machine time. The limit is
// only printed beside the peak, not enforced.
void strokes(const char* name, hardware::Byte chip, const Filter& f, const Trajectory& t, int n, int limit) {
    Rig rig;
    load(rig, chip, f);
    platform::RealClock wall;
    const auto start = wall.now();
    const RunFigures r = run_strokes(rig, chip, t, n);
    const double took = seconds(wall.now() - start);
    std::printf("%-34s %5d strokes, %8.0f s machine time, peak error %6d (limit %d), %.2f s wall\n", name, r.strokes,
                seconds(r.elapsed), r.peak_error, limit, took);
}

// Seek towards the target until the switch changes, define home, stop, return to 0.
void homing(const char* name, hardware::Byte chip, const Filter& f, const Trajectory& seek, int limit) {
    Rig rig;
    const Axis axis = chip == 0 ? Axis::Main : Axis::Polish;
    load(rig, chip, f);
    rig.chips.Reset_Interrupts(chip, 0);
    load(rig, chip, seek);
    rig.chips.Start_Trajectory(chip);
    std::int32_t seek_peak = 0;
    const auto edges = [&] {
        const auto c = rig.card.switch_edges();
        return chip == 0 ? c.carrier_detect : c.clear_to_send;
    };
    // The loop ends on the first switch edge or at 300 s on the rig's clock, not when the
    // trajectory completes; after a timeout the code below still runs and takes home wherever the
    // axis is. The error is sampled every 2 ms, so a shorter spike can be missed.
    while (edges() == 0 && rig.clock.now() < 300s) {
        rig.wait(2ms);
        seek_peak = std::max(seek_peak, std::abs(rig.card.desired_position(axis) - rig.card.real_position(axis)));
    }
    // Home is set while the axis is still moving, before the stop, so the braking distance lies
    // beyond zero and the return has to cover it.
    rig.chips.Define_Home(chip);
    const double home = rig.card.machine_position(axis);
    rig.chips.Stop_Smoothly(chip);
    const RunFigures back = run_move(rig, chip, Trajectory{300, 1966080, 0}, 120s);
    // Lets the axis settle, since the resting position is read only in the print below.
    rig.wait(2s);
    std::printf("%-34s seek peak error %5d, home at %.0f, return peak error %5d (limit %d), rests at %d\n", name, seek_peak,
                home, back.peak_error, limit, rig.chips.Read_Real_Position(chip));
}

}  // namespace

int main() {
    print_parameters();
    strokes("main default, full run", 0, main_filter, main_trajectory, 1611, 8000);
    strokes("polish default", 1, polish_filter, polish_trajectory, 200, 1000);
    strokes("main bad filter (1, 1, 1, 2000)", 0, Filter{25, 1, 1, 1, 2000}, main_trajectory, 2, 8000);
    homing("main homing", 0, main_seek_filter, Trajectory{300, 163840, 55000}, 8000);
    homing("polish homing", 1, polish_seek_filter, Trajectory{300, 655360, 100000}, 1000);
}
