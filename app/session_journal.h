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
// A session with a script is one with --script.
class SessionJournal {
public:
    // `virtual_time`: stamps count from a fixed start (a script on the virtual clock).
    SessionJournal(const Options& o, bool virtual_time);
    // The file the options' journal goes to; empty when none is kept or no folder is named.
    static std::string path_for(const Options& o);
    // The program-started line, then the machine's events; before Machine::Main. Each line is
    // marked with the session (process id and card), as several may share one file.
    void start(machine::Machine& machine, const std::string& card, platform::Duration now);

private:
    bool wanted_ = false;
    bool virtual_time_ = false;
    std::string path_;
    std::unique_ptr<journal::JournalFile> file_;
    std::unique_ptr<journal::Journal> journal_;
};

}  // namespace app
