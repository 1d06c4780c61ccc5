#pragma once
#include <memory>

#include "hardware/bus.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "simulator/card.h"
#include "windows/clock_face.h"

namespace monitor {
class Monitor;
}

namespace windows {

class MonitorForm;

// The machine monitor as the program opens it: built on first opening (from then
// on it watches the machine's events and the model), shown and raised on every one.
// Closing the window only hides it.
class MonitorWindow {
public:
    // `card` is the simulated card, or nullptr on the real one. Built at the program's start:
    // its times count from then. `virtual_time`: the clock is a scripted session's.
    MonitorWindow(machine::Machine& m, hardware::Bus& bus, platform::Clock& clock, simulator::Card* card,
                  bool virtual_time);
    ~MonitorWindow();
    MonitorWindow(const MonitorWindow&) = delete;
    MonitorWindow& operator=(const MonitorWindow&) = delete;

    void open();
    MonitorForm* form() const { return form_.get(); }
    monitor::Monitor* model() const { return model_.get(); }

private:
    machine::Machine& machine_;
    hardware::Bus& bus_;
    platform::Clock& clock_;
    simulator::Card* card_;
    ClockFace face_;
    std::unique_ptr<monitor::Monitor> model_;
    std::unique_ptr<MonitorForm> form_;
};

}  // namespace windows
