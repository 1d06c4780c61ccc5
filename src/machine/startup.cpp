// Start-up, window life cycle and the exit sequence.
#include <array>

#include "machine/impl.h"

namespace machine {

void Machine::Impl::Main() {
    bus.Control_Byte = 255;
    for (Axis_State& a : state.axes) {
        a.Seek_Home_Flag = False;
        a.Run_Flag = False;
        a.Home_Found_Flag = False;
        a.Return_Home_Flag = False;
    }
    bus.Rotary_Drive_Flag = False;
    state.Abrasive_During_Run_Flag = False;
    state.Abrasive_Applied_Flag = True;
    state.Application_Interval = 200;
    state.Stroke_Counter = 0;
    state.Run_Duration = 1610;

    bus.Init_Ports();
    // The operator window is made inside the reset check, right after chip 0's
    // status is read and before it is shown: its load step loads both chips with
    // the default settings (and fills the PID window), so chip 1's status is read
    // after those loads and the check waits out chip 1's last data word. The bus
    // order of start-up rests on this step sitting exactly here.
    chips.Reset_Controllers([this](Byte chip, const std::string& text) {
        if (chip == 0) screens.create(Window::Traj_form);
        manual.show_reset_status(chip, text);
    });
    bus.Set_Abrasive("off");
    bus.Set_Rotary_Drive("off");
    show(Window::xMain);
}

// Outputs off before any chip is addressed; every wait inside is bounded by the
// controller, so the program always gets to its end.
void Machine::Impl::Shut_Down() {
    events.publish(ExitBegun{exit_cause});
    stroke_runs.runs_end(RunEndReason::Exit);
    bus.Set_Abrasive("off");
    bus.Set_Rotary_Drive("off");
    chips.Stop_Smoothly(0);
    chips.Stop_Smoothly(1);
    chips.Motor_Off(0);
    chips.Motor_Off(1);
    refresh_status();
    ended = true;
    screens.halt();
    view.quit();
}

void Machine::Impl::show(Window w) { screens.show(w); }

// Closing the main window ends the program the orderly way: going on with no
// visible window and the motors as they were is not what an operator wants.
void Machine::Impl::close(Window w) {
    if (!screens.exists(w)) return;
    if (w == Window::xMain) {
        Shut_Down();
        return;
    }
    if (w == Window::Traj_form) stroke_runs.runs_end(RunEndReason::Window_Closed);
    Form_Unload(w);
    screens.destroy(w);
}

void Machine::Impl::Form_Load(Window w) {
    // Every window is built maximised by the view; only the operator window does more.
    if (w != Window::Traj_form) return;
    platform::MSComm& comm = screens.MSComm1();
    comm.CommPort = 2;
    comm.Settings = "9600,N,8,1";
    comm.InputLen = 0;
    comm.PortOpen(true);
    comm.RThreshold = 1;
    comm.SThreshold = 1;
    settings.Default_Traj_Click();
}

void Machine::Impl::Form_Unload(Window w) {
    if (w == Window::Traj_form) screens.MSComm1().PortOpen(false);
}

namespace {

// What each timer's tick runs, in the order of Tick; Timer1 has no handler.
using M = Machine::Impl;
using Tick_Handler = void (*)(M&);
constexpr std::array<Tick_Handler, tick_count> tick_handlers{
    [](M& m) { m.homing.Position_Monitor_Timer(); },
    [](M& m) { m.abrasive.Abrasive_Application_Timer(); },
    [](M& m) { m.homing.Seek_Scan_Polish_Timer(); },
    [](M& m) { m.stroke_runs.Run_Stroke_Polish_Timer(); },
    [](M& m) { m.homing.Seek_Scan_Main_Timer(); },
    [](M& m) { m.stroke_runs.Run_Stroke_Main_Timer(); },
    [](M& m) { m.test_window.Timer2_Timer(); },
    nullptr,
};

}  // namespace

void Machine::Impl::on_tick(Tick t) {
    if (const Tick_Handler h = tick_handlers[static_cast<std::size_t>(t)]) h(*this);
}

}  // namespace machine
