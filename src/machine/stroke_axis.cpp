// What the main and polish stroke runs share: the run toggle and the opening
// of every tick (status of both chips, positions read, following error shown).
#include "machine/impl.h"
#include "machine/readouts.h"

namespace machine {

struct Machine::Impl::Stroke_Axis {
    Byte chip;
    std::string_view timer;
    std::string_view button;
    std::string_view error_readout;
    Flag State::*running;
    Long State::*target;
    Long State::*position;
    Long State::*desired;
    Long State::*real;
};

const Machine::Impl::Stroke_Axis Machine::Impl::main_stroke{
    0, "Run_Stroke_Main", "Run_Main", "Main_Error", &State::Run_Main_Flag, &State::Stroke_Target_Main,
    &State::Position_Main, &State::Desired_Position_Main, &State::Real_Position_Main,
};

const Machine::Impl::Stroke_Axis Machine::Impl::polish_stroke{
    1, "Run_Stroke_Polish", "Run_Polish", "Polish_Error", &State::Run_Polish_Flag, &State::Stroke_Target_Polish,
    &State::Position_Polish, &State::Desired_Position_Polish, &State::Real_Position_Polish,
};

// No trajectory is loaded on start: the first move is whatever the chip holds.
void Machine::Impl::run_toggle(const Stroke_Axis& a) {
    chips.Stop_Smoothly(a.chip);
    chips.Reset_Interrupts(a.chip, 0);
    platform::Timer& t = timer(a.timer);
    t.set_enabled(!t.enabled());
    if (t.enabled()) {
        colour(a.button, Colour::Red);
        state.*a.running = True;
        state.*a.target = state.*a.position;
        chips.Start_Trajectory(a.chip);
    } else {
        colour(a.button, Colour::Face);
        state.*a.running = False;
    }
}

std::int64_t Machine::Impl::read_following_error(const Stroke_Axis& a) {
    Status_Click();
    state.*a.desired = chips.Read_Desired_Position(a.chip);
    state.*a.real = chips.Read_Real_Position(a.chip);
    const std::int64_t error = std::int64_t{state.*a.real} - state.*a.desired;
    caption(a.error_readout, Plain_Text(error));
    return error;
}

}  // namespace machine
