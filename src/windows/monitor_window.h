#pragma once
#include <functional>
#include <memory>

#include "machine/machine.h"
#include "platform/clock.h"
#include "windows/clock_face.h"

namespace monitor {
class Monitor;
class SignalSource;
}

namespace windows {

class MonitorForm;

// The machine monitor as the program opens it: built on first opening (from then
// on it watches the machine's events and the model), shown and raised on every one.
// Closing the window only hides it.
class MonitorWindow {
public:
    // `signal_source`: the model's samples on the simulated card, the positions read on the real one.
    // Built at the program's start: its times count from then. `virtual_time`: the clock is a
    // scripted session's.
    MonitorWindow(machine::Machine& m, platform::Clock& clock, monitor::SignalSource& signal_source,
                  bool virtual_time);
    ~MonitorWindow();
    MonitorWindow(const MonitorWindow&) = delete;
    MonitorWindow& operator=(const MonitorWindow&) = delete;

    void open();
    MonitorForm* form() const { return form_.get(); }
    // What Ctrl+T runs in the monitor, as in every window.
    void set_tuning_opener(std::function<void()> open) { open_tuning_ = std::move(open); }
    monitor::Monitor* model() const { return model_.get(); }

private:
    machine::Machine& machine_;
    platform::Clock& clock_;
    monitor::SignalSource& source_;
    ClockFace face_;
    std::unique_ptr<monitor::Monitor> model_;
    std::unique_ptr<MonitorForm> form_;
    std::function<void()> open_tuning_;
};

}  // namespace windows
