#pragma once
#include "options.h"
#include "platform/exit_signals.h"

namespace app {

// The program on the real clock and Qt's event loop: the simulated card, or the real one with --hardware.
int run_operator(const Options& o, int& argc, char** argv, platform::ExitSignals& exit_signals);

// A script played on the simulated card and a virtual clock; returns the player's status.
int run_script(const Options& o, int& argc, char** argv, platform::ExitSignals& exit_signals);

}  // namespace app
