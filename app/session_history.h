#pragma once
#include <memory>
#include <string>

#include "history/recorder.h"
#include "history/writer.h"
#include "machine/machine.h"
#include "options.h"
#include "platform/clock.h"

namespace app {

// The history a session keeps, as the options ask: the default file for the operator's
// program, --history FILE, or none (--no-history; a script without --history).
class SessionHistory {
public:
    explicit SessionHistory(const Options& o);
    ~SessionHistory();
    // The file the options' history goes to; empty when none is kept or no folder is named.
    static std::string path_for(const Options& o);
    // Begins the session; before Machine::Main. `virtual_time`: stamps count from the
    // scripts' fixed start instead of the wall clock.
    void start(machine::Machine& machine, const std::string& card, platform::Duration now, bool virtual_time);
    // After every handler.
    void seen(platform::Duration now) {
        if (recorder_) recorder_->seen(now);
    }
    void service_done(const std::string& name, platform::Duration now) {
        if (recorder_) recorder_->service_done(name, now);
    }
    // The session ends: `how` when no exit sequence said.
    void finish(platform::Duration now, const std::string& how);
    // The writer while the history is kept (for the window and the scripts), else null.
    history::Writer* writer() { return writer_.get(); }
    // The file kept, or shown when none is kept; empty when there is no state folder.
    const std::string& path() const { return path_; }

private:
    bool wanted_ = false;
    std::string path_;
    std::unique_ptr<history::Writer> writer_;
    std::unique_ptr<history::Recorder> recorder_;
};

}  // namespace app
