#pragma once
// Homing of both axes on their switches, reported as modem-line events of
// MSComm1. It needs the chips and their health, the axis records and their own
// loads, the operator window's buttons, timers and readouts, the switch port,
// the positions' readings, the publisher (which tells of a trip), a way to say
// the homing phase may have changed, and a timer of its own that watches the
// polish axis's seek.
#include <array>
#include <functional>

#include "controller/chips.h"
#include "hardware/bus.h"
#include "machine/state/axes.h"
#include "machine/parts/axis_commands.h"
#include "machine/events/position_readings.h"
#include "machine/events/publisher.h"
#include "machine/window_model/window_controls.h"
#include "platform/mscomm.h"

namespace machine {

// How long a seek of the axis towards `target` may look for its switch before the alarm line
// says it has not been seen: twice the time to cross the stroke travel (from -target to
// target) at the seek's velocity, plus a margin. A healthy main seek from 0 meets its switch
// in 6.5 s, against a bound of 47 s at the default target.
platform::Duration seek_bound(const AxisDescription& a, Long target);

class Homing {
public:
    struct Context {
        hardware::Bus& bus;
        controller::Chips& chips;
        std::array<AxisState, 2>& axes;
        AxisCommands& loads;
        WindowControls& window;
        Readouts& readouts;
        PositionReadings& readings;
        Publisher& publisher;
        std::function<platform::MSComm&()> port;
        std::function<void()> phase_changed;
        // Ticks every second while the polish axis seeks: its supervision, as nothing else reads it then.
        platform::Timer& seek_watch;
        std::function<bool()> window_there;  // the operator window exists
    };
    explicit Homing(Context c) : c_(std::move(c)) {}

    void Seek_Home_Main_Click() { seek_click(main_axis_description); }
    void Seek_Home_Polish_Click() { seek_click(polish_axis_description); }
    void MSComm1_OnComm();
    void Seek_Scan_Main_Timer() { scan_tick(main_axis_description); }
    void Seek_Scan_Polish_Timer() { scan_tick(polish_axis_description); }
    void Position_Monitor_Timer();
    // A tick of the seek watch.
    void seek_watch_tick();
    // A trip or a stop of the axis ends its homing, start-up's return included: no move of
    // the axis is pending any more (nothing starts a tripped axis again but the operator).
    void end_homing(Byte chip) { end_homing(chip == 0 ? main_axis_description : polish_axis_description); }

private:
    void seek_click(const AxisDescription& axis);
    void switch_event(const AxisDescription& axis);
    void scan_tick(const AxisDescription& axis);
    // A homing whose chip has stopped responding ends as a cancelled seek; false when it goes on.
    bool homing_lost(const AxisDescription& axis);
    // A homing whose following error, just read, passed the axis's limit ends as a tripped run.
    void check_following_error(const AxisDescription& axis);
    bool homing(const AxisDescription& axis);
    // Scan timer and seek monitor off, flags false, button face, the switch port open again.
    void end_homing(const AxisDescription& axis);
    // The seek watch reads the axis once its seek should be over, from where it was last seen.
    void arm_seek_watch(const AxisDescription& axis);
    AxisState& axis_state(const AxisDescription& a) { return c_.axes[a.chip]; }
    void colour(std::string_view control, Colour col) { c_.window.colour(control, col); }
    platform::Timer& timer(std::string_view name) { return c_.window.timer(name); }

    Context c_;
    platform::Duration seek_due_{};
};

}  // namespace machine
