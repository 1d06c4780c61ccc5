#pragma once
#include <memory>

#include "hardware/bus.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "simulator/card.h"

namespace monitor {
class Monitor;
}

namespace windows {

class Monitor_Form;

// The machine monitor as the program opens it: built on first opening (from then
// on it watches the machine's events and the model), shown and raised on every one.
// Closing the window only hides it.
class Monitor_Window {
public:
    // `card` is the simulated card, or nullptr on the real one.
    Monitor_Window(machine::Machine& m, hardware::Bus& bus, platform::Clock& clock, simulator::Card* card);
    ~Monitor_Window();
    Monitor_Window(const Monitor_Window&) = delete;
    Monitor_Window& operator=(const Monitor_Window&) = delete;

    void open();
    Monitor_Form* form() const { return form_.get(); }
    monitor::Monitor* model() const { return model_.get(); }

private:
    machine::Machine& machine_;
    hardware::Bus& bus_;
    platform::Clock& clock_;
    simulator::Card* card_;
    std::unique_ptr<monitor::Monitor> model_;
    std::unique_ptr<Monitor_Form> form_;
};

}  // namespace windows
