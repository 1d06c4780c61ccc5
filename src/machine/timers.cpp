#include "machine/timers.h"

#include <array>

namespace machine {

namespace {

// In the operator window's design order, which is also the order the timers are made in.
constexpr std::array designs{
    TimerDesign{Window::Traj_form, "Position_Monitor", Tick::Position_Monitor, 100, false},
    TimerDesign{Window::Traj_form, "Abrasive_Application", Tick::Abrasive_Application, 1, false},
    TimerDesign{Window::Traj_form, "Seek_Scan_Polish", Tick::Seek_Scan_Polish, 20, true},
    TimerDesign{Window::Traj_form, "Run_Stroke_Polish", Tick::Run_Stroke_Polish, 100, false},
    TimerDesign{Window::Traj_form, "Seek_Scan_Main", Tick::Seek_Scan_Main, 20, false},
    TimerDesign{Window::Traj_form, "Run_Stroke_Main", Tick::Run_Stroke_Main, 100, false},
    TimerDesign{Window::xtestform, "Timer2", Tick::Timer2, 50, false},
    TimerDesign{Window::xtestform, "Timer1", Tick::Timer1, 10, false},
};

}  // namespace

std::span<const TimerDesign> timer_designs() { return designs; }

}  // namespace machine
