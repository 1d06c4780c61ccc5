#pragma once
#include <string>
#include <string_view>

namespace test_support {

// What is wrong with the end of a recorded session, or "" when it ends with the
// exit sequence: valve closed and rotary drive off before any chip is addressed,
// both axes stopped smoothly, both motors off, and nothing after that. On a
// fault the message ends with the trace's last lines, described.
std::string exit_tail_problem(std::string_view trace);

}  // namespace test_support
