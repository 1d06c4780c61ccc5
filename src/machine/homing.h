#pragma once
// Homing of both axes on their switches, reported as modem-line events of
// MSComm1. It needs the chips and their health, the axis records and their own
// loads, the operator window's buttons, timers and readouts, the switch port,
// the positions' readings, and a way to say the homing phase may have changed.
#include <array>
#include <functional>

#include "controller/chips.h"
#include "hardware/bus.h"
#include "machine/axes.h"
#include "machine/axis_commands.h"
#include "machine/position_readings.h"
#include "machine/window_controls.h"
#include "platform/mscomm.h"

namespace machine {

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
        std::function<platform::MSComm&()> port;
        std::function<void()> phase_changed;
    };
    explicit Homing(Context c) : c_(std::move(c)) {}

    void Seek_Home_Main_Click() { seek_click(main_axis_description); }
    void Seek_Home_Polish_Click() { seek_click(polish_axis_description); }
    void MSComm1_OnComm();
    void Seek_Scan_Main_Timer() { scan_tick(main_axis_description); }
    void Seek_Scan_Polish_Timer() { scan_tick(polish_axis_description); }
    void Position_Monitor_Timer();

private:
    void seek_click(const AxisDescription& axis);
    void switch_event(const AxisDescription& axis);
    void scan_tick(const AxisDescription& axis);
    // A homing whose chip has stopped responding ends as a cancelled seek; false when it goes on.
    bool homing_lost(const AxisDescription& axis);
    AxisState& axis_state(const AxisDescription& a) { return c_.axes[a.chip]; }
    void colour(std::string_view control, Colour col) { c_.window.colour(control, col); }
    platform::Timer& timer(std::string_view name) { return c_.window.timer(name); }

    Context c_;
};

}  // namespace machine
