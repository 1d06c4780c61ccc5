#include "machine/parts/abrasive.h"

#include "machine/state/decisions.h"

namespace machine {

namespace {

constexpr int arming_interval = 1;  // ms
constexpr std::string_view application_timer = "Abrasive_Application";

}  // namespace

// Both abrasive buttons invert the one flag; only this one touches the valve.
void Abrasive::Apply_Abrasive_Click() {
    state_.Abrasive_During_Run_Flag = hardware::toggled(state_.Abrasive_During_Run_Flag);
    if (state_.Abrasive_During_Run_Flag == True) {
        window_.colour("Apply_Abrasive", Colour::Red);
        bus_.Set_Abrasive("on");
    } else {
        window_.colour("Apply_Abrasive", Colour::Face);
        bus_.Set_Abrasive("off");
    }
}

void Abrasive::Apply_Abrasive_During_Run_Click() {
    state_.Abrasive_During_Run_Flag = hardware::toggled(state_.Abrasive_During_Run_Flag);
    window_.colour("Apply_Abrasive_During_Run", state_.Abrasive_During_Run_Flag == True ? Colour::Red : Colour::Face);
}

void Abrasive::Abrasive_Application_Timer() {
    platform::Timer& t = window_.timer(application_timer);
    t.set_interval(state_.Application_Interval);
    if (abrasive_tick(state_.Abrasive_Applied_Flag) == ValveTick::Open) {
        bus_.Set_Abrasive("on");
        state_.Abrasive_Applied_Flag = True;
    } else {
        bus_.Set_Abrasive("off");
        t.set_enabled(false);
    }
}

void Abrasive::arm() {
    const Arming a =
        arming(state_.main_axis().Real_Position, state_.Abrasive_During_Run_Flag, state_.Abrasive_Applied_Flag);
    if (a.clear_applied) state_.Abrasive_Applied_Flag = False;
    platform::Timer& t = window_.timer(application_timer);
    t.set_interval(arming_interval);
    if (a.enable_timer) t.set_enabled(true);
}

}  // namespace machine
