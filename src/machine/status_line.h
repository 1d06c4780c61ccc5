#pragma once
#include <array>
#include <string>

#include "machine/events.h"
#include "machine/run_progress.h"

namespace machine {

// The status line of every window: the card in use, the main run's progress or
// how it ended, a polish run's or a homing's trip, and what has gone wrong; kept
// from the event stream.
class StatusLine {
public:
    StatusLine(EventStream& events, std::string card);
    // `strokes` counted so far of the `total` the main run ends after.
    std::string text(Duration now, std::int64_t strokes, std::int64_t total) const;
    // What a wait for a stop adds to the line: "waiting for chip 1 (polish axis) to stop: 1.2 s".
    static std::string stop_wait(std::size_t chip, Duration waited);
    const RunRecord& main_run() const { return main_run_; }

private:
    std::string card_;
    RunRecord main_run_;
    std::array<hardware::ChipHealth, 2> health_{};
    std::string serial_fault_;
    std::string polish_trip_;               // how the last polish run tripped, if it did
    std::array<std::string, 2> homing_trip_;  // per axis, how its last homing tripped, if it did
    // Only the kinds it shows: a bus transaction, published at every port access, is none of them.
    std::array<Subscription, 8> subscriptions_;
};

}  // namespace machine
