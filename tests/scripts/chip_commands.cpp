// Prints the chip commands of a recorded session that act on the chips, one a line with
// their data: status reads and the commands that only read the chips are left out, since
// how often a program polls depends on the clock it runs on.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "controller/trace.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: chip_commands TRACE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    const std::string trace{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        std::cerr << "chip_commands: cannot read " << argv[1] << '\n';
        return 2;
    }
    for (const std::string& line : controller::describe(hardware::decode(trace)))
        if (line.find(" read ") == std::string::npos) std::cout << line << '\n';
    return 0;
}
