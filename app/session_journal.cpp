#include "session_journal.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "journal/stamps.h"
#include "machine/events/describe.h"

namespace app {

namespace {

bool wanted(const Options& o) { return !o.no_journal && (o.script.empty() || !o.journal.empty()); }

}  // namespace

std::string SessionJournal::path_for(const Options& o) {
    if (!wanted(o)) return {};
    return o.journal.empty() ? journal::default_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")) : o.journal;
}

SessionJournal::SessionJournal(const Options& o, bool virtual_time)
    : wanted_(wanted(o)), virtual_time_(virtual_time), path_(path_for(o)) {}

void SessionJournal::start(machine::Machine& machine, const std::string& card, platform::Duration now) {
    if (!wanted_) return;
    if (path_.empty()) {
        machine.set_status_note("journal off: neither XDG_STATE_HOME nor HOME names a folder");
        return;
    }
    file_ = std::make_unique<journal::JournalFile>(path_);
    journal::Journal::Stamp stamp = [](platform::Duration) { return journal::local_stamp(std::chrono::system_clock::now()); };
    if (virtual_time_) stamp = journal::virtual_stamp;
    journal_ = std::make_unique<journal::Journal>(machine, *file_, std::move(stamp), std::to_string(::getpid()) + " " + card);
    journal_->write(now, machine::program_started(card, POLISHER_VERSION));
}

}  // namespace app
