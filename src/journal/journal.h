#pragma once
// The journal: one line per thing that happened (program started, runs started
// and ended and why, homing, alarms and warnings and their acknowledgement, loads
// and outputs switched by hand, the exit and what asked for it), each stamped with
// its time and worded by the machine's describer.
// It only watches the machine's events: each carries what its line says.
#include <functional>
#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "machine/events/events.h"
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
    // A line for each event of these kinds that has one.
    template <class... Kinds>
    void tell(machine::EventStream& events);
    void went_off();

    machine::Machine& machine_;
    JournalFile& file_;
    Stamp stamp_;
    std::string mark_;
    std::vector<machine::Subscription> subscriptions_;
};

}  // namespace journal
