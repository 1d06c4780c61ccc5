#pragma once
#include <optional>

#include "mqtt/settings.h"
#include "options.h"
#include "platform/exit_signals.h"

namespace app {

// The program on the real clock and Qt's event loop: the simulated card, or the real one with --hardware.
int run_operator(const Options& o, std::optional<mqtt::Settings> telemetry, int& argc, char** argv,
                 platform::ExitSignals& exit_signals);

// A script played on the simulated card and a virtual clock; returns the player's status.
// Both publish to the broker when `telemetry` is given.
int run_script(const Options& o, std::optional<mqtt::Settings> telemetry, int& argc, char** argv,
               platform::ExitSignals& exit_signals);

}  // namespace app
