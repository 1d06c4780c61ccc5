#pragma once
// The trace file named by a small checking tool's one argument, read whole.
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

// Says what is wrong on stderr (the tool's name first) and gives nothing when the
// arguments are not one readable file.
inline std::optional<std::string> trace_argument(int argc, char** argv, const char* tool) {
    if (argc != 2) {
        std::cerr << "usage: " << tool << " TRACE\n";
        return std::nullopt;
    }
    std::ifstream in(argv[1]);
    std::string trace{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        std::cerr << tool << ": cannot read " << argv[1] << '\n';
        return std::nullopt;
    }
    return trace;
}
