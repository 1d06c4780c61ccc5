#include "machine/state/step_buttons.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "machine/state/decisions.h"
#include "machine/state/steps.h"

namespace machine {

namespace {

using K = StepKind;
using R = StepReadouts;
constexpr Window T = Window::Traj_form;
constexpr Window P = Window::PID_form;

constexpr Long gain_top = 100;
constexpr Long ilimit_top = 2000;
constexpr Long dclock_top = 255;

constexpr StepButton row(Window w, std::string_view control, std::string_view handler, std::string_view variable,
                          K kind, Long step, Long limit, R refresh) {
    return {w, control, handler, variable, kind, step, limit, refresh};
}

constexpr std::array buttons{
    // Operator window; the main target is edited on its magnitude, keeping its sign.
    row(T, "Increment_Acceleration_Main", "Increment_Acceleration_Main_Click", "Acceleration_Main", K::Raise, 50, 4000, R::Trajectory),
    row(T, "Decrement_Acceleration_Main", "Decrement_Acceleration_Main_Click", "Acceleration_Main", K::Lower, 50, 50, R::Trajectory),
    row(T, "Increment_Velocity_Main", "Increment_Velocity_Main_Click", "Velocity_Main", K::Raise, 100000, 100000000, R::Trajectory),
    row(T, "Decrement_Velocity_Main", "Decrement_Velocity_Main_Click", "Velocity_Main", K::Lower, 100000, 1, R::Trajectory),
    row(T, "Position_Increment_Main", "Position_Increment_Main_Click", "Position_Main", K::Raise_Magnitude, 2400, 500000, R::Trajectory),
    row(T, "Position_Decrement_Main", "Position_Decrement_Main_Click", "Position_Main", K::Lower_Magnitude, 2400, 5000, R::Trajectory),
    row(T, "Increment_Acceleration_Polish", "Increment_Acceleration_Polish_Click", "Acceleration_Polish", K::Raise, 50, 4000, R::Trajectory),
    row(T, "Decrement_Acceleration_Polish", "Decrement_Acceleration_Polish_Click", "Acceleration_Polish", K::Lower, 50, 50, R::Trajectory),
    row(T, "Increment_Velocity_Polish", "Increment_Velocity_Polish_Click", "Velocity_Polish", K::Raise, 10000, 100000000, R::Trajectory),
    row(T, "Decrement_Velocity_Polish", "Decrement_Velocity_Polish_Click", "Velocity_Polish", K::Lower, 10000, 1, R::Trajectory),
    row(T, "Increment_Position_Polish", "Increment_Position_Polish_Click", "Position_Polish", K::Raise, 2400, 500000, R::Trajectory),
    row(T, "Decrement_Position_Polish", "Decrement_Position_Polish_Click", "Position_Polish", K::Lower, 2400, 5000, R::Trajectory),
    row(T, "Increment_Runtime", "Increment_Runtime_Click", "Run_Duration", K::Raise, 100, 10000, R::Run_Duration),
    row(T, "Decrement_Runtime", "Decrement_Runtime_Click", "Run_Duration", K::Lower, 100, 100, R::Run_Duration),
    row(T, "Increment_Application_Time", "Increment_Application_Time_Click", "Application_Interval", K::Raise_Interval, 100, 0, R::Application_Time),
    row(T, "Decrement_Application_Time", "Decrement_Application_Time_Click", "Application_Interval", K::Lower_Interval, 100, 0, R::Application_Time),

    // PID window: every parameter steps by 1 and "<" acts only above 1.
    row(P, "Increment_Proportional_Main", "Increment_Proportional_Main_Click", "Proportional_Main", K::Raise, 1, gain_top, R::Filter),
    row(P, "Decrement_Proportional_Main", "Decrement_Proportional_Main_Click", "Proportional_Main", K::Lower, 1, 1, R::Filter),
    row(P, "Increment_Integral_Main", "Increment_Integral_Main_Click", "Integral_Main", K::Raise, 1, gain_top, R::Filter),
    row(P, "Decrement_Integral_Main", "Decrement_Integral_Main_Click", "Integral_Main", K::Lower, 1, 1, R::Filter),
    row(P, "Increment_Derivative_Main", "Increment_Derivative_Main_Click", "Derivative_Main", K::Raise, 1, gain_top, R::Filter),
    row(P, "Decrement_Derivative_Main", "Decrement_Derivative_Main_Click", "Derivative_Main", K::Lower, 1, 1, R::Filter),
    row(P, "Increment_DClock_Main", "Increment_DClock_Main_Click", "DClock_Main", K::Raise, 1, dclock_top, R::Filter),
    row(P, "Decrement_DClock_Main", "Decrement_DClock_Main_Click", "DClock_Main", K::Lower, 1, 1, R::Filter),
    row(P, "Increment_ILimit_Main", "Increment_ILimit_Main_Click", "ILimit_Main", K::Raise, 1, ilimit_top, R::Filter),
    row(P, "Decrement_ILimit_Main", "Decrement_ILimit_Main_Click", "ILimit_Main", K::Lower, 1, 1, R::Filter),
    row(P, "Increment_Proportional_Polish", "Increment_Proportional_Polish_Click", "Proportional_Polish", K::Raise, 1, gain_top, R::Filter),
    row(P, "Decrement_Proportional_Polish", "Decrement_Proportional_Polish_Click", "Proportional_Polish", K::Lower, 1, 1, R::Filter),
    row(P, "Increment_Integral_Polish", "Increment_Integral_Polish_Click", "Integral_Polish", K::Raise, 1, gain_top, R::Filter),
    row(P, "Decrement_Integral_Polish", "Decrement_Integral_Polish_Click", "Integral_Polish", K::Lower, 1, 1, R::Filter),
    row(P, "Increment_Derivative_Polish", "Increment_Derivative_Polish_Click", "Derivative_Polish", K::Raise, 1, gain_top, R::Filter),
    row(P, "Decrement_Derivative_Polish", "Decrement_Derivative_Polish_Click", "Derivative_Polish", K::Lower, 1, 1, R::Filter),
    row(P, "Increment_DClock_Polish", "Increment_DClock_Polish_Click", "DClock_Polish", K::Raise, 1, dclock_top, R::Filter),
    row(P, "Decrement_DClock_Polish", "Decrement_DClock_Polish_Click", "DClock_Polish", K::Lower, 1, 1, R::Filter),
    row(P, "Increment_ILimit_Polish", "Increment_ILimit_Polish_Click", "ILimit_Polish", K::Raise, 1, ilimit_top, R::Filter),
    row(P, "Decrement_ILimit_Polish", "Decrement_ILimit_Polish_Click", "ILimit_Polish", K::Lower, 1, 1, R::Filter),
};

template <class T>
bool edit(T& v, const StepButton& b) {
    const auto step = static_cast<T>(b.step);
    const auto limit = static_cast<T>(b.limit);
    switch (b.kind) {
    case K::Raise: return raise(v, limit, step);
    case K::Lower: return lower(v, limit, step);
    case K::Raise_Magnitude:
        if (!(std::abs(std::int64_t{v}) < b.limit)) return false;
        v = static_cast<T>(v > 0 ? v + step : v - step);
        return true;
    case K::Lower_Magnitude:
        if (!(std::abs(std::int64_t{v}) > b.limit)) return false;
        v = static_cast<T>(v > 0 ? v - step : v + step);
        return true;
    case K::Raise_Interval:
        if (!valid_timer_interval(std::int64_t{v} + b.step)) return false;
        v = static_cast<T>(v + step);
        return true;
    case K::Lower_Interval:
        if (!valid_timer_interval(std::int64_t{v} - b.step)) return false;
        v = static_cast<T>(v - step);
        return true;
    }
    return false;
}

}  // namespace

std::span<const StepButton> step_buttons() { return buttons; }

const StepButton* step_button(Window w, std::string_view control) {
    for (const StepButton& b : buttons)
        if (b.window == w && b.control == control) return &b;
    return nullptr;
}

bool press(State& state, const StepButton& b) {
    const auto ref = state_variable(state, b.variable);
    if (!ref) throw std::logic_error("step button " + std::string(b.control) + " edits no variable");
    return std::visit([&](auto* v) { return edit(*v, b); }, *ref);
}

}  // namespace machine
