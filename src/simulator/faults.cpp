/*
 * Maps the simulated faults to the names that select them, from one constant table. fault_names()
 * lends out the whole table as a span, and fault_named() searches it for an exact match.
 */
#include <algorithm>
#include <array>

#include "simulator/card_impl.h"

namespace simulator {

namespace {

// Sized by fault_count: a row too many fails to compile, while a row too few leaves a
// value-initialised entry, Card_Absent with an empty name, which an empty search text would then
// match.
constexpr std::array<FaultName, fault_count> names{{
    {Fault::Card_Absent, "card-absent"},
    {Fault::Chip0_Stuck_Busy, "chip0-stuck-busy"},
    {Fault::Chip1_Stuck_Busy, "chip1-stuck-busy"},
    {Fault::Chip0_Never_Completes, "chip0-never-completes"},
    {Fault::Chip1_Never_Completes, "chip1-never-completes"},
    {Fault::Chip0_No_Reset, "chip0-no-reset"},
    {Fault::Chip1_No_Reset, "chip1-no-reset"},
    {Fault::Main_Encoder_Lost, "main-encoder-lost"},
    {Fault::Polish_Encoder_Lost, "polish-encoder-lost"},
    {Fault::Main_Switch_Stuck, "main-switch-stuck"},
    {Fault::Polish_Switch_Stuck, "polish-switch-stuck"},
    {Fault::Serial_Missing, "serial-missing"},
    {Fault::Main_Jammed, "main-jammed"},
    {Fault::Polish_Jammed, "polish-jammed"},
    {Fault::Main_Drive_Lost, "main-drive-lost"},
    {Fault::Polish_Drive_Lost, "polish-drive-lost"},
}};

}  // namespace

std::span<const FaultName> fault_names() { return names; }

std::optional<Fault> fault_named(std::string_view name) {
    const auto found = std::find_if(names.begin(), names.end(), [name](const FaultName& f) { return f.name == name; });
    if (found == names.end()) return std::nullopt;
    return found->fault;
}

}  // namespace simulator
