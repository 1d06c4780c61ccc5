// The main-axis stroke run with its dither of the turning point.
#include <cmath>
#include <cstdlib>

#include "machine/decisions.h"
#include "machine/impl.h"
#include "machine/readouts.h"

namespace machine {

namespace {

constexpr double dither_scale = 2640;  // counts, one standard deviation
constexpr Long dither_bound = 9600;    // counts
constexpr double angle_factor = 6.283;

// Nearest integer, halves to the even neighbour, whatever the rounding mode.
Long round_half_even(double v) {
    const double below = std::floor(v);
    const double fraction = v - below;
    double r = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0)) r = below + 1;
    return static_cast<Long>(r);
}

}  // namespace

void Machine::Impl::Run_Main_Click() { run_toggle(main_axis_description, RunEndReason::Operator); }

void Machine::Impl::Run_Stroke_Main_Timer() {
    State& s = state;
    const std::int64_t error = read_following_error(main_axis_description);
    const Run_Check check = run_check(error, main_axis_description.error_limit, s.Stroke_Counter > s.Run_Duration,
                                      bus.health(0).responding);
    if (check != Run_Check::Go_On) {
        end_main_run(end_reason(check), error);
        return;
    }
    caption("RP_Main", Plain_Text(s.main_axis().Real_Position));
    if (chips.Trajectory_Complete(0)) {
        ++s.Stroke_Counter;
        events.publish(StrokeCounted{Axis::Main, s.Stroke_Counter});
        caption("Stroke_Counter_Readout", Number_Text(s.Stroke_Counter));
        const Long d = s.Dither_Main_Flag == True ? dither_offset() : 0;
        const Long target = s.main_axis().Stroke_Target;
        s.main_axis().Stroke_Target = -target;
        chips.Load_Trajectory(0, s.main_axis().Acceleration, s.main_axis().Velocity, d - target);
        chips.Start_Trajectory(0);
        arm_stroke_deadline(main_axis_description);
    } else if (stroke_overdue(main_axis_description)) {
        end_main_run(RunEndReason::Stroke_Deadline, error);
        return;
    }
    abrasive.arm();
}

// Also taken when chip 0 stops answering: the motor-off attempt is bounded.
void Machine::Impl::end_main_run(RunEndReason reason, std::int64_t error) {
    run_toggle(main_axis_description, reason, error);
    chips.Motor_Off(0);
    bus.Set_Abrasive("off");
    if (bus.Rotary_Drive_Flag == True) Run_Rotary_Drive_Click();
}

// A Gaussian offset (Box-Muller), drawn again until within the bound; every
// candidate is printed. A first draw of exactly 0 has no logarithm and is drawn again.
Long Machine::Impl::dither_offset() {
    for (;;) {
        float u1 = random->next();
        while (u1 == 0.0f) u1 = random->next();
        const double l = std::log(static_cast<double>(u1));
        const float u2 = random->next();
        const double c = std::cos(u2 * angle_factor);
        const double v = std::pow(-2 * l, 0.5) * dither_scale * c;
        const Long d = round_half_even(v);
        screens.print(Window::Traj_form, Number_Text(d), true);
        if (std::abs(d) <= dither_bound) return d;
    }
}

void Machine::Impl::Set_Dither_Main_Flag_Click() {
    state.Dither_Main_Flag = hardware::toggled(state.Dither_Main_Flag);
    colour("Set_Dither_Main_Flag", state.Dither_Main_Flag == True ? Colour::Red : Colour::Face);
}

}  // namespace machine
