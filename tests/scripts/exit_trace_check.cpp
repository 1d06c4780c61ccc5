// Checks that a recorded session ends with the exit sequence.
#include <iostream>
#include <string>

#include "exit_tail.h"
#include "trace_argument.h"

int main(int argc, char** argv) {
    const auto trace = trace_argument(argc, argv, "exit_trace_check");
    if (!trace) return 2;
    const std::string problem = test_support::exit_tail_problem(*trace);
    if (problem.empty()) return 0;
    std::cerr << "exit trace: " << problem;
    return 1;
}
