#include "machine/parts/lifecycle.h"

#include "machine/state/job_settings.h"

namespace machine {

void Lifecycle::Main() {
    hardware::Bus& bus = c_.bus;
    State& state = c_.state;
    bus.Start_Values();
    for (AxisState& a : state.axes) {
        a.Seek_Home_Flag = False;
        a.Run_Flag = False;
        a.Home_Found_Flag = False;
        a.Return_Home_Flag = False;
    }
    state.Abrasive_During_Run_Flag = False;
    state.Abrasive_Applied_Flag = True;
    state.Application_Interval = start_application_interval;
    state.Stroke_Counter = 0;
    state.Run_Duration = start_run_duration;

    bus.Init_Ports();
    // The operator window is made inside the reset check, right after chip 0's
    // status is read and before it is shown: its load step loads both chips with
    // the default settings (and fills the PID window), so chip 1's status is read
    // after those loads and the check waits out chip 1's last data word. The bus
    // order of start-up rests on this step sitting exactly here.
    c_.chips.Reset_Controllers([this](Byte chip, const std::string& text) {
        if (chip == 0) c_.screens.create(Window::Traj_form);
        c_.manual.show_reset_status(chip, text);
    });
    bus.Set_Abrasive("off");
    bus.Set_Rotary_Drive("off");
    show(Window::xMain);
}

// Outputs off before any chip is addressed; every wait inside is bounded by the
// controller, so the program always gets to its end.
void Lifecycle::Shut_Down(std::string how) {
    c_.publisher.exit_begun(std::move(how));
    c_.runs.runs_end(RunEndReason::Exit);
    c_.bus.Set_Abrasive("off");
    c_.bus.Set_Rotary_Drive("off");
    c_.chips.Stop_Smoothly(0);
    c_.chips.Stop_Smoothly(1);
    c_.chips.Motor_Off(0);
    c_.chips.Motor_Off(1);
    c_.refresh_status();
    ended_ = true;
    c_.screens.halt();
    c_.view.quit();
}

// Closing the main window ends the program the orderly way: going on with no
// visible window and the motors as they were is not what an operator wants.
void Lifecycle::close(Window w) {
    if (!c_.screens.exists(w)) return;
    if (w == Window::xMain) {
        Shut_Down("closing " + std::string(name_of(w)));
        return;
    }
    if (w == Window::Traj_form) c_.runs.runs_end(RunEndReason::Window_Closed);
    Form_Unload(w);
    c_.screens.destroy(w);
}

void Lifecycle::Form_Load(Window w) {
    // Every window is built maximised by the view; only the operator window does more.
    if (w != Window::Traj_form) return;
    platform::MSComm& comm = c_.screens.MSComm1();
    comm.CommPort = 2;
    comm.Settings = "9600,N,8,1";
    comm.InputLen = 0;
    comm.PortOpen(true);
    comm.RThreshold = 1;
    comm.SThreshold = 1;
    c_.settings.Default_Traj_Click();
}

void Lifecycle::Form_Unload(Window w) {
    if (w == Window::Traj_form) c_.screens.MSComm1().PortOpen(false);
}

}  // namespace machine
