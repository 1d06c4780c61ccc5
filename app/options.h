#pragma once
#include <string>
#include <variant>
#include <vector>

#include "simulator/card.h"

namespace app {

struct Options {
    bool hardware = false;     // the real card and serial port instead of the simulated machine
    std::string serial;        // serial device of the home switches (hardware only)
    std::string trace;         // file that records every port access
    std::string script;        // operator script played on the simulated machine
    bool show = false;         // show the windows while a script plays
    bool monitor = false;      // open the machine monitor at start-up
    bool real_time = false;    // a script plays on the real clock and Qt's timers
    std::vector<simulator::Fault> faults;  // faults of the simulated card, on from before start-up
    std::string journal;       // the journal file, if not the default one
    bool no_journal = false;   // keep no journal
    std::string history;       // the history file, if not the default one
    bool no_history = false;   // keep no history
    std::string recipe;        // a recipe opened at the end of start-up
    std::string telemetry;     // the telemetry file, if not the default one
    std::string machine_model; // the simulated card's machine, if not the built-in one
};

struct Help {};
struct Version {};
struct ListNames {};  // every name a script may use
struct UsageError {
    std::string message;
};

// The command line, or a request for help, the version or the names, or what is wrong with it.
std::variant<Options, Help, Version, ListNames, UsageError> parse(int argc, char** argv);

extern const char* const usage;

}  // namespace app
