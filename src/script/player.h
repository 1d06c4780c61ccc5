#pragma once
// Plays a script as the operator against the running program on the simulated
// card, on the virtual clock (or the real one).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "history/writer.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/exit_signals.h"
#include "recipe/recipes.h"
#include "script/pace.h"
#include "simulator/card.h"
#include "windows/tuning_window.h"

namespace script {

struct Script;  // a parsed script: its lines as commands

// Reads and checks FILE before anything runs. On failure returns nullptr and
// fills `errors` with one "FILE:LINE: message" per error.
// A file larger than 16 MiB or a line longer than 64 KiB is refused; a UTF-8
// byte-order mark at the start is passed over. A FIFO's writer is waited for until
// `give_up` becomes readable (the exit signals' pipe).
std::shared_ptr<const Script> load(const std::string& file, std::vector<std::string>& errors, int give_up = -1);
// The same for a script's text, named `file` in the messages.
std::shared_ptr<const Script> parse(const std::string& file, std::string_view text, std::vector<std::string>& errors);

// What the player acts on. The program has already run Main.
struct Session {
    machine::Machine& machine;
    Pace& time;  // the virtual clock, or the real one with --real-time
    simulator::Card& card;
    // The windows are on a screen (--show): let Qt paint between steps.
    bool show = false;
    // Terminating signals: the first one runs the exit sequence between two
    // events, and the session ends there with status 0.
    platform::ExitSignals* exit_signals = nullptr;
    // The tuning bench window, opened by View > Tuning bench (or Ctrl+T).
    windows::TuningWindow* tuning = nullptr;
    // What recipe-open and recipe-save act on.
    recipe::Recipes* recipes = nullptr;
    // The history the session keeps, if any (expect-history reads it).
    history::Writer* history = nullptr;
};

// Switches the faults of the `sim fault` lines the script opens with (before
// any other line), so that start-up itself meets them. Call before Machine::Main.
void set_opening_faults(const Script& script, simulator::Card& card);

// Plays the script after its opening faults: 0 when every line ran and held; 1 when an expectation
// failed (message on stderr, "FILE:LINE: expected ..., got ..."), an action
// could not be done (its window not shown), or lines were left unrun because
// the program ended; 0 also when a signal ended the session. Needs the QApplication and the program's windows.
int play(const Script& script, Session& session);

}  // namespace script
