#pragma once
// Inside the machine: the state, the chips, the event stream, the window model,
// and the parts wired together, each with only what it uses (axis commands,
// abrasive, settings, homing, manual commands, stroke runs, the test window, the
// life cycle). The click table and the timer table call the parts' handlers by the
// names their controls and timers give them; parts.cpp wires the rest.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "controller/chips.h"
#include "hardware/bus.h"
#include "machine/parts/abrasive.h"
#include "machine/events/annunciator.h"
#include "machine/state/axes.h"
#include "machine/parts/axis_commands.h"
#include "machine/events/events.h"
#include "machine/parts/homing.h"
#include "machine/events/in_force.h"
#include "machine/parts/lifecycle.h"
#include "machine/machine.h"
#include "machine/parts/manual.h"
#include "machine/events/position_readings.h"
#include "machine/events/publisher.h"
#include "machine/window_model/screens.h"
#include "machine/parts/settings.h"
#include "machine/state/state.h"
#include "machine/state/step_buttons.h"
#include "machine/parts/stroke_runs.h"
#include "machine/events/status_line.h"
#include "machine/parts/test_window.h"
#include "machine/parts/tuning_tests.h"
#include "platform/random.h"

namespace machine {

// One window of the window model, as the machine's parts see it.
class ScreenWindow final : public WindowControls, public Readouts {
public:
    ScreenWindow(Screens& screens, Window w) : screens_(screens), window_(w) {}
    void colour(std::string_view control, Colour c) override { screens_.set_colour(window_, control, c); }
    platform::Timer& timer(std::string_view name) override { return screens_.timer(window_, name); }
    bool timer_on(std::string_view name) const override {
        return screens_.timer_enabled(window_, name).value_or(false);
    }
    void print(const std::string& text, bool end_line) override { screens_.print(window_, text, end_line); }
    void show(Window w, std::string_view control, const std::string& text) override {
        screens_.set_caption(w, control, text);
    }

private:
    Screens& screens_;
    Window window_;
};

struct Parts {
    Parts(hardware::Bus& bus, platform::Timers& timers, platform::ModemLinesFactory& serial, View& view,
         std::string card);

    hardware::Bus& bus;
    platform::Timers& timers;
    View& view;
    State state;
    controller::Chips chips;
    EventStream events;
    Publisher publisher;
    PositionReadings readings{events};
    StatusLine status_line;
    // The parts, each with its narrow context; the click and timer tables call them.
    AxisCommands axis_commands{chips, state.axes};
    Screens screens;
    ScreenWindow traj_controls{screens, Window::Traj_form};
    ScreenWindow test_controls{screens, Window::xtestform};
    Abrasive abrasive{bus, state, traj_controls};
    Settings settings{state, axis_commands, traj_controls, events};
    TestWindow test_window{bus, chips, test_controls, test_controls};
    platform::Random random;
    std::unique_ptr<platform::Timer> seek_watch;
    InForce in_force{events};
    RecipeStatus recipe_status{events};
    Annunciator annunciator;
    // Brings the alarm line up to date while a homing seeks (its seconds, its bound), when no
    // window timer of its own may tick; it makes no port access.
    std::unique_ptr<platform::Timer> alarm_watch;
    Homing homing{{bus, chips, state.axes, axis_commands, traj_controls, traj_controls, readings, publisher,
                   [this]() -> platform::MSComm& { return screens.MSComm1(); }, [this] { publish_homing(); },
                   *seek_watch, [this] { return screens.exists(Window::Traj_form); }}};
    ManualCommands manual{{bus, chips, traj_controls, traj_controls,
                           [this](std::string_view readout) { screens.repaint(Window::Traj_form, readout); }}};
    StrokeRuns stroke_runs{{bus, chips, state, traj_controls, traj_controls, events, readings, random, abrasive,
                            [this] { manual.Status_Click(); }, [this] { manual.rotary_drive_off(); },
                            [this](Byte chip) { homing.end_homing(chip); }}};
    TuningTests tuning{{bus, chips, state, events, readings, timers, settings, axis_commands, traj_controls,
                        [this](const std::function<void()>& tick) { handle(tick); },
                        [this] { manual.rotary_drive_off(); }}};
    Lifecycle lifecycle{{bus, chips, state, screens, view, publisher, settings, stroke_runs, manual,
                         [this] { refresh_status(); }}};

    // Runs one handler, tick or event from outside, then publishes what changed
    // and refreshes the status lines. Event subscribers cannot start one.
    template <class F>
    void handle(F&& f) {
        if (events.delivering()) throw std::logic_error("an event subscriber acted on the machine");
        if (lifecycle.ended()) return;
        f();
        events.flush();
        refresh_status();
        if (after_handler) after_handler();
    }
    std::function<void()> after_handler;
    std::string clicked;  // the control whose click is being handled, "WINDOW.CONTROL"; else empty
    std::string status_note;
    struct Outside {
        Severity severity;
        std::string text;  // empty: it no longer holds
        bool changed;
    };
    std::map<std::string, Outside> outside;  // by source, from Machine::set_outside_alarm
    void refresh_status();
    // The homing phase of each axis, published when it changed.
    void publish_homing();
    std::string current_status() const;
    // The alarm line follows the status line: its time-bound alarms, what it raised told to the journal.
    void refresh_alarms();
    // Inside a wait for a stop: the status line says what is awaited, and the windows are painted.
    void show_stop_wait(Byte chip, platform::Duration waited);
    // The clicked control loaded the axis's own settings into its chip (filter first when both).
    enum class Load { Filter, Trajectory, Both };
    void loaded(Byte chip, Load what);
    // Opens a recipe's settings, unless a run or a homing is on; true when opened.
    bool open_job(const JobSettings& settings, const std::string& recipe, const std::string& file);
};

// One entry per clickable control: what a click on it runs (nothing, for the inert ones).
struct Action {
    Window window;
    std::string_view control;
    void (*run)(Parts&);
};
const Action* action(Window w, std::string_view control);

}  // namespace machine
