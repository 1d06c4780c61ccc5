/*
 * Folds bus events into readable text, keeping one line open so that data bytes gather behind the
 * command they follow.
 */
#include "controller/trace.h"

#include "controller/commands.h"
#include "hardware/hex.h"

namespace controller {

using hardware::BusEvent;
using hardware::BusEventKind;

std::vector<std::string> describe(const std::vector<BusEvent>& events) {
    constexpr int none = -1;
    std::vector<std::string> lines;
    int line_chip = none;  // chip of the line open for data bytes
    int line_kind = none;  // kind of the data bytes on that line so far
    for (const BusEvent& e : events) {
        switch (e.kind) {
        case BusEventKind::Status:
            // The open line stays open, so status polling between two data bytes does not split
            // them.
            break;
        case BusEventKind::Reset:
            lines.push_back("reset");
            // A data byte after this starts a line of its own instead of joining "reset".
            line_chip = none;
            break;
        case BusEventKind::Aux:
            lines.push_back("aux " + hardware::hex_byte(e.value));
            line_chip = none;
            break;
        case BusEventKind::Command: {
            const auto c = command(e.value);
            lines.push_back("chip " + std::to_string(e.chip) + ": " + (c ? std::string(c->mnemonic) + " " : "") +
                            hardware::hex_byte(e.value));
            line_chip = e.chip;
            line_kind = none;
            break;
        }
        case BusEventKind::Data_Written:
        case BusEventKind::Data_Read: {
            // Also true while no line is open, so lines.back() below always has a line to extend.
            if (line_chip != e.chip) {
                lines.push_back("chip " + std::to_string(e.chip) + ":");
                line_chip = e.chip;
                line_kind = none;
            }
            // The label is added only when the direction changes: written 00 and 2A, then read FF,
            // give " data 00 2A read FF".
            if (line_kind != static_cast<int>(e.kind)) {
                lines.back() += e.kind == BusEventKind::Data_Written ? " data" : " read";
                line_kind = static_cast<int>(e.kind);
            }
            lines.back() += " " + hardware::hex_byte(e.value);
            break;
        }
        }
    }
    return lines;
}

}  // namespace controller
