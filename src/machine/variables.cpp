// Every machine-state variable by its name, for scripts (flags as -1 / 0).
#include <array>

#include "machine/impl.h"

namespace machine {

namespace {

using M = Machine::Impl;

struct Variable {
    std::string_view name;
    long long (*get)(const M&);
};

// One entry per variable: the name as written in the code it reads.
#define STATE(v) Variable{#v, [](const M& m) -> long long { return m.state.v; }}
#define BUS(v) Variable{#v, [](const M& m) -> long long { return m.bus.v; }}

constexpr std::array variables{
    STATE(Acceleration_Main),       STATE(Velocity_Main),           STATE(Position_Main),
    STATE(Acceleration_Polish),     STATE(Velocity_Polish),         STATE(Position_Polish),
    STATE(Stroke_Target_Main),      STATE(Stroke_Target_Polish),    STATE(DClock_Main),
    STATE(Proportional_Main),       STATE(Integral_Main),           STATE(Derivative_Main),
    STATE(ILimit_Main),             STATE(DClock_Polish),           STATE(Proportional_Polish),
    STATE(Integral_Polish),         STATE(Derivative_Polish),       STATE(ILimit_Polish),
    STATE(Desired_Position_Main),   STATE(Real_Position_Main),      STATE(Desired_Position_Polish),
    STATE(Real_Position_Polish),    STATE(Home_Position_Main),      STATE(Home_Position_Polish),
    STATE(Seek_Home_Main_Flag),     STATE(Home_Found_Main_Flag),    STATE(Return_Home_Main_Flag),
    STATE(Run_Main_Flag),           STATE(Dither_Main_Flag),        STATE(Seek_Home_Polish_Flag),
    STATE(Home_Found_Polish_Flag),  STATE(Return_Home_Polish_Flag), STATE(Run_Polish_Flag),
    STATE(Abrasive_During_Run_Flag), STATE(Abrasive_Applied_Flag),  STATE(Application_Interval),
    STATE(Stroke_Counter),          STATE(Run_Duration),            BUS(Control_Byte),
    BUS(Aux_Output_Byte),           BUS(Rotary_Drive_Flag),
    Variable{"Status_Byte", [](const M& m) -> long long { return m.chips.Status_Byte; }},
};

#undef STATE
#undef BUS

}  // namespace

namespace {

constexpr auto names = [] {
    std::array<std::string_view, variables.size()> n{};
    for (std::size_t i = 0; i < variables.size(); ++i) n[i] = variables[i].name;
    return n;
}();

}  // namespace

std::span<const std::string_view> variable_names() { return names; }

std::optional<long long> Machine::variable(std::string_view name) const {
    for (const Variable& v : variables)
        if (v.name == name) return v.get(*impl_);
    return std::nullopt;
}

}  // namespace machine
