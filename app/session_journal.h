#pragma once
#include <memory>
#include <string>

#include "journal/journal.h"
#include "journal/journal_file.h"
#include "machine/machine.h"
#include "options.h"

namespace app {

// The journal a session keeps, as the options ask: the default file for the
// operator's program, --journal FILE, or none (--no-journal; a script without --journal).
class SessionJournal {
public:
    // `virtual_time`: stamps count from a fixed start (a script on the virtual clock).
    SessionJournal(const Options& o, bool scripted, bool virtual_time);
    // Why the journal may not be kept where asked: it is the script or the trace (however
    // named), which appending would spoil; empty when it may.
    std::string refusal(const Options& o) const;
    // The program-started line, then the machine's events; before Machine::Main.
    void start(machine::Machine& machine, const std::string& card, platform::Duration now);

private:
    bool wanted_ = false;
    bool virtual_time_ = false;
    std::string path_;
    std::unique_ptr<journal::JournalFile> file_;
    std::unique_ptr<journal::Journal> journal_;
};

}  // namespace app
