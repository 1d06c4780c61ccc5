#pragma once
// Plays a script as the operator against the running program on the simulated
// card and the virtual clock.
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/virtual_timers.h"
#include "simulator/card.h"

namespace script {

struct Script;  // a parsed script: its lines as commands

// Reads and checks FILE before anything runs. On failure returns nullptr and
// fills `errors` with one "FILE:LINE: message" per error.
std::shared_ptr<const Script> load(const std::string& file, std::vector<std::string>& errors);

// What the player acts on. The program has already run Main.
struct Session {
    machine::Machine& machine;
    platform::VirtualClock& clock;
    platform::VirtualTimers& timers;
    simulator::Card& card;
    // The windows are on a screen (--show): let Qt paint between steps.
    bool show = false;
};

// Plays the script: 0 when every line ran and held; 1 when an expectation
// failed (message on stderr, "FILE:LINE: expected ..., got ..."), an action
// could not be done (its window not shown), or lines were left unrun because
// the program ended. Needs the QApplication and the program's windows.
int play(const Script& script, Session& session);

}  // namespace script
