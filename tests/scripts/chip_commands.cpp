// Prints the chip commands of a recorded session that act on the chips, one a line with
// their data: status reads and the commands that only read the chips are left out, since
// how often a program polls depends on the clock it runs on.
#include <iostream>
#include <string>

#include "controller/trace.h"
#include "trace_argument.h"

int main(int argc, char** argv) {
    const auto trace = trace_argument(argc, argv, "chip_commands");
    if (!trace) return 2;
    for (const std::string& line : controller::describe(hardware::decode(*trace)))
        if (line.find(" read ") == std::string::npos) std::cout << line << '\n';
    return 0;
}
