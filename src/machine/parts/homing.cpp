// Homing of both axes on their switches, reported as modem-line events of MSComm1.
#include <cstdlib>

#include "machine/state/decisions.h"
#include "machine/parts/homing.h"
#include "machine/window_model/readouts.h"
#include "machine/parts/stroke_deadline.h"

namespace machine {

namespace {

constexpr Long seek_acceleration = 300;
constexpr Long return_acceleration = 300;
constexpr Long return_velocity = 65536 * 30;  // 30 counts per sample

}  // namespace

platform::Duration seek_bound(const AxisDescription& a, Long target) {
    return stroke_allowance(2 * std::llabs(std::int64_t{target}), a.seek_velocity, seek_acceleration);
}

void Homing::seek_click(const AxisDescription& a) {
    AxisState& s = axis_state(a);
    s.Seek_Home_Flag = hardware::toggled(s.Seek_Home_Flag);
    c_.chips.Reset_Interrupts(a.chip, 0);
    if (s.Seek_Home_Flag == True) {
        if (!a.seek_monitor.empty()) timer(a.seek_monitor).set_enabled(true);
        s.Home_Found_Flag = False;
        const controller::Filter& f = *a.seek_filter;
        if (a.seek_filter_into_variables) {
            s.DClock = f.interval;
            s.Proportional = f.kp;
            s.Integral = f.ki;
            s.Derivative = f.kd;
            s.ILimit = f.il;
        }
        c_.chips.Load_Filter(a.chip, f.interval, f.kp, f.ki, f.kd, f.il);
        c_.chips.Load_Trajectory(a.chip, seek_acceleration, a.seek_velocity, s.Position);
        c_.chips.Start_Trajectory(a.chip);
        colour(a.seek_button, Colour::Red);
        if (!homing_lost(a)) arm_seek_watch(a);
    } else {
        c_.chips.Stop_Smoothly(a.chip);
        c_.loads.load_own_trajectory(a.chip);
        colour(a.seek_button, Colour::Face);
        if (!a.seek_monitor.empty()) timer(a.seek_monitor).set_enabled(false);
    }
}

// Every switch change defines home where the axis is; only during a seek does it
// also close the port (so the switch's other edge goes unseen) and stop the axis.
void Homing::MSComm1_OnComm() {
    const int event = c_.port().CommEvent();
    if (event == platform::comEvCD) switch_event(main_axis_description);
    else if (event == platform::comEvCTS) switch_event(polish_axis_description);
}

void Homing::switch_event(const AxisDescription& a) {
    AxisState& s = axis_state(a);
    s.Home_Position = c_.chips.Read_Real_Position(a.chip);
    c_.chips.Define_Home(a.chip);
    if (s.Seek_Home_Flag == True) {
        if (homing_lost(a)) return;  // the position read is no position
        c_.port().PortOpen(false);
        s.Home_Found_Flag = True;
        c_.chips.Stop_Smoothly(a.chip);
        timer(a.scan_timer).set_enabled(true);
    }
}

// Each step takes its own trajectory-complete reading, return step first. A
// reading taken while the chip is busy is not taken as complete: an absent card
// reads all ones.
void Homing::scan_tick(const AxisDescription& a) {
    AxisState& s = axis_state(a);
    platform::Timer& scan = timer(a.scan_timer);
    if (scan_step(homing_phase(s.Seek_Home_Flag, s.Return_Home_Flag, scan.enabled()),
                  c_.chips.Read_Completion(a.chip).trusted()) ==
        ScanAction::Start_Return) {
        s.Return_Home_Flag = True;
        c_.chips.Load_Trajectory(a.chip, return_acceleration, return_velocity, 0);
        c_.chips.Start_Trajectory(a.chip);
        c_.phase_changed();
    }
    if (homing_lost(a)) return;
    if (scan_step(homing_phase(s.Seek_Home_Flag, s.Return_Home_Flag, scan.enabled()),
                  c_.chips.Read_Completion(a.chip).trusted()) ==
        ScanAction::Finish) {
        scan.set_enabled(false);
        colour(a.seek_button, Colour::Face);
        s.Seek_Home_Flag = False;
        s.Return_Home_Flag = False;
        c_.loads.load_own_trajectory(a.chip);
        platform::MSComm& comm = c_.port();
        if (!a.open_port_only_if_closed || !comm.PortOpen()) comm.PortOpen(true);
    }
    homing_lost(a);
}

bool Homing::homing(const AxisDescription& a) {
    const AxisState& s = axis_state(a);
    return s.Seek_Home_Flag == True || s.Return_Home_Flag == True || timer(a.scan_timer).enabled();
}

void Homing::end_homing(const AxisDescription& a) {
    if (!homing(a)) return;
    AxisState& s = axis_state(a);
    timer(a.scan_timer).set_enabled(false);
    colour(a.seek_button, Colour::Face);
    if (!a.seek_monitor.empty()) timer(a.seek_monitor).set_enabled(false);
    s.Seek_Home_Flag = False;
    s.Return_Home_Flag = False;
    if (platform::MSComm& comm = c_.port(); !comm.PortOpen()) comm.PortOpen(true);
    c_.phase_changed();
}

// Stop attempted, trajectory reloaded, button back, flags false, home not found;
// the switch port open again, as a finished homing leaves it. The status line
// names the chip (it is not responding).
bool Homing::homing_lost(const AxisDescription& a) {
    if (!homing(a) || c_.bus.health(a.chip).responding) return false;
    c_.chips.Stop_Smoothly(a.chip);
    c_.loads.load_own_trajectory(a.chip);
    axis_state(a).Home_Found_Flag = False;
    end_homing(a);
    return true;
}

// Motor off (both axes stopped smoothly first, as every motor-off does), the operator's
// trajectory loaded again, as a cancelled seek leaves it, and the homing ended.
void Homing::check_following_error(const AxisDescription& a) {
    const AxisState& s = axis_state(a);
    const std::int64_t error = std::int64_t{s.Real_Position} - s.Desired_Position;
    if (!homing(a) || run_check(error, a.error_limit, false, true) != RunCheck::Following_Error) return;
    c_.chips.Motor_Off(a.chip);
    c_.loads.load_own_trajectory(a.chip);
    c_.publisher.homing_tripped(HomingTripped{a.axis, error, a.error_limit});
    end_homing(a);
}

void Homing::arm_seek_watch(const AxisDescription& a) {
    if (!a.seek_monitor.empty()) return;  // the monitor reads the axis all along
    const controller::Chips::Move& m = c_.chips.last_move(a.chip);
    seek_due_ = c_.bus.clock().now() + profile_time(std::int64_t{m.target} - axis_state(a).Real_Position, m.velocity,
                                                    m.acceleration) +
                stroke_margin;
    c_.seek_watch.set_interval(1000);
    c_.seek_watch.set_enabled(true);
}

// A seek still under way when it should be over is read: past the limit it trips; short of
// its target it is given the time from there; at its target (no switch on the way) it is done.
void Homing::seek_watch_tick() {
    const AxisDescription& a = polish_axis_description;
    AxisState& s = axis_state(a);
    if (!c_.window_there() || homing_phase(s.Seek_Home_Flag, s.Return_Home_Flag, timer(a.scan_timer).enabled()) !=
                                  HomingPhase::Seeking) {
        c_.seek_watch.set_enabled(false);
        return;
    }
    if (c_.bus.clock().now() < seek_due_) return;
    s.Desired_Position = c_.chips.Read_Desired_Position(a.chip);
    s.Real_Position = c_.chips.Read_Real_Position(a.chip);
    c_.readings.read(a.axis, s.Desired_Position, s.Real_Position);
    if (homing_lost(a)) return;
    check_following_error(a);
    const std::int64_t left = std::int64_t{c_.chips.last_move(a.chip).target} - s.Real_Position;
    if (!homing(a) || std::llabs(left) <= a.error_limit) c_.seek_watch.set_enabled(false);
    else arm_seek_watch(a);
}

void Homing::Position_Monitor_Timer() {
    c_.axes[0].Desired_Position = c_.chips.Read_Desired_Position(0);
    c_.axes[0].Real_Position = c_.chips.Read_Real_Position(0);
    c_.readings.read(Axis::Main, c_.axes[0].Desired_Position, c_.axes[0].Real_Position);
    c_.readouts.show(Window::Traj_form, "RP_Main", plain_text(c_.axes[0].Real_Position));
    c_.readouts.show(Window::Traj_form, "Main_Error", plain_text(c_.axes[0].Desired_Position));
    if (!homing_lost(main_axis_description)) check_following_error(main_axis_description);
}

}  // namespace machine
