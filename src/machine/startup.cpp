// Start-up, window life cycle and the exit sequence.
#include "machine/impl.h"

namespace machine {

void Machine::Impl::Main() {
    bus.Control_Byte = 255;
    state.Seek_Home_Main_Flag = False;
    state.Run_Main_Flag = False;
    state.Home_Found_Main_Flag = False;
    state.Return_Home_Main_Flag = False;
    state.Seek_Home_Polish_Flag = False;
    state.Run_Polish_Flag = False;
    state.Home_Found_Polish_Flag = False;
    state.Return_Home_Polish_Flag = False;
    bus.Rotary_Drive_Flag = False;
    state.Abrasive_During_Run_Flag = False;
    state.Abrasive_Applied_Flag = True;
    state.Application_Interval = 200;
    state.Stroke_Counter = 0;
    state.Run_Duration = 1610;

    bus.Init_Ports();
    // The first status write creates and loads the operator window, which loads both chips.
    chips.Reset_Controllers([this](Byte chip, const std::string& text) { show_reset_status(chip, text); });
    bus.Set_Abrasive("off");
    bus.Set_Rotary_Drive("off");
    show(Window::xMain);
}

void Machine::Impl::show_reset_status(Byte chip, const std::string& text) {
    const std::string_view readout = chip == 0 ? "Status_Main" : "Status_Polish";
    caption(readout, text);
    screens.repaint(Window::Traj_form, readout);
}

// Outputs off before any chip is addressed; every wait inside is bounded by the
// controller, so the program always gets to its end.
void Machine::Impl::Shut_Down() {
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
    Default_Traj_Click();
}

void Machine::Impl::Form_Unload(Window w) {
    if (w == Window::Traj_form) screens.MSComm1().PortOpen(false);
}

void Machine::Impl::on_tick(Window w, std::string_view t) {
    if (w == Window::xtestform) {
        if (t == "Timer2") Timer2_Timer();
        return;
    }
    if (t == "Run_Stroke_Main") Run_Stroke_Main_Timer();
    else if (t == "Run_Stroke_Polish") Run_Stroke_Polish_Timer();
    else if (t == "Abrasive_Application") Abrasive_Application_Timer();
    else if (t == "Seek_Scan_Main") Seek_Scan_Main_Timer();
    else if (t == "Seek_Scan_Polish") Seek_Scan_Polish_Timer();
    else if (t == "Position_Monitor") Position_Monitor_Timer();
}

}  // namespace machine
