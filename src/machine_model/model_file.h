#pragma once
// A machine-model file: TOML, a header table [model] (format version) and one table per
// axis ([main], [polish]) with the simulated axis's drive, mass, friction and home
// switch. It belongs to the machine, not to a job: recipes never hold it. Taken whole
// or not at all, every value checked first; a value left out takes the built-in one.
//
// Forces are worded per unit of the drive's counts and samples: drive_gain counts/sample²
// per drive step, frictions counts/sample² (viscous per count/sample), all for a mass of
// 1; `mass` divides them all (the built-in machine has mass 1).
#include <string>
#include <string_view>
#include <variant>

#include "recipe/findings.h"
#include "simulator/machine_parameters.h"

namespace machine_model {

using simulator::AxisParameters;
using simulator::MachineParameters;
using recipe::Problem;

inline constexpr int format_version = 1;
inline constexpr std::size_t largest_file = 1 << 16;
// Before what is wrong with a file, wherever a person is told.
inline constexpr std::string_view not_read = "machine model not read: ";

// The machine in `file`, or what is wrong with it.
std::variant<MachineParameters, Problem> read_model(const std::string& file);
// The same for a file's text; `file` names it in the messages.
std::variant<MachineParameters, Problem> parse_model(std::string_view text, const std::string& file);

// The text of the machine's file (with mass 1).
std::string model_text(const MachineParameters& m);
// Writes the machine as `file`, replacing it whole; what went wrong, or empty.
Problem write_model(const std::string& file, const MachineParameters& m);

}  // namespace machine_model
