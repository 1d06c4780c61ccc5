// Every clickable control of every window and what a click on it runs.
#include <array>

#include "machine/impl.h"

namespace machine {

namespace {

using W = Window;
using M = Machine::Impl;

void nothing(M&) {}

constexpr std::array actions{
    // Main window: navigation and exit.
    Action{W::xMain, "Command2", [](M& m) { m.show(W::Traj_form); }},
    Action{W::xMain, "Command1", [](M& m) { m.show(W::PID_form); }},
    Action{W::xMain, "TestForm", [](M& m) { m.show(W::xtestform); }},
    Action{W::xMain, "Command3", [](M& m) { m.Shut_Down(); }},

    // Operator window.
    Action{W::Traj_form, "Update_Traj_Main_Axis", [](M& m) { m.Update_Traj_Main_Axis_Click(); }},
    Action{W::Traj_form, "Update_Traj_Polish_Axis", [](M& m) { m.Update_Traj_Polish_Axis_Click(); }},
    Action{W::Traj_form, "Main_Direction", [](M& m) { m.Main_Direction_Click(); }},
    Action{W::Traj_form, "Polish_Direction", [](M& m) { m.Polish_Direction_Click(); }},
    Action{W::Traj_form, "Increment_Acceleration_Main", [](M& m) { m.Increment_Acceleration_Main_Click(); }},
    Action{W::Traj_form, "Decrement_Acceleration_Main", [](M& m) { m.Decrement_Acceleration_Main_Click(); }},
    Action{W::Traj_form, "Increment_Velocity_Main", [](M& m) { m.Increment_Velocity_Main_Click(); }},
    Action{W::Traj_form, "Decrement_Velocity_Main", [](M& m) { m.Decrement_Velocity_Main_Click(); }},
    Action{W::Traj_form, "Position_Increment_Main", [](M& m) { m.Position_Increment_Main_Click(); }},
    Action{W::Traj_form, "Position_Decrement_Main", [](M& m) { m.Position_Decrement_Main_Click(); }},
    Action{W::Traj_form, "Increment_Acceleration_Polish", [](M& m) { m.Increment_Acceleration_Polish_Click(); }},
    Action{W::Traj_form, "Decrement_Acceleration_Polish", [](M& m) { m.Decrement_Acceleration_Polish_Click(); }},
    Action{W::Traj_form, "Increment_Velocity_Polish", [](M& m) { m.Increment_Velocity_Polish_Click(); }},
    Action{W::Traj_form, "Decrement_Velocity_Polish", [](M& m) { m.Decrement_Velocity_Polish_Click(); }},
    Action{W::Traj_form, "Increment_Position_Polish", [](M& m) { m.Increment_Position_Polish_Click(); }},
    Action{W::Traj_form, "Decrement_Position_Polish", [](M& m) { m.Decrement_Position_Polish_Click(); }},
    Action{W::Traj_form, "Increment_Runtime", [](M& m) { m.Increment_Runtime_Click(); }},
    Action{W::Traj_form, "Decrement_Runtime", [](M& m) { m.Decrement_Runtime_Click(); }},
    Action{W::Traj_form, "Apply_Abrasive", [](M& m) { m.Apply_Abrasive_Click(); }},
    Action{W::Traj_form, "Set_Dither_Main_Flag", [](M& m) { m.Set_Dither_Main_Flag_Click(); }},
    Action{W::Traj_form, "Apply_Abrasive_During_Run", [](M& m) { m.Apply_Abrasive_During_Run_Click(); }},
    Action{W::Traj_form, "Increment_Application_Time", [](M& m) { m.Increment_Application_Time_Click(); }},
    Action{W::Traj_form, "Decrement_Application_Time", [](M& m) { m.Decrement_Application_Time_Click(); }},
    Action{W::Traj_form, "Status", [](M& m) { m.Status_Click(); }},
    Action{W::Traj_form, "ResetButton", [](M& m) { m.ResetButton_Click(); }},
    Action{W::Traj_form, "RST_INT", [](M& m) { m.RST_INT_Click(); }},
    Action{W::Traj_form, "Define_Home_Main", [](M& m) { m.Define_Home_Main_Click(); }},
    Action{W::Traj_form, "Define_Home_Polish", [](M& m) { m.Define_Home_Polish_Click(); }},
    Action{W::Traj_form, "Seek_Home_Main", [](M& m) { m.Seek_Home_Main_Click(); }},
    Action{W::Traj_form, "Seek_Home_Polish", [](M& m) { m.Seek_Home_Polish_Click(); }},
    Action{W::Traj_form, "Default_Traj", [](M& m) { m.Default_Traj_Click(); }},
    Action{W::Traj_form, "Start_Traj_Main", [](M& m) { m.Start_Traj_Main_Click(); }},
    Action{W::Traj_form, "Start_Traj_Polish", [](M& m) { m.Start_Traj_Polish_Click(); }},
    Action{W::Traj_form, "Run_Main", [](M& m) { m.Run_Main_Click(); }},
    Action{W::Traj_form, "Run_Polish", [](M& m) { m.Run_Polish_Click(); }},
    Action{W::Traj_form, "Run_Rotary_Drive", [](M& m) { m.Run_Rotary_Drive_Click(); }},
    Action{W::Traj_form, "Stop", [](M& m) { m.Stop_Click(); }},
    Action{W::Traj_form, "Power_Down", [](M& m) { m.Power_Down_Click(); }},
    Action{W::Traj_form, "PidForm", [](M& m) { m.show(W::PID_form); }},
    Action{W::Traj_form, "Command1", nothing},
    Action{W::Traj_form, "Exit", [](M& m) { m.Shut_Down(); }},
    Action{W::Traj_form, "mnuOpen", [](M& m) { m.show(W::Open_File_Form); }},
    Action{W::Traj_form, "mnuSave", nothing},
    Action{W::Traj_form, "mnuSaveAs", [](M& m) { m.show(W::Save_As_File_Form); }},
    Action{W::Traj_form, "mnuStart_New_Log", nothing},
    Action{W::Traj_form, "mnuExit", [](M& m) { m.Shut_Down(); }},

    // PID tuning window.
    Action{W::PID_form, "Increment_Proportional_Main", [](M& m) { m.Increment_Proportional_Main_Click(); }},
    Action{W::PID_form, "Decrement_Proportional_Main", [](M& m) { m.Decrement_Proportional_Main_Click(); }},
    Action{W::PID_form, "Increment_Integral_Main", [](M& m) { m.Increment_Integral_Main_Click(); }},
    Action{W::PID_form, "Decrement_Integral_Main", [](M& m) { m.Decrement_Integral_Main_Click(); }},
    Action{W::PID_form, "Increment_Derivative_Main", [](M& m) { m.Increment_Derivative_Main_Click(); }},
    Action{W::PID_form, "Decrement_Derivative_Main", [](M& m) { m.Decrement_Derivative_Main_Click(); }},
    Action{W::PID_form, "Increment_DClock_Main", [](M& m) { m.Increment_DClock_Main_Click(); }},
    Action{W::PID_form, "Decrement_DClock_Main", [](M& m) { m.Decrement_DClock_Main_Click(); }},
    Action{W::PID_form, "Increment_ILimit_Main", [](M& m) { m.Increment_ILimit_Main_Click(); }},
    Action{W::PID_form, "Decrement_ILimit_Main", [](M& m) { m.Decrement_ILimit_Main_Click(); }},
    Action{W::PID_form, "Increment_Proportional_Polish", [](M& m) { m.Increment_Proportional_Polish_Click(); }},
    Action{W::PID_form, "Decrement_Proportional_Polish", [](M& m) { m.Decrement_Proportional_Polish_Click(); }},
    Action{W::PID_form, "Increment_Integral_Polish", [](M& m) { m.Increment_Integral_Polish_Click(); }},
    Action{W::PID_form, "Decrement_Integral_Polish", [](M& m) { m.Decrement_Integral_Polish_Click(); }},
    Action{W::PID_form, "Increment_Derivative_Polish", [](M& m) { m.Increment_Derivative_Polish_Click(); }},
    Action{W::PID_form, "Decrement_Derivative_Polish", [](M& m) { m.Decrement_Derivative_Polish_Click(); }},
    Action{W::PID_form, "Increment_DClock_Polish", [](M& m) { m.Increment_DClock_Polish_Click(); }},
    Action{W::PID_form, "Decrement_DClock_Polish", [](M& m) { m.Decrement_DClock_Polish_Click(); }},
    Action{W::PID_form, "Increment_ILimit_Polish", [](M& m) { m.Increment_ILimit_Polish_Click(); }},
    Action{W::PID_form, "Decrement_ILimit_Polish", [](M& m) { m.Decrement_ILimit_Polish_Click(); }},
    Action{W::PID_form, "Update_PID_Filter_Main", [](M& m) { m.Update_PID_Filter_Main_Click(); }},
    Action{W::PID_form, "Update_PID_Filter_Polish", [](M& m) { m.Update_PID_Filter_Polish_Click(); }},
    Action{W::PID_form, "TrajFormShow", [](M& m) { m.show(W::Traj_form); }},
    Action{W::PID_form, "Command1", nothing},
    Action{W::PID_form, "Exit", [](M& m) { m.Shut_Down(); }},

    // Test window.
    Action{W::xtestform, "Load_def", nothing},
    Action{W::xtestform, "DefineHome", [](M& m) { m.DefineHome_Click(); }},
    Action{W::xtestform, "SttAndTrack", [](M& m) { m.SttAndTrack_click(); }},
    Action{W::xtestform, "WRITEBUSTEST", [](M& m) { m.WRITEBUSTEST_Click(); }},
    Action{W::xtestform, "READBUSTEST", [](M& m) { m.READBUSTEST_Click(); }},
    Action{W::xtestform, "DISPLAY_INDEX", [](M& m) { m.DISPLAY_INDEX_Click(); }},
    Action{W::xtestform, "Command1", [](M& m) { m.Command1_Click(); }},
    Action{W::xtestform, "RDRPtest", [](M& m) { m.RDRPtest_Click(); }},
    Action{W::xtestform, "RDDPtest", [](M& m) { m.RDDPtest_Click(); }},
    Action{W::xtestform, "Command2", [](M& m) { m.Shut_Down(); }},

    // File windows: browsing is the view's own business; these buttons do nothing.
    Action{W::Open_File_Form, "Openfile_FileListBox", nothing},
    Action{W::Save_As_File_Form, "Save_As_File_Execute", nothing},
    Action{W::Save_As_File_Form, "Cancel_Save_As_File", nothing},
};

}  // namespace

const Action* action(Window w, std::string_view control) {
    for (const Action& a : actions)
        if (a.window == w && a.control == control) return &a;
    return nullptr;
}

}  // namespace machine
