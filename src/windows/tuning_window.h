#pragma once
#include <functional>
#include <memory>
#include <string>

#include "hardware/bus.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "simulator/card.h"

namespace monitor {
class SignalSource;
}

namespace tuning {
class Bench;
}

namespace windows {

class TuningForm;

// The tuning bench as the program opens it: built on first opening (from then on it
// watches the machine's tests), shown and raised on every one. Closing it only hides it.
class TuningWindow {
public:
    // `card` is the simulated card, or nullptr on the real one; `source` the bench's own source
    // of the machine's signals; `when` words a time of the clock for the captures' labels.
    TuningWindow(machine::Machine& m, hardware::Bus& bus, platform::Clock& clock, simulator::Card* card,
                 monitor::SignalSource& source, std::function<std::string(platform::Duration)> when);
    ~TuningWindow();
    TuningWindow(const TuningWindow&) = delete;
    TuningWindow& operator=(const TuningWindow&) = delete;

    void open();
    TuningForm* form() const { return form_.get(); }
    tuning::Bench* bench() const { return bench_.get(); }

private:
    machine::Machine& machine_;
    hardware::Bus& bus_;
    platform::Clock& clock_;
    simulator::Card* card_;
    monitor::SignalSource& signals_;
    std::function<std::string(platform::Duration)> when_;
    std::unique_ptr<tuning::Bench> bench_;
    std::unique_ptr<TuningForm> form_;
};

}  // namespace windows
