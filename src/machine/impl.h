#pragma once
// Inside the machine: the state, the chips, the window model, the parts that
// each get only what they use (axis commands, abrasive, settings, homing, the
// test window), and the handlers still shared here (start-up and exit, stroke
// runs, chip-wide commands), each under the name its control and event give it.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "controller/commands.h"
#include "hardware/bus.h"
#include "machine/abrasive.h"
#include "machine/axes.h"
#include "machine/axis_commands.h"
#include "machine/events.h"
#include "machine/homing.h"
#include "machine/machine.h"
#include "machine/publisher.h"
#include "machine/screens.h"
#include "machine/settings.h"
#include "machine/state.h"
#include "machine/step_buttons.h"
#include "machine/status_line.h"
#include "machine/test_window.h"
#include "platform/random.h"

namespace machine {

// One window of the window model, as the machine's parts see it.
class Screen_Window final : public Window_Controls, public Readouts {
public:
    Screen_Window(Screens& screens, Window w) : screens_(screens), window_(w) {}
    void colour(std::string_view control, Colour c) override { screens_.set_colour(window_, control, c); }
    platform::Timer& timer(std::string_view name) override { return screens_.timer(window_, name); }
    void print(const std::string& text, bool end_line) override { screens_.print(window_, text, end_line); }
    void show(Window w, std::string_view control, const std::string& text) override {
        screens_.set_caption(w, control, text);
    }

private:
    Screens& screens_;
    Window window_;
};

struct Machine::Impl {
    Impl(hardware::Bus& bus, platform::Timers& timers, platform::ModemLinesFactory& serial, View& view,
         std::string card);

    hardware::Bus& bus;
    View& view;
    State state;
    controller::Chips chips;
    // The parts, each with its narrow context; the click and tick tables call them.
    Axis_Commands axis_commands{chips, state.axes};
    Screens screens;
    Screen_Window traj_controls{screens, Window::Traj_form};
    Screen_Window test_controls{screens, Window::xtestform};
    Abrasive abrasive{bus, state, traj_controls};
    Settings settings{state, axis_commands, traj_controls};
    Test_Window test_window{bus, chips, test_controls, test_controls};
    platform::Random own_random;
    platform::Uniform* random = &own_random;  // tests put their own draws here
    EventStream events;
    Publisher publisher;
    StatusLine status_line;
    Homing homing{{bus, chips, state.axes, axis_commands, traj_controls, traj_controls, events,
                   [this]() -> platform::MSComm& { return screens.MSComm1(); }, [this] { publish_homing(); }}};
    bool ended = false;

    // Runs one handler, tick or event from outside, then publishes what changed
    // and refreshes the status lines. Event subscribers cannot start one.
    template <class F>
    void handle(F&& f) {
        if (events.delivering()) throw std::logic_error("an event subscriber acted on the machine");
        if (ended) return;
        f();
        refresh_status();
        if (after_handler) after_handler();
    }
    std::function<void()> after_handler;
    // What asked for the exit sequence if the handler now running starts it.
    std::string exit_cause;
    std::string clicked;  // the control whose click is being handled, "WINDOW.CONTROL"
    std::string status_note;
    void refresh_status();
    // The homing phase of each axis, published when it changed.
    void publish_homing();
    std::string current_status() const;
    // Inside a wait for a stop: the status line says what is awaited, and the windows are painted.
    void show_stop_wait(Byte chip, platform::Duration waited);

    // Start-up and exit.
    void Main();
    void Shut_Down();
    void show(Window w);
    void close(Window w);
    void Form_Load(Window w);
    void Form_Unload(Window w);
    void on_tick(Tick t);
    // The reset check shows each chip's status in its readout at once.
    void show_reset_status(Byte chip, const std::string& caption);

    // Shorthands for the operator window.
    void caption(std::string_view control, const std::string& text);
    void colour(std::string_view control, Colour c);
    platform::Timer& timer(std::string_view name);

    // Manual chip-wide commands.
    void RST_INT_Click();
    void ResetButton_Click();
    void Status_Click();
    void Stop_Click();
    void Power_Down_Click();
    void stop_sequence(void (controller::Chips::*chip_operation)(Byte));
    void Run_Rotary_Drive_Click();

    Axis_State& axis_state(const Axis_Description& a) { return state.axes[a.chip]; }

    // When each chip's stroke in progress is due to be complete; none until the
    // run's first tick has read where the axis is.
    std::array<std::optional<platform::Duration>, 2> stroke_due{};
    // From the chip's last started move and the real position just read.
    void arm_stroke_deadline(const Axis_Description& axis);
    // A tick found the stroke not complete: true once past its deadline (armed here if it has none).
    bool stroke_overdue(const Axis_Description& axis);
    // Starts the run, or ends it for `reason` (with the error that ended it, if any).
    void run_toggle(const Axis_Description& axis, RunEndReason reason, std::optional<std::int64_t> error = {});
    void publish_run_end(const Axis_Description& axis, RunEndReason reason, std::optional<std::int64_t> error);
    // Publishes the end of each run whose timer is on, for `reason`.
    void runs_end(RunEndReason reason);
    // Shows both statuses, reads the axis's desired then real position, shows and returns the following error.
    std::int64_t read_following_error(const Axis_Description& axis);

    // Main-axis stroke run.
    void Run_Main_Click();
    void Run_Stroke_Main_Timer();
    void Set_Dither_Main_Flag_Click();
    Long dither_offset();
    void end_main_run(RunEndReason reason, std::int64_t error);


    // Polish-axis run.
    void Run_Polish_Click();
    void Run_Stroke_Polish_Timer();
    void end_polish_run(RunEndReason reason, std::int64_t error);

};

// Why a stroke tick ended its run.
inline RunEndReason end_reason(Run_Check check) {
    switch (check) {
    case Run_Check::Chip_Not_Responding: return RunEndReason::Chip_Not_Responding;
    case Run_Check::Following_Error: return RunEndReason::Following_Error;
    case Run_Check::Stroke_Limit: return RunEndReason::Stroke_Limit;
    case Run_Check::Go_On: break;
    }
    return RunEndReason::Operator;
}

// One entry per clickable control: what a click on it runs (nothing, for the inert ones).
struct Action {
    Window window;
    std::string_view control;
    void (*run)(Machine::Impl&);
};
const Action* action(Window w, std::string_view control);

}  // namespace machine
