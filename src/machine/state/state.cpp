// The one table of the state's variables by name. An axis field is listed once
// and gives both axes' names: Name_Main / Name_Polish, the flags
// Name_Main_Flag / Name_Polish_Flag.
#include "machine/state/state.h"

namespace machine {

namespace {

struct Entry {
    std::string_view name;
    VariableRef (*ref)(State&);
};

#define AXIS(field, main_name, polish_name)                                      \
    Entry{main_name, [](State& s) -> VariableRef { return &s.axes[0].field; }}, \
        Entry{polish_name, [](State& s) -> VariableRef { return &s.axes[1].field; }}
#define AXIS_VALUE(field) AXIS(field, #field "_Main", #field "_Polish")
#define AXIS_FLAG(field) AXIS(field##_Flag, #field "_Main_Flag", #field "_Polish_Flag")
#define SHARED(field) Entry{#field, [](State& s) -> VariableRef { return &s.field; }}

constexpr std::array entries{
    AXIS_VALUE(Acceleration),  AXIS_VALUE(Velocity),         AXIS_VALUE(Position),
    AXIS_VALUE(Stroke_Target), AXIS_VALUE(DClock),           AXIS_VALUE(Proportional),
    AXIS_VALUE(Integral),      AXIS_VALUE(Derivative),       AXIS_VALUE(ILimit),
    AXIS_VALUE(Desired_Position), AXIS_VALUE(Real_Position), AXIS_VALUE(Home_Position),
    AXIS_FLAG(Seek_Home),      AXIS_FLAG(Home_Found),        AXIS_FLAG(Return_Home),
    AXIS_FLAG(Run),            SHARED(Dither_Main_Flag),     SHARED(Abrasive_During_Run_Flag),
    SHARED(Abrasive_Applied_Flag), SHARED(Application_Interval), SHARED(Stroke_Counter),
    SHARED(Run_Duration),
};

#undef AXIS
#undef AXIS_VALUE
#undef AXIS_FLAG
#undef SHARED

constexpr auto names = [] {
    std::array<std::string_view, entries.size()> n{};
    for (std::size_t i = 0; i < entries.size(); ++i) n[i] = entries[i].name;
    return n;
}();

}  // namespace

std::optional<VariableRef> state_variable(State& state, std::string_view name) {
    for (const Entry& e : entries)
        if (e.name == name) return e.ref(state);
    return std::nullopt;
}

std::optional<long long> state_value(const State& state, std::string_view name) {
    // Reading only: the table's references are taken on a copy.
    State copy = state;
    const auto ref = state_variable(copy, name);
    if (!ref) return std::nullopt;
    return std::visit([](auto* v) -> long long { return *v; }, *ref);
}

std::span<const std::string_view> state_variable_names() { return names; }

}  // namespace machine
