// Start-up on the simulated card: the order of the bus traffic, the windows and the readouts.
#include <gtest/gtest.h>

#include "rig.h"

namespace machine_test {
namespace {

// Payloads are big-endian hex of the default settings. In chip 0's LFIL, 19 is derivative clock
// 25, then 00 14, 00 04, 00 1E and 07 D0 are 20, 4, 30 and 2000, the captions PID_form shows. In
// its LTRJ, 00 00 01 2C, 00 0F 42 40 and 00 00 D6 D8 are acceleration 300, velocity 1000000 and
// position 55000. Changing a default means changing these strings and the readouts tested below.
const std::vector<std::string> default_loads{
    "chip 0: LFIL 1E data 19 0F 00 14 00 04 00 1E 07 D0",
    "chip 0: UDF 04",
    "chip 0: LTRJ 1F data 00 2A 00 00 01 2C 00 0F 42 40 00 00 D6 D8",
    "chip 1: LFIL 1E data 19 0F 00 04 00 00 00 01 00 0A",
    "chip 1: UDF 04",
    "chip 1: LTRJ 1F data 00 2A 00 00 00 C8 00 04 00 00 00 01 86 A0",
};

TEST(StartUp, BothChipsAreLoadedBeforeChip1StatusIsRead) {
    SimRig r;
    const std::string_view trace = r.recorder.text();

    // The operator window comes to life right after chip 0's status is read.
    const RecordingView::Event* created = r.view.find("created Traj_form");
    ASSERT_NE(created, nullptr);
    const auto before = hardware::decode(std::string_view(trace).substr(0, created->trace_at));
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), (hardware::BusEvent{hardware::BusEventKind::Status, 0, before.back().value}));
    EXPECT_EQ(commands(std::string_view(trace).substr(0, created->trace_at)),
              (std::vector<std::string>{"aux 02", "reset"}));

    // Chip 0's status is shown only after both chips are loaded, and chip 1's is read after that.
    const RecordingView::Event* main_shown = r.view.find("repaint Traj_form Status_Main");
    const RecordingView::Event* polish_shown = r.view.find("repaint Traj_form Status_Polish");
    ASSERT_NE(main_shown, nullptr);
    ASSERT_NE(polish_shown, nullptr);
    EXPECT_EQ(commands(std::string_view(trace).substr(created->trace_at, main_shown->trace_at - created->trace_at)),
              default_loads);
    const auto between = hardware::decode(
        std::string_view(trace).substr(main_shown->trace_at, polish_shown->trace_at - main_shown->trace_at));
    // Only status reads of chip 1: it may still be busy with its last word, and
    // the check waits for a status that is not.
    ASSERT_FALSE(between.empty());
    for (const hardware::BusEvent& e : between) {
        EXPECT_EQ(e.kind, hardware::BusEventKind::Status);
        EXPECT_EQ(e.chip, 1);
    }
    EXPECT_EQ(between.back().value & hardware::status::Busy, 0);

    // Then both outputs off; nothing else reaches the bus.
    EXPECT_EQ(commands(r.trace_since(polish_shown->trace_at)), (std::vector<std::string>{"aux 02", "aux 02"}));
}

