#pragma once
// Public face of the machine layer, as the windows, the executable, the
// script player, the monitor and the journal use it.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hardware/bus.h"
#include "machine/alarm_line.h"
#include "machine/events.h"
#include "machine/run_progress.h"
#include "machine/screens.h"
#include "machine/state.h"
#include "machine/view.h"
#include "machine/window.h"
#include "platform/modem_lines.h"
#include "platform/random.h"
#include "platform/timer.h"

namespace machine {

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
    // While the click on a control is handled, that control ("Traj_form.Apply_Abrasive"); else empty.
    const std::string& clicked() const;

    Screens& screens();
    // What the machine does, as typed events (see events.h).
    EventStream& events();
    State& state();
    // The last main run, for its progress.
    const RunRecord& main_run() const;
    // A machine-state variable by its name (flags as -1 / 0), or nullopt.
    std::optional<long long> variable(std::string_view name) const;

    // Everything inside: the handlers by their own names (tests call them directly).
    struct Impl;
    Impl& impl();

private:
    std::unique_ptr<Impl> impl_;
};

// Every name Machine::variable knows, for checking scripts before any machine exists.
std::span<const std::string_view> variable_names();

}  // namespace machine
