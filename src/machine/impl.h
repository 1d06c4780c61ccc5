#pragma once
// Inside the machine: the state, the chips, the window model and every handler
// of the four windows under the name its control and event give it.
#include <cstdint>
#include <string>
#include <string_view>

#include "controller/commands.h"
#include "hardware/bus.h"
#include "machine/machine.h"
#include "machine/screens.h"
#include "machine/state.h"
#include "platform/random.h"

namespace machine {

struct Machine::Impl {
    Impl(hardware::Bus& bus, platform::Timers& timers, platform::ModemLinesFactory& serial, View& view,
         std::string card);

    hardware::Bus& bus;
    View& view;
    std::string card;
    State state;
    controller::Chips chips;
    Screens screens;
    platform::Random random;
    bool ended = false;

    // Runs one handler, tick or event from outside, then refreshes the status lines.
    template <class F>
    void handle(F&& f) {
        if (ended) return;
        f();
        refresh_status();
    }
    void refresh_status();
    std::string status_line() const;

    // Start-up and exit.
    void Main();
    void Shut_Down();
    void show(Window w);
    void close(Window w);
    void Form_Load(Window w);
    void Form_Unload(Window w);
    void on_tick(Window w, std::string_view timer);
    // The reset check shows each chip's status in its readout at once.
    void show_reset_status(Byte chip, const std::string& caption);

    // Shorthands for the operator window.
    void caption(std::string_view control, const std::string& text);
    void colour(std::string_view control, Colour c);
    platform::Timer& timer(std::string_view name);

    // Settings and default trajectory.
    void Default_Traj_Click();
    void Update_Trajectory_Captions();
    void Increment_Acceleration_Main_Click();
    void Decrement_Acceleration_Main_Click();
    void Increment_Velocity_Main_Click();
    void Decrement_Velocity_Main_Click();
    void Position_Increment_Main_Click();
    void Position_Decrement_Main_Click();
    void Increment_Acceleration_Polish_Click();
    void Decrement_Acceleration_Polish_Click();
    void Increment_Velocity_Polish_Click();
    void Decrement_Velocity_Polish_Click();
    void Increment_Position_Polish_Click();
    void Decrement_Position_Polish_Click();
    void Increment_Runtime_Click();
    void Decrement_Runtime_Click();

    // PID tuning window.
    void Update_PID_Filter_Captions();
    void Update_PID_Filter_Main_Click();
    void Update_PID_Filter_Polish_Click();
    void Increment_Proportional_Main_Click();
    void Decrement_Proportional_Main_Click();
    void Increment_Integral_Main_Click();
    void Decrement_Integral_Main_Click();
    void Increment_Derivative_Main_Click();
    void Decrement_Derivative_Main_Click();
    void Increment_DClock_Main_Click();
    void Decrement_DClock_Main_Click();
    void Increment_ILimit_Main_Click();
    void Decrement_ILimit_Main_Click();
    void Increment_Proportional_Polish_Click();
    void Decrement_Proportional_Polish_Click();
    void Increment_Integral_Polish_Click();
    void Decrement_Integral_Polish_Click();
    void Increment_Derivative_Polish_Click();
    void Decrement_Derivative_Polish_Click();
    void Increment_DClock_Polish_Click();
    void Decrement_DClock_Polish_Click();
    void Increment_ILimit_Polish_Click();
    void Decrement_ILimit_Polish_Click();

    // Manual axis commands.
    void Update_Traj_Main_Axis_Click();
    void Update_Traj_Polish_Axis_Click();
    void Start_Traj_Main_Click();
    void Start_Traj_Polish_Click();
    void Main_Direction_Click();
    void Polish_Direction_Click();
    void Define_Home_Main_Click();
    void Define_Home_Polish_Click();
    void RST_INT_Click();
    void ResetButton_Click();
    void Status_Click();
    void Stop_Click();
    void Power_Down_Click();
    void stop_sequence(void (controller::Chips::*chip_operation)(Byte));
    void Run_Rotary_Drive_Click();

    // What the two stroke runs differ in.
    struct Stroke_Axis;
    static const Stroke_Axis main_stroke;
    static const Stroke_Axis polish_stroke;
    void run_toggle(const Stroke_Axis& axis);
    // Shows both statuses, reads the axis's desired then real position, shows and returns the following error.
    std::int64_t read_following_error(const Stroke_Axis& axis);

    // Main-axis stroke run.
    void Run_Main_Click();
    void Run_Stroke_Main_Timer();
    void Set_Dither_Main_Flag_Click();
    Long dither_offset();
    void end_main_run();

    // Abrasive application.
    void Apply_Abrasive_Click();
    void Apply_Abrasive_During_Run_Click();
    void Decrement_Application_Time_Click();
    void Increment_Application_Time_Click();
    void Abrasive_Application_Timer();
    void arm_abrasive();

    // Polish-axis run.
    void Run_Polish_Click();
    void Run_Stroke_Polish_Timer();

    // Homing.
    void Seek_Home_Main_Click();
    void Seek_Home_Polish_Click();
    void MSComm1_OnComm();
    void Seek_Scan_Main_Timer();
    void Seek_Scan_Polish_Timer();
    void Position_Monitor_Timer();
    struct Homing_Axis;
    static const Homing_Axis main_homing;
    static const Homing_Axis polish_homing;
    void switch_event(const Homing_Axis& axis);
    void scan_tick(const Homing_Axis& axis);

    // Test window.
    void DefineHome_Click();
    void SttAndTrack_click();
    void WRITEBUSTEST_Click();
    void READBUSTEST_Click();
    void DISPLAY_INDEX_Click();
    void Command1_Click();
    void RDRPtest_Click();
    void RDDPtest_Click();
    void Timer2_Timer();
};

// One entry per clickable control: what a click on it runs (nothing, for the inert ones).
struct Action {
    Window window;
    std::string_view control;
    void (*run)(Machine::Impl&);
};
const Action* action(Window w, std::string_view control);

}  // namespace machine
