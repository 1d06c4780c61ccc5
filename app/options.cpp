#include "options.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/nearest_names.h"

namespace app {

const char* const usage =
    "Usage: polisher [OPTION]...\n"
    "Operator program of the two-axis polishing machine. Without options it runs\n"
    "on the simulated card.\n"
    "\n"
    "  --hardware        drive the real interface card (I/O ports 0x180-0x183 and\n"
    "                    0x1A0-0x1A3) and the real serial port of the home switches;\n"
    "                    needs the capability cap_sys_rawio\n"
    "  --serial DEVICE   serial device of the home switches (default /dev/ttyS1);\n"
    "                    with --hardware only\n"
    "  --trace FILE      record every port access into FILE, one line each\n"
    "  --script FILE     play FILE as the operator on the simulated card and a virtual\n"
    "                    clock, without showing the windows; exit status 0 when\n"
    "                    every line ran and held, 1 when one failed or lines were\n"
    "                    left unrun, 2 when FILE cannot be read or has errors\n"
    "  --show            show the windows while a script plays\n"
    "  --monitor         open the machine monitor at start-up (plots, machine, bus)\n"
    "  --real-time       play a script on the real clock and the window system's\n"
    "                    timers, as the program runs, instead of the virtual clock\n"
    "  --fault NAME      switch on a fault of the simulated card before start-up\n"
    "                    (repeatable; the names and what each does are under FAULTS\n"
    "                    in the manual page, man polisher)\n"
    "  --journal FILE    keep the journal of what happened in FILE (default\n"
    "                    $XDG_STATE_HOME/polisher/journal.log; a script keeps none\n"
    "                    unless this is given)\n"
    "  --no-journal      keep no journal\n"
    "  --history FILE    keep the history of sessions, runs, alarms and counters in\n"
    "                    FILE (default $XDG_STATE_HOME/polisher/history.db; a script\n"
    "                    keeps none unless this is given)\n"
    "  --no-history      keep no history\n"
    "  --recipe FILE     open the recipe in FILE at the end of start-up; a recipe\n"
    "                    that cannot be opened ends the program with status 2\n"
    "  --machine-model FILE  simulate the machine in FILE (TOML: each axis's drive,\n"
    "                    mass, friction and home switch; docs/machine-model.toml\n"
    "                    holds the built-in one) instead of the built-in machine\n"
    "  --telemetry FILE  publish the machine's status and events to the MQTT broker\n"
    "                    FILE names (default $XDG_CONFIG_HOME/polisher/telemetry.toml\n"
    "                    when it exists; a script publishes only with this)\n"
    "  --list-names      list every window, control, timer, variable and fault a\n"
    "                    script may name, and exit\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "The manual page (man polisher) describes the script language, the faults\n"
    "(FAULTS), the status line, the journal and the exit statuses.\n";

namespace {

// The options that only switch something on.
struct Flag {
    std::string_view name;
    // A pointer to member rather than an address, so that the table can be constexpr and serve
    // whichever Options object parse is filling.
    bool Options::*member;
};
constexpr Flag flags[] = {
    {"--hardware", &Options::hardware}, {"--show", &Options::show},          {"--monitor", &Options::monitor},
    {"--real-time", &Options::real_time}, {"--no-journal", &Options::no_journal},
    {"--no-history", &Options::no_history},
};

// "--name VALUE" or "--name=VALUE"; false when the value is missing or empty
// (an empty file name would otherwise quietly mean "not asked for").
bool take_value(std::string_view arg, std::string_view name, int& i, int argc, char** argv, std::string& value,
                bool& matched) {
    matched = false;
    if (arg == name) {
        matched = true;
        if (i + 1 >= argc) return false;
        // Takes the next argument whatever it looks like: '--trace --show' names the trace file
        // '--show'. Advancing i keeps parse from reading the value as an option.
        value = argv[++i];
        return !value.empty();
    }
    // The '=' test keeps a longer name from matching: '--traces' has 's' at index 7, while
    // '--trace=a=b' has '=' there and gives the value 'a=b'.
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        matched = true;
        value = std::string(arg.substr(name.size() + 1));
        return !value.empty();
    }
    // Some other option, which is no error: the caller tells this from a value taken by looking at
    // matched.
    return true;
}

// Every option, for the nearest ones to an unknown one.
constexpr std::string_view option_names[] = {
    "--hardware", "--serial",     "--trace",      "--script", "--show", "--monitor", "--real-time",
    "--fault",    "--journal",    "--no-journal", "--recipe", "--machine-model", "--list-names", "--help", "--version", "--telemetry",
};

std::string fault_hint(std::string_view fault) {
    std::vector<std::string_view> names;
    for (const simulator::FaultName& f : simulator::fault_names()) names.push_back(f.name);
    return platform::nearest_hint(fault, names);
}

}  // namespace

std::variant<Options, Help, Version, ListNames, UsageError> parse(int argc, char** argv) {
    Options o;
    // Help and the version are given only for a command line that is right as a whole.
    bool help = false, version = false, list_names = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        if (arg == "--list-names") {
            list_names = true;
            continue;
        }
        if (const auto flag = std::find_if(std::begin(flags), std::end(flags), [&](const Flag& f) { return arg == f.name; });
            flag != std::end(flags)) {
            o.*(flag->member) = true;
            continue;
        }
        bool matched = false;
        std::string fault;
        if (!take_value(arg, "--fault", i, argc, argv, fault, matched)) return UsageError{"--fault needs a value"};
        if (matched) {
            const auto f = simulator::fault_named(fault);
            if (!f) return UsageError{"unknown fault '" + fault + "'" + fault_hint(fault)};
            o.faults.push_back(*f);
            continue;
        }
        for (auto [name, value] : {std::pair{"--serial", &o.serial}, std::pair{"--trace", &o.trace},
                                   std::pair{"--script", &o.script}, std::pair{"--journal", &o.journal},
                                   std::pair{"--history", &o.history}, std::pair{"--recipe", &o.recipe},
                                   std::pair{"--telemetry", &o.telemetry}, std::pair{"--machine-model", &o.machine_model}}) {
            // A second value would quietly replace the first: the user meant one of them.
            const bool given = !value->empty();
            if (!take_value(arg, name, i, argc, argv, *value, matched))
                return UsageError{std::string(name) + " needs a value"};
            if (matched && given) return UsageError{std::string(name) + " is given more than once"};
            if (matched) break;
        }
        if (!matched)
            return UsageError{"unknown option '" + std::string(arg) + "'" +
                              platform::nearest_hint(arg.substr(0, arg.find('=')), option_names)};
    }
    if (help) return Help{};
    if (version) return Version{};
    if (list_names) return ListNames{};
    if (o.hardware && !o.script.empty())
        return UsageError{"--script plays on the simulated card; it cannot be used with --hardware"};
    if (o.hardware && !o.faults.empty())
        return UsageError{"--fault acts on the simulated card; it cannot be used with --hardware"};
    if (o.hardware && !o.machine_model.empty())
        return UsageError{"--machine-model is the simulated card's machine; it cannot be used with --hardware"};
    if (o.no_journal && !o.journal.empty()) return UsageError{"--journal and --no-journal contradict each other"};
    if (o.no_history && !o.history.empty()) return UsageError{"--history and --no-history contradict each other"};
    if (o.real_time && o.script.empty()) return UsageError{"--real-time is for a script; use it with --script"};
    if (!o.serial.empty() && !o.hardware) return UsageError{"--serial names a real serial device; use it with --hardware"};
    return o;
}

}  // namespace app
