// Checks that a recorded session ends with the exit sequence.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "exit_tail.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: exit_trace_check TRACE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    const std::string trace{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        std::cerr << "exit trace: cannot read " << argv[1] << '\n';
        return 2;
    }
    const std::string problem = test_support::exit_tail_problem(trace);
    if (problem.empty()) return 0;
    std::cerr << "exit trace: " << problem;
    return 1;
}
