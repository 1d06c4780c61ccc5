/*
 * Compares the end of a recorded trace, decoded and described as text lines, with the fixed
 * commands an exit must leave. The tail is matched first, and the two output writes are then
 * looked for just before the place where it starts. The first check that fails decides the
 * message; an empty string means that all passed.
 */
#include "exit_tail.h"

#include <algorithm>
#include <vector>

#include "controller/trace.h"
#include "hardware/bus_trace.h"
#include "hardware/ports.h"

namespace test_support {

namespace {

const std::vector<std::string> stop_both{
    "chip 0: LTRJ 1F data 04 00", "chip 0: STT 01", "chip 1: LTRJ 1F data 04 00", "chip 1: STT 01"};

std::vector<std::string> exit_tail() {
    std::vector<std::string> tail = stop_both;  // both axes stopped smoothly
    for (const char* chip : {"0", "1"}) {       // then each motor off, after stopping both again
        tail.insert(tail.end(), stop_both.begin(), stop_both.end());
        tail.push_back(std::string("chip ") + chip + ": LTRJ 1F data 01 00");
        tail.push_back(std::string("chip ") + chip + ": STT 01");
    }
    return tail;
}

std::string fault(const std::string& why, const std::vector<std::string>& lines) {
    std::string text = why + "\nlast lines:\n";
    const std::size_t from = lines.size() > 24 ? lines.size() - 24 : 0;
    for (std::size_t i = from; i < lines.size(); ++i) text += "  " + lines[i] + '\n';
    return text;
}

}  // namespace

std::string exit_tail_problem(std::string_view trace) {
    const std::vector<std::string> lines = controller::describe(hardware::decode(trace));
    const std::vector<std::string> tail = exit_tail();
    // The two output writes (valve, then rotary drive) come right before the tail.
    if (lines.size() < tail.size() + 2) return fault("too short for an exit sequence", lines);
    // The tail has 4 + 2 * 6 = 16 lines and the trace at least 18, so start is 2 or more and start
    // - 2 below cannot wrap round.
    const std::size_t start = lines.size() - tail.size();
    if (!std::equal(tail.begin(), tail.end(), lines.begin() + static_cast<std::ptrdiff_t>(start)))
        return fault("does not end with the smooth stops and motors off", lines);
    for (std::size_t i = start - 2; i < start; ++i)
        if (lines[i].rfind("aux ", 0) != 0) return fault("the outputs are not switched before the chips", lines);
    // The later write gives the final state of both outputs. Their bits have opposite senses: a
    // set valve bit means open, a set rotary bit means off.
    const auto last_aux = static_cast<unsigned>(std::stoul(lines[start - 1].substr(4), nullptr, 16));
    if (last_aux & hardware::aux::Abrasive_Valve) return fault("the valve is left open", lines);
    if (!(last_aux & hardware::aux::Rotary_Drive)) return fault("the rotary drive is left on", lines);
    return {};
}

}  // namespace test_support
