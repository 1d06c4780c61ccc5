#pragma once
#include <optional>

#include "mqtt/settings.h"
#include "options.h"
#include "platform/exit_signals.h"
#include "recipe/recipe_file.h"

namespace app {

// The program on the real clock and Qt's event loop: the simulated card, or the real one with --hardware.
// `recipe`, read and checked before, is opened at the end of start-up.
int run_operator(const Options& o, const std::optional<recipe::Recipe>& recipe, std::optional<mqtt::Settings> telemetry,
                 int& argc, char** argv, platform::ExitSignals& exit_signals);

// A script played on the simulated card and a virtual clock; returns the player's status.
// Both publish to the broker when `telemetry` is given.
int run_script(const Options& o, const std::optional<recipe::Recipe>& recipe, std::optional<mqtt::Settings> telemetry,
               int& argc, char** argv, platform::ExitSignals& exit_signals);

}  // namespace app
