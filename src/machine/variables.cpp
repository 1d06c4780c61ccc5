// Every machine variable by its name, for scripts (flags as -1 / 0): the
// state's own table, then the port images and the reset check's status byte.
#include <array>
#include <vector>

#include "machine/parts.h"

namespace machine {

namespace {

using M = Parts;

struct Variable {
    std::string_view name;
    long long (*get)(const M&);
};

#define BUS(v) Variable{#v, [](const M& m) -> long long { return m.bus.v(); }}

constexpr std::array outside_state{
    BUS(Control_Byte),
    BUS(Aux_Output_Byte),
    BUS(Rotary_Drive_Flag),
    Variable{"Status_Byte", [](const M& m) -> long long { return m.chips.Status_Byte; }},
};

#undef BUS

}  // namespace

std::span<const std::string_view> variable_names() {
    static const std::vector<std::string_view> names = [] {
        const auto own = state_variable_names();
        std::vector<std::string_view> n(own.begin(), own.end());
        for (const Variable& v : outside_state) n.push_back(v.name);
        return n;
    }();
    return names;
}

std::optional<long long> Machine::variable(std::string_view name) const {
    not_while_told();
    if (auto v = state_value(parts_->state, name)) return v;
    for (const Variable& v : outside_state)
        if (v.name == name) return v.get(*parts_);
    return std::nullopt;
}

}  // namespace machine
