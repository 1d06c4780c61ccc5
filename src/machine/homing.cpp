// Homing of both axes on their switches, reported as modem-line events of MSComm1.
#include "machine/decisions.h"
#include "machine/impl.h"
#include "machine/readouts.h"

namespace machine {

namespace {

constexpr Long seek_acceleration = 300;
constexpr Long return_acceleration = 300;
constexpr Long return_velocity = 65536 * 30;  // 30 counts per sample
constexpr Long main_seek_velocity = 16384 * 10;  // 2.5 counts per sample
constexpr Long polish_seek_velocity = 65536 * 10;  // 10 counts per sample

}  // namespace

void Machine::Impl::Seek_Home_Main_Click() {
    State& s = state;
    s.Seek_Home_Main_Flag = hardware::toggled(s.Seek_Home_Main_Flag);
    chips.Reset_Interrupts(0, 0);
    if (s.Seek_Home_Main_Flag == True) {
        timer("Position_Monitor").set_enabled(true);
        s.Home_Found_Main_Flag = False;
        // The seek filter goes to the chip only: the main PID settings keep their values.
        chips.Load_Filter(0, 25, 30, 1, 50, 2000);
        chips.Load_Trajectory(0, seek_acceleration, main_seek_velocity, s.Position_Main);
        chips.Start_Trajectory(0);
        colour("Seek_Home_Main", Colour::Red);
    } else {
        chips.Stop_Smoothly(0);
        chips.Load_Trajectory(0, s.Acceleration_Main, s.Velocity_Main, s.Position_Main);
        colour("Seek_Home_Main", Colour::Face);
        timer("Position_Monitor").set_enabled(false);
    }
}

void Machine::Impl::Seek_Home_Polish_Click() {
    State& s = state;
    s.Seek_Home_Polish_Flag = hardware::toggled(s.Seek_Home_Polish_Flag);
    chips.Reset_Interrupts(1, 0);
    if (s.Seek_Home_Polish_Flag == True) {
        s.Home_Found_Polish_Flag = False;
        s.DClock_Polish = 25;
        s.Proportional_Polish = 20;
        s.Integral_Polish = 4;
        s.Derivative_Polish = 30;
        s.ILimit_Polish = 2000;
        chips.Load_Filter(1, s.DClock_Polish, s.Proportional_Polish, s.Integral_Polish, s.Derivative_Polish,
                          s.ILimit_Polish);
        chips.Load_Trajectory(1, seek_acceleration, polish_seek_velocity, s.Position_Polish);
        chips.Start_Trajectory(1);
        colour("Seek_Home_Polish", Colour::Red);
    } else {
        chips.Stop_Smoothly(1);
        chips.Load_Trajectory(1, s.Acceleration_Polish, s.Velocity_Polish, s.Position_Polish);
        colour("Seek_Home_Polish", Colour::Face);
    }
}

// What the two axes' switch events and scan ticks differ in.
struct Machine::Impl::Homing_Axis {
    Byte chip;
    Long State::*home_position;
    Flag State::*seek;
    Flag State::*found;
    Flag State::*returning;
    Long State::*acceleration;
    Long State::*velocity;
    Long State::*position;
    std::string_view scan_timer;
    std::string_view button;
    bool open_port_only_if_closed;
};

const Machine::Impl::Homing_Axis Machine::Impl::main_homing{
    0, &State::Home_Position_Main, &State::Seek_Home_Main_Flag, &State::Home_Found_Main_Flag,
    &State::Return_Home_Main_Flag, &State::Acceleration_Main, &State::Velocity_Main, &State::Position_Main,
    "Seek_Scan_Main", "Seek_Home_Main", false,
};

const Machine::Impl::Homing_Axis Machine::Impl::polish_homing{
    1, &State::Home_Position_Polish, &State::Seek_Home_Polish_Flag, &State::Home_Found_Polish_Flag,
    &State::Return_Home_Polish_Flag, &State::Acceleration_Polish, &State::Velocity_Polish, &State::Position_Polish,
    "Seek_Scan_Polish", "Seek_Home_Polish", true,
};

// Every switch change defines home where the axis is; only during a seek does it
// also close the port (so the switch's other edge goes unseen) and stop the axis.
void Machine::Impl::MSComm1_OnComm() {
    const int event = screens.MSComm1().CommEvent();
    if (event == platform::comEvCD) switch_event(main_homing);
    else if (event == platform::comEvCTS) switch_event(polish_homing);
}

void Machine::Impl::switch_event(const Homing_Axis& a) {
    State& s = state;
    s.*a.home_position = chips.Read_Real_Position(a.chip);
    chips.Define_Home(a.chip);
    if (s.*a.seek == True) {
        screens.MSComm1().PortOpen(false);
        s.*a.found = True;
        chips.Stop_Smoothly(a.chip);
        timer(a.scan_timer).set_enabled(true);
    }
}

void Machine::Impl::Seek_Scan_Main_Timer() { scan_tick(main_homing); }

void Machine::Impl::Seek_Scan_Polish_Timer() { scan_tick(polish_homing); }

// Each step takes its own trajectory-complete reading, return step first.
void Machine::Impl::scan_tick(const Homing_Axis& a) {
    State& s = state;
    platform::Timer& scan = timer(a.scan_timer);
    if (scan_step(homing_phase(s.*a.seek, s.*a.returning, scan.enabled()), chips.Trajectory_Complete(a.chip)) ==
        Scan_Action::Start_Return) {
        s.*a.returning = True;
        chips.Load_Trajectory(a.chip, return_acceleration, return_velocity, 0);
        chips.Start_Trajectory(a.chip);
    }
    if (scan_step(homing_phase(s.*a.seek, s.*a.returning, scan.enabled()), chips.Trajectory_Complete(a.chip)) ==
        Scan_Action::Finish) {
        scan.set_enabled(false);
        colour(a.button, Colour::Face);
        s.*a.seek = False;
        s.*a.returning = False;
        chips.Load_Trajectory(a.chip, s.*a.acceleration, s.*a.velocity, s.*a.position);
        platform::MSComm& comm = screens.MSComm1();
        if (!a.open_port_only_if_closed || !comm.PortOpen()) comm.PortOpen(true);
    }
}

void Machine::Impl::Position_Monitor_Timer() {
    state.Desired_Position_Main = chips.Read_Desired_Position(0);
    state.Real_Position_Main = chips.Read_Real_Position(0);
    caption("RP_Main", Plain_Text(state.Real_Position_Main));
    caption("Main_Error", Plain_Text(state.Desired_Position_Main));
}

}  // namespace machine
