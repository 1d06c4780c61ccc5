// The abrasive valve: by hand, and dosed by the application timer during a main run.
#include "machine/decisions.h"
#include "machine/impl.h"
#include "machine/readouts.h"

namespace machine {

namespace {

constexpr Long application_step = 100;  // ms
constexpr int arming_interval = 1;      // ms

}  // namespace

// Both abrasive buttons invert the one flag; only this one touches the valve.
void Machine::Impl::Apply_Abrasive_Click() {
    state.Abrasive_During_Run_Flag = hardware::toggled(state.Abrasive_During_Run_Flag);
    if (state.Abrasive_During_Run_Flag == True) {
        colour("Apply_Abrasive", Colour::Red);
        bus.Set_Abrasive("on");
    } else {
        colour("Apply_Abrasive", Colour::Face);
        bus.Set_Abrasive("off");
    }
}

void Machine::Impl::Apply_Abrasive_During_Run_Click() {
    state.Abrasive_During_Run_Flag = hardware::toggled(state.Abrasive_During_Run_Flag);
    colour("Apply_Abrasive_During_Run", state.Abrasive_During_Run_Flag == True ? Colour::Red : Colour::Face);
}

// Edits that would leave the range of a timer interval are refused.
void Machine::Impl::Decrement_Application_Time_Click() {
    if (!valid_timer_interval(std::int64_t{state.Application_Interval} - application_step)) return;
    state.Application_Interval -= application_step;
    caption("Application_Time", Number_Text(state.Application_Interval / 1000.0));
}

void Machine::Impl::Increment_Application_Time_Click() {
    if (!valid_timer_interval(std::int64_t{state.Application_Interval} + application_step)) return;
    state.Application_Interval += application_step;
    caption("Application_Time", Number_Text(state.Application_Interval / 1000.0));
}

void Machine::Impl::Abrasive_Application_Timer() {
    platform::Timer& t = timer("Abrasive_Application");
    t.set_interval(state.Application_Interval);
    if (abrasive_tick(state.Abrasive_Applied_Flag) == Valve_Tick::Open) {
        bus.Set_Abrasive("on");
        state.Abrasive_Applied_Flag = True;
    } else {
        bus.Set_Abrasive("off");
        t.set_enabled(false);
    }
}

void Machine::Impl::arm_abrasive() {
    const Arming a = arming(state.Real_Position_Main, state.Abrasive_During_Run_Flag, state.Abrasive_Applied_Flag);
    if (a.clear_applied) state.Abrasive_Applied_Flag = False;
    platform::Timer& t = timer("Abrasive_Application");
    t.set_interval(arming_interval);
    if (a.enable_timer) t.set_enabled(true);
}

}  // namespace machine
