#pragma once
#include <optional>

#include "mqtt/settings.h"
#include "options.h"
#include "platform/exit_signals.h"
#include "recipe/recipe_file.h"
#include "simulator/machine_parameters.h"

namespace app {

// What the command line's files held, read and checked before the program starts.
struct Opened {
    std::optional<recipe::Recipe> recipe;  // opened at the end of start-up
    simulator::MachineParameters machine = simulator::machine_parameters;  // the simulated card's
};

// The program on the real clock and Qt's event loop: the simulated card, or the real one with --hardware.
int run_operator(const Options& o, const Opened& opened, std::optional<mqtt::Settings> telemetry, int& argc,
                 char** argv, platform::ExitSignals& exit_signals);

// A script played on the simulated card and a virtual clock; returns the player's status.
// Both publish to the broker when `telemetry` is given.
int run_script(const Options& o, const Opened& opened, std::optional<mqtt::Settings> telemetry, int& argc,
               char** argv, platform::ExitSignals& exit_signals);

}  // namespace app
