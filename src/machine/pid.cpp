// The PID tuning window: readouts, step buttons and filter loads.
#include "machine/impl.h"
#include "machine/readouts.h"
#include "machine/steps.h"

namespace machine {

namespace {

// T in raise is deduced from both the value and the top, so each top must have exactly the type of
// the field it bounds, or the call does not compile.
constexpr Long gain_top = 100;
constexpr Long ilimit_top = 2000;
// The largest value of an unsigned 8-bit byte; one step beyond it would wrap to 0.
constexpr Byte dclock_top = 255;

// Every parameter steps by 1; "<" acts only above 1.
template <class T>
bool raise(T& value, T top) {
    // The namespace must be spelled out: inside this function the plain name finds the
    // two-argument template itself, which hides the three-argument one.
    return machine::raise(value, top, 1);
}

template <class T>
bool lower(T& value) {
    // The first 1 is the floor and the second the step, so a value of 2 can still go to 1, and a
    // value of 1 or 0 stays.
    return machine::lower(value, 1, 1);
}

}  // namespace

// Writes all ten captions from the state, so a step button need not say which value it changed.
// The captions show the state, which can differ from what a chip has loaded until that chip's
// filter is updated.
void Machine::Impl::Update_PID_Filter_Captions() {
    const State& s = state;
    const Window w = Window::PID_form;
    screens.set_caption(w, "Derivative_Clock_Main", Number_Text(s.DClock_Main));
    screens.set_caption(w, "Prop_Main", Number_Text(s.Proportional_Main));
    screens.set_caption(w, "Int_Main", Number_Text(s.Integral_Main));
    screens.set_caption(w, "Deriv_Main", Number_Text(s.Derivative_Main));
    screens.set_caption(w, "Int_Limit_Main", Number_Text(s.ILimit_Main));
    screens.set_caption(w, "Derivative_Clock_Polish", Number_Text(s.DClock_Polish));
    screens.set_caption(w, "Prop_Polish", Number_Text(s.Proportional_Polish));
    screens.set_caption(w, "Int_Polish", Number_Text(s.Integral_Polish));
    screens.set_caption(w, "Deriv_Polish", Number_Text(s.Derivative_Polish));
    screens.set_caption(w, "Int_Limit_Polish", Number_Text(s.ILimit_Polish));
}

// Sends all five main values to chip 0 in one load, including those not stepped since the last
// one. The gains and the integration limit share one type, so the compiler would not notice two of
// them swapped.
void Machine::Impl::Update_PID_Filter_Main_Click() {
    const State& s = state;
    chips.Load_Filter(0, s.DClock_Main, s.Proportional_Main, s.Integral_Main, s.Derivative_Main, s.ILimit_Main);
}

// The same load for chip 1; stepped polish values reach the chip here and not from their step
// buttons.
void Machine::Impl::Update_PID_Filter_Polish_Click() {
    const State& s = state;
    chips.Load_Filter(1, s.DClock_Polish, s.Proportional_Polish, s.Integral_Polish, s.Derivative_Polish,
                      s.ILimit_Polish);
}

// Like the other step buttons, this changes only the state, and the captions are rewritten only if
// the helper reports true.
void Machine::Impl::Increment_Proportional_Main_Click() {
    if (raise(state.Proportional_Main, gain_top)) Update_PID_Filter_Captions();
}
void Machine::Impl::Decrement_Proportional_Main_Click() {
    if (lower(state.Proportional_Main)) Update_PID_Filter_Captions();
}
void Machine::Impl::Increment_Integral_Main_Click() {
    if (raise(state.Integral_Main, gain_top)) Update_PID_Filter_Captions();
}
void Machine::Impl::Decrement_Integral_Main_Click() {
    if (lower(state.Integral_Main)) Update_PID_Filter_Captions();
}
void Machine::Impl::Increment_Derivative_Main_Click() {
    if (raise(state.Derivative_Main, gain_top)) Update_PID_Filter_Captions();
}
void Machine::Impl::Decrement_Derivative_Main_Click() {
    if (lower(state.Derivative_Main)) Update_PID_Filter_Captions();
}
// The clock is a Byte, so it takes the byte-typed top and not the gains' one.
void Machine::Impl::Increment_DClock_Main_Click() {
    if (raise(state.DClock_Main, dclock_top)) Update_PID_Filter_Captions();
}
void Machine::Impl::Decrement_DClock_Main_Click() {
    if (lower(state.DClock_Main)) Update_PID_Filter_Captions();
}
void Machine::Impl::Increment_ILimit_Main_Click() {
    if (raise(state.ILimit_Main, ilimit_top)) Update_PID_Filter_Captions();
}
void Machine::Impl::Decrement_ILimit_Main_Click() {
    if (lower(state.ILimit_Main)) Update_PID_Filter_Captions();
}
// The polish values have the same tops as the main ones but fields of their own, so stepping one
// axis leaves the other's settings alone.
void Machine::Impl::Increment_Proportional_Polish_Click() {
    if (raise(state.Proportional_Polish, gain_top)) Update_PID_Filter_Captions();
}
void Machine::Impl::Decrement_Proportional_Polish_Click() {
    if (lower(state.Proportional_Polish)) Update_PID_Filter_Captions();
}
void Machine::Impl::Increment_Integral_Polish_Click() {
    if (raise(state.Integral_Polish, gain_top)) Update_PID_Filter_Captions();
}
void Machine::Impl::Decrement_Integral_Polish_Click() {
    if (lower(state.Integral_Polish)) Update_PID_Filter_Captions();
}
void Machine::Impl::Increment_Derivative_Polish_Click() {
    if (raise(state.Derivative_Polish, gain_top)) Update_PID_Filter_Captions();
}
void Machine::Impl::Decrement_Derivative_Polish_Click() {
    if (lower(state.Derivative_Polish)) Update_PID_Filter_Captions();
}
void Machine::Impl::Increment_DClock_Polish_Click() {
    if (raise(state.DClock_Polish, dclock_top)) Update_PID_Filter_Captions();
}
void Machine::Impl::Decrement_DClock_Polish_Click() {
    if (lower(state.DClock_Polish)) Update_PID_Filter_Captions();
}
void Machine::Impl::Increment_ILimit_Polish_Click() {
    if (raise(state.ILimit_Polish, ilimit_top)) Update_PID_Filter_Captions();
}
void Machine::Impl::Decrement_ILimit_Polish_Click() {
    if (lower(state.ILimit_Polish)) Update_PID_Filter_Captions();
}

}  // namespace machine