TEST(StartUp, WindowsReadoutsAndState) {
    SimRig r;
    const machine::Screens& s = r.screens;
    EXPECT_TRUE(s.shown(Window::xMain));
    EXPECT_TRUE(s.exists(Window::Traj_form));
    EXPECT_FALSE(s.shown(Window::Traj_form));
    EXPECT_TRUE(s.exists(Window::PID_form));
    EXPECT_FALSE(s.shown(Window::PID_form));
    EXPECT_FALSE(s.exists(Window::xtestform));

    // Main axis readouts are converted to inches, while polish ones show the raw numbers sent to
    // chip 1 (200, 262144, 100000). Stroke_Counter_Readout and Application_Time still hold words
    // at this point, although the variable Application_Interval is already 200. The padding blanks
    // are part of the expected text.
    const std::pair<const char*, const char*> traj[] = {
        {"Acceleration_Main_Readout", " .7 in/sec^2"}, {"Velocity_Main_Readout", " 1.2 in/sec   "},
        {"Position_Main_Readout", " 2.2 inch      "}, {"Acceleration_Polish_Readout", " 200"},
        {"Velocity_Polish_Readout", " 262144"},        {"Position_Polish_Readout", " 100000"},
        {"Run_Duration_Readout", " 1610"},             {"Stroke_Counter_Readout", "Stroke_Cnt"},
        {"Application_Time", "Application_Interval"},
    };
    for (auto [control, text] : traj) EXPECT_EQ(s.caption(Window::Traj_form, control), text) << control;
    // The two accepted values differ only in bit 0x40, so the test leaves that bit open and fixes
    // the other seven.
    for (const char* readout : {"Status_Main", "Status_Polish"}) {
        const std::string status = s.caption(Window::Traj_form, readout);
        EXPECT_TRUE(status == "84" || status == "C4") << readout << ": " << status;
    }

    const std::pair<const char*, const char*> pid[] = {
        {"Derivative_Clock_Main", " 25"}, {"Prop_Main", " 20"},        {"Int_Main", " 4"},
        {"Deriv_Main", " 30"},            {"Int_Limit_Main", " 2000"}, {"Derivative_Clock_Polish", " 25"},
        {"Prop_Polish", " 4"},            {"Int_Polish", " 0"},        {"Deriv_Polish", " 1"},
        {"Int_Limit_Polish", " 10"},
    };
    for (auto [control, text] : pid) EXPECT_EQ(s.caption(Window::PID_form, control), text) << control;

    // Flags use -1 for true and 0 for false, so Abrasive_Applied_Flag is set here and the other
    // two flags are clear.
    const std::pair<const char*, long long> vars[] = {
        {"Control_Byte", 255},          {"Aux_Output_Byte", 2},       {"Rotary_Drive_Flag", 0},
        {"Dither_Main_Flag", 0},        {"Abrasive_Applied_Flag", -1}, {"Application_Interval", 200},
        {"Run_Duration", 1610},         {"Velocity_Polish", 262144},  {"Position_Main", 55000},
    };
    for (auto [name, value] : vars) EXPECT_EQ(r.machine.variable(name), value) << name;
    // An unknown name gives an empty optional, not 0, so a misspelt name in the table above fails
    // instead of passing as a zero.
    EXPECT_EQ(r.machine.variable("No_Such_Variable"), std::nullopt);

    // Already running when start-up ends; PolishAxisReturnsToZeroOnce lets time pass until it has
    // switched itself off.
    EXPECT_EQ(s.timer_enabled(Window::Traj_form, "Seek_Scan_Polish"), true);
    EXPECT_EQ(s.timer_enabled(Window::Traj_form, "Run_Stroke_Main"), false);
    EXPECT_EQ(s.timer_interval(Window::Traj_form, "Abrasive_Application"), 1);
    ASSERT_NE(s.serial_control(), nullptr);
    EXPECT_TRUE(s.serial_control()->PortOpen());
    EXPECT_EQ(s.serial_control()->CommPort, 2);
    EXPECT_EQ(s.serial_control()->Settings, "9600,N,8,1");
    EXPECT_EQ(s.status_text(), "Simulated card");
}

// Right after start-up the polish scan timer sends the polish axis to 0 once, then stops.
TEST(StartUp, PolishAxisReturnsToZeroOnce) {
    SimRig r;
    // Marked after start-up, so the default LTRJ of chip 1 is not counted among the loads below.
    const std::size_t at = r.mark();
    r.run_for(2s);
    // Each entry is acceleration, velocity, position. The first load is the move to 0 with its own
    // faster profile; the second puts the default 200, 262144, 100000 back. A scan that fired
    // again within the 2 s would add entries and fail the comparison.
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 1),
              (std::vector<Load>{{300, 1966080, 0}, {200, 262144, 100000}}));
    EXPECT_EQ(r.screens.timer_enabled(Window::Traj_form, "Seek_Scan_Polish"), false);
    EXPECT_TRUE(r.screens.serial_control()->PortOpen());
    EXPECT_EQ(r.machine.variable("Return_Home_Polish_Flag"), 0);
}

TEST(StartUp, SerialPortMissingIsReportedAndTheProgramStarts) {
    platform::VirtualClock clock;
    platform::VirtualTimers timers{clock};
    test_support::ScriptedPort card{clock};
    hardware::RecordingPort recorder{card};
    hardware::Bus bus{recorder, clock};
    RecordingView view{recorder};
    SwitchLines serial;
    // Has to be set before Main() runs, which is why the parts are put together by hand here. They
    // are declared in order of dependence, as the later ones hold on to the earlier.
    serial.missing = true;
    machine::Machine machine{bus, timers, serial, view, "Scripted card"};
    machine.Main();
    EXPECT_TRUE(machine.screens().shown(Window::xMain));
    EXPECT_FALSE(machine.screens().serial_control()->PortOpen());
    const std::string status = machine.screens().status_text();
    // rfind with position 0 matches only at the start, so this is a prefix test: the card's
    // description comes first and the serial port report follows the bar.
    EXPECT_EQ(status.rfind("Scripted card | ", 0), 0u) << status;
    EXPECT_NE(status.find("home switch events are off"), std::string::npos) << status;
    EXPECT_NE(view.find("status xMain " + status), nullptr);
}

}  // namespace
}  // namespace machine_test
