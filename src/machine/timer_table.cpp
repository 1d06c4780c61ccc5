// Every window timer: its window, name, interval, whether it runs from the window's
// load on, and the handler its tick runs.
#include <array>

#include "machine/parts.h"
#include "machine/window_model/timers.h"

namespace machine {

namespace {

using W = Window;
using M = Parts;

// In the operator window's design order, which is also the order the timers are made in.
constexpr std::array designs{
    TimerDesign{W::Traj_form, "Position_Monitor", 100, false, [](M& m) { m.homing.Position_Monitor_Timer(); }},
    TimerDesign{W::Traj_form, "Abrasive_Application", 1, false, [](M& m) { m.abrasive.Abrasive_Application_Timer(); }},
    TimerDesign{W::Traj_form, "Seek_Scan_Polish", 20, true, [](M& m) { m.homing.Seek_Scan_Polish_Timer(); }},
    TimerDesign{W::Traj_form, "Run_Stroke_Polish", 100, false, [](M& m) { m.stroke_runs.Run_Stroke_Polish_Timer(); }},
    TimerDesign{W::Traj_form, "Seek_Scan_Main", 20, false, [](M& m) { m.homing.Seek_Scan_Main_Timer(); }},
    TimerDesign{W::Traj_form, "Run_Stroke_Main", 100, false, [](M& m) { m.stroke_runs.Run_Stroke_Main_Timer(); }},
    TimerDesign{W::xtestform, "Timer2", 50, false, [](M& m) { m.test_window.Timer2_Timer(); }},
    TimerDesign{W::xtestform, "Timer1", 10, false, nullptr},
};

}  // namespace

std::span<const TimerDesign> timer_designs() { return designs; }

}  // namespace machine
