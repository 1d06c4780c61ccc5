// Every clickable control of every window and what a click on it runs. A click that loads
// an axis's own settings into its chip says so on the alarm line and in the journal.
#include <array>

#include "machine/parts.h"

namespace machine {

namespace {

using W = Window;
using M = Parts;
using Load = M::Load;

// Stands in the table for controls that exist but have no effect. Their rows still matter:
// action() then returns an entry for them, which a caller can tell apart from the null it gets for
// an unknown control.
void nothing(M&) {}

constexpr std::array actions{
    // Main window: navigation and exit.
    Action{W::xMain, "Command2", [](M& m) { m.lifecycle.show(W::Traj_form); }},
    Action{W::xMain, "Command1", [](M& m) { m.lifecycle.show(W::PID_form); }},
    Action{W::xMain, "TestForm", [](M& m) { m.lifecycle.show(W::xtestform); }},
    Action{W::xMain, "Command3", [](M& m) { m.lifecycle.Shut_Down(m.clicked); }},

    // Operator window.
    Action{W::Traj_form, "Update_Traj_Main_Axis", [](M& m) { m.axis_commands.Update_Traj_Main_Axis_Click(); m.loaded(0, Load::Trajectory); }},
    Action{W::Traj_form, "Update_Traj_Polish_Axis", [](M& m) { m.axis_commands.Update_Traj_Polish_Axis_Click(); m.loaded(1, Load::Trajectory); }},
    Action{W::Traj_form, "Main_Direction", [](M& m) { m.axis_commands.Main_Direction_Click(); m.loaded(0, Load::Trajectory); }},
    Action{W::Traj_form, "Polish_Direction", [](M& m) { m.axis_commands.Polish_Direction_Click(); m.loaded(1, Load::Trajectory); }},
    Action{W::Traj_form, "Apply_Abrasive", [](M& m) { m.abrasive.Apply_Abrasive_Click(); }},
    Action{W::Traj_form, "Set_Dither_Main_Flag", [](M& m) { m.stroke_runs.Set_Dither_Main_Flag_Click(); }},
    Action{W::Traj_form, "Apply_Abrasive_During_Run", [](M& m) { m.abrasive.Apply_Abrasive_During_Run_Click(); }},
    Action{W::Traj_form, "Status", [](M& m) { m.manual.Status_Click(); }},
    Action{W::Traj_form, "ResetButton", [](M& m) { m.manual.ResetButton_Click(); }},
    Action{W::Traj_form, "RST_INT", [](M& m) { m.manual.RST_INT_Click(); }},
    Action{W::Traj_form, "Define_Home_Main", [](M& m) { m.axis_commands.Define_Home_Main_Click(); }},
    Action{W::Traj_form, "Define_Home_Polish", [](M& m) { m.axis_commands.Define_Home_Polish_Click(); }},
    Action{W::Traj_form, "Seek_Home_Main", [](M& m) { m.homing.Seek_Home_Main_Click(); }},
    Action{W::Traj_form, "Seek_Home_Polish", [](M& m) { m.homing.Seek_Home_Polish_Click(); }},
    Action{W::Traj_form, "Default_Traj", [](M& m) {
                                                  m.settings.Default_Traj_Click();
                                                  m.loaded(0, Load::Both);
                                                  m.loaded(1, Load::Both);
                                              }},
    Action{W::Traj_form, "Start_Traj_Main", [](M& m) { m.axis_commands.Start_Traj_Main_Click(); m.loaded(0, Load::Trajectory); }},
    Action{W::Traj_form, "Start_Traj_Polish", [](M& m) { m.axis_commands.Start_Traj_Polish_Click(); m.loaded(1, Load::Trajectory); }},
    Action{W::Traj_form, "Run_Main", [](M& m) { m.stroke_runs.Run_Main_Click(); }},
    Action{W::Traj_form, "Run_Polish", [](M& m) { m.stroke_runs.Run_Polish_Click(); }},
    Action{W::Traj_form, "Run_Rotary_Drive", [](M& m) { m.manual.Run_Rotary_Drive_Click(); }},
    Action{W::Traj_form, "Stop", [](M& m) { m.stroke_runs.Stop_Click(); }},
    Action{W::Traj_form, "Power_Down", [](M& m) { m.stroke_runs.Power_Down_Click(); }},
    Action{W::Traj_form, "PidForm", [](M& m) { m.lifecycle.show(W::PID_form); }},
    Action{W::Traj_form, "Command1", nothing},
    Action{W::Traj_form, "Exit", [](M& m) { m.lifecycle.Shut_Down(m.clicked); }},
    Action{W::Traj_form, "mnuOpen", [](M& m) { m.lifecycle.show(W::Open_File_Form); }},
    Action{W::Traj_form, "mnuSave", nothing},
    Action{W::Traj_form, "mnuSaveAs", [](M& m) { m.lifecycle.show(W::Save_As_File_Form); }},
    Action{W::Traj_form, "mnuStart_New_Log", nothing},
    Action{W::Traj_form, "mnuExit", [](M& m) { m.lifecycle.Shut_Down(m.clicked); }},
    Action{W::Traj_form, "mnuMonitor", [](M& m) { m.view.open_monitor(); }},
    Action{W::Traj_form, "mnuTuning", [](M& m) { m.view.open_tuning(); }},
    Action{W::Traj_form, "mnuHistory", [](M& m) { m.view.open_history(); }},

    // PID tuning window.
    Action{W::PID_form, "Update_PID_Filter_Main", [](M& m) { m.axis_commands.Update_PID_Filter_Main_Click(); m.loaded(0, Load::Filter); }},
    Action{W::PID_form, "Update_PID_Filter_Polish", [](M& m) { m.axis_commands.Update_PID_Filter_Polish_Click(); m.loaded(1, Load::Filter); }},
    Action{W::PID_form, "TrajFormShow", [](M& m) { m.lifecycle.show(W::Traj_form); }},
    Action{W::PID_form, "Command1", nothing},
    Action{W::PID_form, "Exit", [](M& m) { m.lifecycle.Shut_Down(m.clicked); }},

    // Test window.
    Action{W::xtestform, "Load_def", nothing},
    Action{W::xtestform, "DefineHome", [](M& m) { m.test_window.DefineHome_Click(); }},
    Action{W::xtestform, "SttAndTrack", [](M& m) { m.test_window.SttAndTrack_click(); }},
    Action{W::xtestform, "WRITEBUSTEST", [](M& m) { m.test_window.WRITEBUSTEST_Click(); }},
    Action{W::xtestform, "READBUSTEST", [](M& m) { m.test_window.READBUSTEST_Click(); }},
    Action{W::xtestform, "DISPLAY_INDEX", [](M& m) { m.test_window.DISPLAY_INDEX_Click(); }},
    Action{W::xtestform, "Command1", [](M& m) { m.test_window.Command1_Click(); }},
    Action{W::xtestform, "RDRPtest", [](M& m) { m.test_window.RDRPtest_Click(); }},
    Action{W::xtestform, "RDDPtest", [](M& m) { m.test_window.RDDPtest_Click(); }},
    Action{W::xtestform, "Command2", [](M& m) { m.lifecycle.Shut_Down(m.clicked); }},

    // File windows: browsing is the view's own business; these buttons do nothing.
    Action{W::Open_File_Form, "Openfile_FileListBox", nothing},
    Action{W::Save_As_File_Form, "Save_As_File_Execute", nothing},
    Action{W::Save_As_File_Form, "Cancel_Save_As_File", nothing},
};

}  // namespace

// Finds the row for a click without running it; the caller gets a pointer into the constant table,
// which stays valid for the whole program and must not be freed.
const Action* action(Window w, std::string_view control) {
    // Iterates by reference, since the address of a loop copy would dangle after the return. The
    // scan stops at the first match, so a second row with the same window and name would never be
    // reached. Names must match exactly, including case: "SttAndTrack" is found, "sttandtrack" is
    // not.
    for (const Action& a : actions)
        if (a.window == w && a.control == control) return &a;
    // No row has this pair, even if the control's name exists in another window: "TestForm" is
    // found for xMain but gives null for Traj_form. Callers must check before using the result.
    return nullptr;
}

}  // namespace machine
