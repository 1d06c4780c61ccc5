#pragma once
// The stroke runs of both axes: the run buttons, the stroke ticks, the dither of
// the turning point, the stroke deadline, and STOP and MOTOR POWER OFF, which
// end both runs. One routine serves both axes; where they differ it asks the
// axis's description. It needs the bus (outputs, chip health, clock), the
// chips, the state, the operator window's buttons, timers and readouts, the
// event stream and the positions' readings, a source of draws for the dither, the
// abrasive arming, and two chip-wide commands: showing both statuses and switching
// the rotary drive off.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "controller/chips.h"
#include "hardware/bus.h"
#include "machine/parts/abrasive.h"
#include "machine/state/axes.h"
#include "machine/events/events.h"
#include "machine/events/position_readings.h"
#include "machine/state/state.h"
#include "machine/window_model/window_controls.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace machine {

class StrokeRuns {
public:
    struct Context {
        hardware::Bus& bus;
        controller::Chips& chips;
        State& state;
        WindowControls& window;
        Readouts& readouts;
        EventStream& events;
        PositionReadings& readings;
        platform::Uniform& random;
        Abrasive& abrasive;
        std::function<void()> show_statuses;     // both chips' status readouts, read afresh
        std::function<void()> rotary_drive_off;  // only if it is on
        std::function<void(Byte chip)> end_homing;  // a trip or a stop leaves no move of the axis pending
    };
    explicit StrokeRuns(Context c) : c_(std::move(c)) {}

    void Run_Main_Click() { run_toggle(main_axis_description, RunEndReason::Operator); }
    void Run_Polish_Click() { run_toggle(polish_axis_description, RunEndReason::Operator); }
    void Run_Stroke_Main_Timer() { stroke_tick(main_axis_description); }
    void Run_Stroke_Polish_Timer() { stroke_tick(polish_axis_description); }
    void Set_Dither_Main_Flag_Click();
    void Stop_Click() { stop_sequence(&controller::Chips::Stop_Smoothly); }
    void Power_Down_Click() { stop_sequence(&controller::Chips::Motor_Off); }
    // Publishes the end of each run whose timer is on, for `reason`.
    void runs_end(RunEndReason reason);
    // When the chip's stroke in progress is due to be complete; none until the
    // run's first tick has read where the axis is.
    const std::optional<platform::Duration>& stroke_due(Byte chip) const { return stroke_due_[chip & 1]; }

private:
    void stroke_tick(const AxisDescription& axis);
    // Starts the run, or ends it for `reason` (with the error that ended it, if any).
    void run_toggle(const AxisDescription& axis, RunEndReason reason, std::optional<std::int64_t> error = {});
    // A tick ended the run: also taken when the chip stops answering, so the motor-off attempt is bounded.
    void end_run(const AxisDescription& axis, RunEndReason reason, std::int64_t error);
    void publish_run_end(const AxisDescription& axis, RunEndReason reason, std::optional<std::int64_t> error);
    // Shows both statuses, reads the axis's desired then real position, shows and returns the following error.
    std::int64_t read_following_error(const AxisDescription& axis);
    // From the chip's last started move and the real position just read.
    void arm_stroke_deadline(const AxisDescription& axis);
    // A tick found the stroke not complete: true once past its deadline (armed here if it has none).
    bool stroke_overdue(const AxisDescription& axis);
    // STOP and MOTOR POWER OFF differ only in what they do to each chip.
    void stop_sequence(void (controller::Chips::*chip_operation)(Byte));
    AxisState& axis_state(const AxisDescription& a) { return c_.state.axes[a.chip]; }
    void caption(std::string_view control, const std::string& text) { c_.readouts.show(Window::Traj_form, control, text); }

    Context c_;
    std::array<std::optional<platform::Duration>, 2> stroke_due_{};
    std::array<platform::Duration, 2> started_{};  // when each axis's run began
};

}  // namespace machine
