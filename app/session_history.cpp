#include "session_history.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "history/file.h"
#include "journal/journal_file.h"

namespace app {

namespace {

// The virtual clock's zero: 2000-01-01T00:00:00 UTC, as the journal's scripted stamps.
constexpr history::Ms virtual_epoch = 946684800000;

bool same_file(const std::string& a, const struct stat& b) {
    struct stat other {};
    return !a.empty() && stat(a.c_str(), &other) == 0 && other.st_dev == b.st_dev && other.st_ino == b.st_ino;
}

}  // namespace

SessionHistory::SessionHistory(const Options& o, bool scripted)
    : wanted_(!o.no_history && (!scripted || !o.history.empty())), scripted_(scripted) {
    // Known even when none is kept, for the History window to show.
    path_ = o.history.empty() ? history::default_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")) : o.history;
}

SessionHistory::~SessionHistory() = default;

std::string SessionHistory::refusal(const Options& o) const {
    struct stat file {};
    if (!wanted_ || path_.empty() || stat(path_.c_str(), &file) != 0) return {};
    // The journal as the session keeps it (a script only with --journal).
    const std::string journal = o.no_journal || (scripted_ && o.journal.empty()) ? std::string{}
                                : o.journal.empty()
                                    ? journal::default_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))
                                    : o.journal;
    for (const auto& [what, other] : {std::pair{"the script", &o.script}, std::pair{"the trace file", &o.trace},
                                      std::pair{"the journal", &journal}})
        if (same_file(*other, file))
            return "the history " + path_ + " is " + what + " " + *other + "; the history needs a file of its own";
    return {};
}

void SessionHistory::start(machine::Machine& machine, const std::string& card, platform::Duration now,
                           bool virtual_time) {
    if (!wanted_) return;
    if (path_.empty()) {
        machine.set_status_note("history off: neither XDG_STATE_HOME nor HOME names a folder");
        return;
    }
    using namespace std::chrono;
    const history::Ms epoch =
        virtual_time ? virtual_epoch
                     : duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() -
                           duration_cast<milliseconds>(now).count();
    writer_ = std::make_unique<history::Writer>(path_);
    recorder_ = std::make_unique<history::Recorder>(machine.events(), *writer_,
                                                    history::Recorder::Session{POLISHER_VERSION, card, epoch}, now,
                                                    [&machine](const std::string& news) { machine.set_status_note(news); });
}

void SessionHistory::finish(platform::Duration now, const std::string& how) {
    if (recorder_) recorder_->finish(now, how);
}

}  // namespace app
