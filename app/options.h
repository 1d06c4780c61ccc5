#pragma once
#include <string>
#include <variant>

namespace app {

struct Options {
    bool hardware = false;     // the real card and serial port instead of the simulated machine
    std::string serial;        // serial device of the home switches (hardware only)
    std::string trace;         // file that records every port access
    std::string script;        // operator script played on the simulated machine
    bool show = false;         // show the windows while a script plays
};

struct Help {};
struct Usage_Error {
    std::string message;
};

// The command line, or a request for help, or what is wrong with it.
std::variant<Options, Help, Usage_Error> parse(int argc, char** argv);

extern const char* const usage;

}  // namespace app
