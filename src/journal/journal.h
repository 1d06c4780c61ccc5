#pragma once
// The journal: one line per thing that happened (program started, runs started
// and ended and why, homing, faults, outputs switched, the exit and what asked
// for it), each stamped with its time. It only watches the machine's events.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "machine/events.h"
#include "machine/machine.h"

namespace journal {

class Journal {
public:
    using Stamp = std::function<std::string(platform::Duration at)>;

    // Writes into `file` from now on, each line "STAMP [MARK] TEXT": `mark` tells this
    // session's lines from those of others sharing the file. A file that cannot be written
    // never stops the machine: the journal goes off and the status lines say "journal off: <reason>".
    Journal(machine::Machine& machine, JournalFile& file, Stamp stamp, std::string mark);

    void write(platform::Duration at, const std::string& text);

private:
    struct Run {
        bool on = false;
        platform::Duration started{};
        std::int64_t peak_error = 0;
    };
    std::string run_started(machine::Axis axis) const;
    std::string run_ended(const machine::RunEnded& e, platform::Duration at);
    std::string homing(machine::Axis axis, machine::HomingPhase phase) const;
    std::string health(std::size_t chip, const hardware::ChipHealth& now) const;

    machine::Machine& machine_;
    JournalFile& file_;
    Stamp stamp_;
    std::string mark_;
    std::array<Run, 2> runs_{};
    std::array<machine::HomingPhase, 2> homing_{};
    std::array<hardware::ChipHealth, 2> health_{};
    bool exiting_ = false;  // the exit sequence switches the outputs off itself
    std::vector<machine::Subscription> subscriptions_;
};

}  // namespace journal
