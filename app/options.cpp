#include "options.h"

#include <string_view>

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
    "  --help            show this text and exit\n";

namespace {

// "--name VALUE" or "--name=VALUE"; false when the value is missing.
bool take_value(std::string_view arg, std::string_view name, int& i, int argc, char** argv, std::string& value,
                bool& matched) {
    matched = false;
    if (arg == name) {
        matched = true;
        if (i + 1 >= argc) return false;
        value = argv[++i];
        return true;
    }
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        matched = true;
        value = std::string(arg.substr(name.size() + 1));
        return !value.empty();
    }
    return true;
}

}  // namespace

std::variant<Options, Help, Usage_Error> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return Help{};
        if (arg == "--hardware") {
            o.hardware = true;
            continue;
        }
        if (arg == "--show") {
            o.show = true;
            continue;
        }
        bool matched = false;
        for (auto [name, value] : {std::pair{"--serial", &o.serial}, std::pair{"--trace", &o.trace},
                                   std::pair{"--script", &o.script}}) {
            if (!take_value(arg, name, i, argc, argv, *value, matched))
                return Usage_Error{std::string(name) + " needs a value"};
            if (matched) break;
        }
        if (!matched) return Usage_Error{"unknown option '" + std::string(arg) + "'"};
    }
    if (o.hardware && !o.script.empty())
        return Usage_Error{"--script plays on the simulated card; it cannot be used with --hardware"};
    if (!o.serial.empty() && !o.hardware) return Usage_Error{"--serial names a real serial device; use it with --hardware"};
    return o;
}

}  // namespace app
