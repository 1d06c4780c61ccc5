#pragma once
// Public face of the machine layer, as the windows, the executable, the
// script player, the monitor and the journal use it.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "controller/chips.h"
#include "hardware/bus.h"
#include "machine/window_model/alarm_line.h"
#include "machine/events/events.h"
#include "machine/events/run_progress.h"
#include "machine/window_model/screens.h"
#include "machine/state/state.h"
#include "machine/state/test_plan.h"
#include "machine/window_model/view.h"
#include "machine/window_model/window.h"
#include "platform/modem_lines.h"
#include "platform/random.h"
#include "platform/timer.h"

namespace machine {

// Everything inside the machine (parts.h).
struct Parts;
class Machine;
namespace testing {
// For tests and benchmarks only (declared again in testing.h): the parts, to call
// their handlers by their own names.
Parts& parts(Machine& m);
}  // namespace testing

class Machine {
public:
    // `card` names the card in use for the status lines ("Simulated card").
    Machine(hardware::Bus& bus, platform::Timers& timers, platform::ModemLinesFactory& serial, View& view,
            std::string card);
    ~Machine();

    // Start-up: start-up values, ports, reset check (which creates the operator
    // and PID windows), outputs off, main window shown.
    void Main();
    // The exit sequence; ends the program through View::quit.
    // `how` names what asked for it, for the event that opens it (ExitBegun).
    void Shut_Down(std::string how = "the program");
    bool ended() const;

    // Operator actions, forwarded by the windows. A click on a control that does
    // not exist, or on a window that is not shown, does nothing and returns false.
    bool click(Window w, std::string_view control);
    // The Escape key: presses the window's cancel button, if it has one.
    bool escape(Window w);
    // The window system's close control.
    void close(Window w);
    // Shows a window (creating it first), as the navigation buttons do.
    void show(Window w);

    // Called after every handler (start-up, a click, a tick, a serial event, the exit) has
    // run: the moment to write out what it did, e.g. the port trace.
    void after_each_handler(std::function<void()> f);
    // The operator acknowledges the alarm or warning the alarm line shows; `how` says by what
    // ("Ctrl+K in Traj_form"). False when none awaits acknowledgement. No port access.
    bool acknowledge(const std::string& how);
    const AlarmLine& alarm_line() const;
    // A note the status lines carry at their end (empty: none), e.g. "journal off: <reason>".
    // Takes effect when the current or next handler ends.
    void set_status_note(std::string note);
    // A condition outside the machine that the operator must know of (a link to a broker that
    // fails), on the alarm line as a warning or an alarm while it holds, one per `source`; an empty
    // `text` says it no longer holds. Takes effect when the current or next handler ends.
    void set_outside_alarm(const std::string& source, Severity severity, std::string text);

    // A recipe's settings, as the default trajectory applies its own: into the state,
    // both windows' readouts refreshed, filter and trajectory loaded into chip 0, then
    // chip 1. Refused while a run or a homing is on, with nothing changed; either way
    // published (RecipeFiled). True when opened.
    bool open_recipe(const JobSettings& settings, const std::string& recipe, const std::string& file);
    // The settings in force were written as this recipe, or could not be (`problem`).
    void recipe_saved(const JobSettings& settings, const std::string& recipe, const std::string& file);
    void recipe_not_filed(RecipeAct act, const std::string& file, const std::string& problem);

    Screens& screens();
    // What the machine does, as typed events (see events.h).
    EventStream& events();
    // The queries below are for between events: a subscriber that asks while it is told throws.
    State& state();
    // The last run of each axis (the main run's progress, the settings each ran with).
    const RunRecord& run(Axis axis) const;
    // The outputs as the machine last switched them, for a subscriber's start (it follows
    // OutputSwitched from then on).
    Outputs outputs() const;
    // A machine-state variable by its name (flags as -1 / 0), or nullopt.
    std::optional<long long> variable(std::string_view name) const;

    // The tuning bench's actions, each run as a handler. A test on the machine runs with the
    // request's gains, the axis's own trajectory and following-error limit, and ends with its
    // own events; start_test and use_gains return why they cannot act (empty when they did).
    std::string start_test(const TestRequest& r);
    void stop_test();
    bool testing() const;
    std::string use_gains(Byte chip, const controller::Filter& gains);
    // On a card whose samples cannot be seen, a test's ticks read positions back to back this long.
    void read_test_positions_in_bursts(platform::Duration burst);
    // What the program has told the chips (a private copy of the card takes it on).
    const controller::Chips& chips() const;
private:
    friend Parts& testing::parts(Machine& m);
    // Throws while an event is delivered.
    void not_while_told() const;
    std::unique_ptr<Parts> parts_;
};

// Every name Machine::variable knows, for checking scripts before any machine exists.
std::span<const std::string_view> variable_names();

}  // namespace machine
