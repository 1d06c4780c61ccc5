#include "session_journal.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "journal/stamps.h"
#include "machine/describe.h"

namespace app {

SessionJournal::SessionJournal(const Options& o, bool scripted, bool virtual_time)
    : wanted_(!o.no_journal && (!scripted || !o.journal.empty())), virtual_time_(virtual_time) {
    if (!wanted_) return;
    path_ = o.journal.empty() ? journal::default_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")) : o.journal;
}

std::string SessionJournal::refusal(const Options& o) const {
    struct stat journal {};
    if (!wanted_ || path_.empty() || stat(path_.c_str(), &journal) != 0) return {};
    for (const auto& [what, file] : {std::pair{"the script", &o.script}, std::pair{"the trace file", &o.trace}}) {
        struct stat other {};
        if (!file->empty() && stat(file->c_str(), &other) == 0 && other.st_dev == journal.st_dev &&
            other.st_ino == journal.st_ino)
            return "the journal " + path_ + " is " + what + " " + *file + "; the journal needs a file of its own";
    }
    return {};
}

void SessionJournal::start(machine::Machine& machine, const std::string& card, platform::Duration now) {
    if (!wanted_) return;
    if (path_.empty()) {
        machine.set_status_note("journal off: neither XDG_STATE_HOME nor HOME names a folder");
        return;
    }
    file_ = std::make_unique<journal::JournalFile>(path_);
    journal::Journal::Stamp stamp = [](platform::Duration) { return journal::local_stamp(std::chrono::system_clock::now()); };
    if (virtual_time_) stamp = journal::virtual_stamp;
    journal_ = std::make_unique<journal::Journal>(machine, *file_, std::move(stamp));
    journal_->write(now, machine::program_started(card, POLISHER_VERSION));
}

}  // namespace app
