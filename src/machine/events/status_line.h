#pragma once
#include <array>
#include <optional>
#include <string>

#include "machine/events/describe.h"
#include "machine/events/events.h"
#include "machine/events/run_progress.h"

namespace machine {

// The status line of every window: the card in use, the main run's progress or
// how it ended, a polish run's or a homing's trip, and what has gone wrong; kept
// from the event stream.
class StatusLine {
public:
    StatusLine(EventStream& events, std::string card);
    // Made again only when what it says has changed: by an event it keeps, or while the main
    // run goes, by its strokes or its time left as the words round it. The machine asks for it
    // after every step.
    const std::string& text(Duration now) const;
    // The last run of each axis.
    const RunRecord& run(Axis axis) const { return runs_[hardware::chip_of(axis)]; }

private:
    RunRecord& main_run() { return runs_[0]; }
    // Subscribes to `Kind`: `k` keeps what it tells, and the words are made again.
    template <class Kind, class Keep>
    Subscription keep(EventStream& events, Keep k);
    std::string words(Duration now) const;
    std::string card_;
    std::array<RunRecord, 2> runs_;
    std::array<hardware::ChipHealth, 2> health_{};
    std::string serial_fault_;
    std::string tuning_;  // a tuning test's trip, or the gains last put in use; until the next test
    std::array<std::optional<HomingTripped>, 2> homing_trip_;  // per axis, how its last homing tripped, if it did
    // Only the kinds it shows: a bus transaction, published at every port access, is none of them.
    mutable std::string text_;
    mutable bool fresh_ = false;
    mutable std::optional<ProgressShown> progress_;  // what the run's words in text_ were made from
    std::array<Subscription, 11> subscriptions_;
};

}  // namespace machine
