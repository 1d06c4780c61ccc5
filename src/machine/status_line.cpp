// The status line of every window: the card in use and what has gone wrong.
#include "machine/impl.h"

namespace machine {

namespace {

const char* chip_name(Byte chip) { return chip == 0 ? "chip 0 (main axis)" : "chip 1 (polish axis)"; }

}  // namespace

std::string Machine::Impl::status_line() const {
    std::string text = card;
    for (Byte chip = 0; chip < 2; ++chip) {
        const hardware::ChipHealth& h = bus.health(chip);
        if (!h.responding) text += std::string(" | ") + chip_name(chip) + " not responding";
        if (h.trajectory_timeouts > 0)
            text += std::string(" | ") + chip_name(chip) + ": " + std::to_string(h.trajectory_timeouts) +
                    (h.trajectory_timeouts == 1 ? " wait for trajectory complete" : " waits for trajectory complete") +
                    " timed out";
    }
    if (const platform::MSComm* comm = screens.serial_control(); comm && !comm->fault().empty())
        text += " | " + comm->fault();
    return text;
}

void Machine::Impl::refresh_status() { screens.set_status(status_line()); }

}  // namespace machine
