#include "session_history.h"

#include <chrono>
#include <cstdlib>

#include "history/file.h"

namespace app {

namespace {

// The virtual clock's zero: 2000-01-01T00:00:00 UTC, as the journal's scripted stamps.
constexpr history::Ms virtual_epoch = 946684800000;

bool wanted(const Options& o) { return !o.no_history && (o.script.empty() || !o.history.empty()); }

// The file asked for, kept or not.
std::string named(const Options& o) {
    return o.history.empty() ? history::default_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")) : o.history;
}

}  // namespace

std::string SessionHistory::path_for(const Options& o) { return wanted(o) ? named(o) : std::string{}; }

// The path is known even when no history is kept, for the History window to show.
SessionHistory::SessionHistory(const Options& o) : wanted_(wanted(o)), path_(named(o)) {}

SessionHistory::~SessionHistory() = default;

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
