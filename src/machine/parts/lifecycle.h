#pragma once
// The program's life: the start-up sequence, windows shown and closed with their
// load and unload steps, and the exit sequence. It needs the bus, the chips, the
// state's start values, the window model, the view (to quit), the event stream,
// the publisher (which tells of the exit), the default settings, the stroke runs
// (which an exit or a closed operator window ends), the reset check's readouts and
// a way to refresh the status lines.
#include <functional>
#include <string>

#include "controller/chips.h"
#include "hardware/bus.h"
#include "machine/events/publisher.h"
#include "machine/parts/manual.h"
#include "machine/window_model/screens.h"
#include "machine/parts/settings.h"
#include "machine/state/state.h"
#include "machine/parts/stroke_runs.h"
#include "machine/window_model/view.h"

namespace machine {

class Lifecycle {
public:
    struct Context {
        hardware::Bus& bus;
        controller::Chips& chips;
        State& state;
        Screens& screens;
        View& view;
        Publisher& publisher;
        Settings& settings;
        StrokeRuns& runs;
        ManualCommands& manual;
        std::function<void()> refresh_status;
    };
    explicit Lifecycle(Context c) : c_(std::move(c)) {}

    void Main();
    // `how` names what asked for it ("Traj_form.Exit", "signal SIGTERM", "closing xMain").
    void Shut_Down(std::string how);
    void show(Window w) { c_.screens.show(w); }
    void close(Window w);
    void Form_Load(Window w);
    void Form_Unload(Window w);

    // The exit sequence has run: nothing more is handled.
    bool ended() const { return ended_; }

private:
    Context c_;
    bool ended_ = false;
};

}  // namespace machine
