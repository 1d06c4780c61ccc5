#pragma once
// The tuning bench's actions on the machine: a test move on the live card (never
// while a run or a homing is active, taken back by any control that commands the
// chips), and "use these gains". It needs the chips, the state, the event stream and
// the positions' readings, timers for the test's ticks, a way to run a tick as a
// handler, the PID window's readouts and the filter load of the PID window's Update,
// the rotary drive's switch, and whether a run's timer is on.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controller/chips.h"
#include "machine/parts/axis_commands.h"
#include "machine/events/events.h"
#include "machine/events/position_readings.h"
#include "machine/parts/settings.h"
#include "machine/state/state.h"
#include "machine/parts/test_sequence.h"
#include "machine/window_model/window_controls.h"
#include "platform/timer.h"

namespace machine {

class TuningTests {
public:
    struct Context {
        hardware::Bus& bus;
        controller::Chips& chips;
        State& state;
        EventStream& events;
        PositionReadings& readings;
        platform::Timers& timers;
        Settings& settings;
        AxisCommands& axis_commands;
        const WindowControls& window;  // the operator window's: whether a run's timer is on
        std::function<void(const std::function<void()>&)> handle;
        std::function<void()> rotary_drive_off;  // only if it is on
    };
    explicit TuningTests(Context c);

    // The trajectory and the following-error limit are the axis's own; returns why not.
    std::string start(TestRequest r);
    void stop() { sequence_.end(TestEnd::Stopped); }
    // A control that commands the chips was clicked: the test gives the axis back first.
    void take_over() { sequence_.end(TestEnd::Taken_Over); }
    bool running() const { return sequence_.running(); }
    // Positions read back to back for this long at each tick (a card whose samples cannot be seen).
    void read_in_bursts(platform::Duration burst) { sequence_.read_in_bursts(burst); }
    // Writes the gains into the axis's settings (the PID window's readouts follow) and
    // loads them into its chip; returns why not.
    std::string use_gains(Byte chip, const controller::Filter& gains);

private:
    void ended(TestEnd how, std::optional<std::int64_t> error);

    Context c_;
    TestSequence sequence_;
};

// The request as the machine runs it: with the axis's own trajectory and following-error limit.
TestRequest as_run(TestRequest r, const State& s);

// Whether a click on the control sends chip commands (a test on the machine gives way to it).
bool commands_chips(Window w, std::string_view control);

}  // namespace machine
