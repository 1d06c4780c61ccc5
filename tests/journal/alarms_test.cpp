// What the alarm line says of each fault and event, with what severity, what the journal
// records of it and of its acknowledgement; and that none of it touches the bus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "journal/journal.h"
#include "journal/stamps.h"
#include "rig.h"

namespace machine_test {
namespace {

namespace fs = std::filesystem;
using machine::Severity;
using simulator::Fault;

// The machine with both windows shown and a journal, a second after start-up.
struct Alarms {
    Alarms() {
        r.machine.show(Window::Traj_form);
        r.machine.show(Window::PID_form);
        r.run_for(1s);
    }
    ~Alarms() { fs::remove_all(dir); }
    void click(Window w, std::string_view control) { ASSERT_TRUE(r.machine.click(w, control)) << control; }
    void click(std::string_view control) { click(Window::Traj_form, control); }
    std::vector<std::string> journal() const {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l.substr(l.find("] ") + 2));
        return lines;
    }
    bool journalled(const std::string& pattern) const {
        for (const std::string& l : journal())
            if (std::regex_match(l, std::regex(pattern))) return true;
        return false;
    }
    const machine::AlarmLine& line() const { return r.machine.alarm_line(); }

    const fs::path dir = fs::temp_directory_path() / ("alarms_test_" + std::to_string(getpid()));
    const bool made = fs::create_directories(dir);
    const fs::path path = dir / "journal.log";
    SimRig r;
    journal::JournalFile file{path.string()};
    journal::Journal j{r.machine, file, journal::virtual_stamp, "1 Simulated card"};
};

struct Case {
    const char* name;
    std::function<void(Alarms&)> cause;
    Severity severity;
    std::string text;     // what the line shows, in part
    std::string journal;  // the journal's line when it was raised (a regular expression)
    bool still_holds;     // its cause is there after the acknowledgement: it stays listed
};

void run_main(Alarms& t) {
    t.click("Run_Main");
    t.r.run_for(2s);
}

const Case alarm_cases[] = {
    {"a main run's trip",
     [](Alarms& t) {
         run_main(t);
         t.r.card.set_fault(Fault::Main_Jammed, true);
         t.r.run_for(3s);
     },
     Severity::Alarm, "run ended at stroke 0 (following error", R"(alarm: run ended at stroke 0 \(following error -?\d+ over the limit 8000\).*)",
     false},
    {"a polish run's trip",
     [](Alarms& t) {
         t.click("Run_Polish");
         t.r.run_for(2s);
         t.r.card.set_fault(Fault::Polish_Jammed, true);
         t.r.run_for(3s);
     },
     Severity::Alarm, "polish run ended: following error", R"(alarm: polish run ended: following error -?\d+ over the limit 1000)", false},
    {"a stroke past its deadline",
     [](Alarms& t) {
         t.r.card.set_fault(Fault::Chip0_Never_Completes, true);
         run_main(t);
         t.r.run_for(30s);
     },
     Severity::Alarm, "(chip 0 did not complete its stroke)", R"(alarm: run ended at stroke 0 \(chip 0 did not complete its stroke\).*)",
     false},
    {"a chip that stops answering",
     [](Alarms& t) {
         t.r.card.set_fault(Fault::Chip0_Stuck_Busy, true);
         t.click("Update_Traj_Main_Axis");
     },
     Severity::Alarm, "chip 0 (main axis) not responding", "alarm: chip 0 \\(main axis\\) not responding", true},
    {"a homing whose switch is not seen",
     [](Alarms& t) {
         t.r.card.set_fault(Fault::Main_Switch_Stuck, true);
         t.click("Seek_Home_Main");
         t.r.run_for(50s);
     },
     Severity::Alarm, "homing main axis: switch not seen after 47 s: check the switch and its cable",
     "alarm: homing main axis: switch not seen after 47 s: check the switch and its cable", true},
    {"a polish homing whose switch is not seen, when nothing else ticks",
     [](Alarms& t) {
         t.r.card.set_fault(Fault::Polish_Switch_Stuck, true);
         t.click("Seek_Home_Polish");
         t.r.run_for(30s);
     },
     Severity::Alarm, "homing polish axis: switch not seen after 25 s: check the switch and its cable",
     "alarm: homing polish axis: switch not seen after 25 s: check the switch and its cable", true},
    {"a homing's trip",
     [](Alarms& t) {
         t.click("Seek_Home_Main");
         t.r.run_for(1s);
         t.r.card.set_fault(Fault::Main_Jammed, true);
         t.r.run_for(10s);
     },
     Severity::Alarm, "main homing ended: following error", R"(alarm: main homing ended: following error -?\d+ over the limit 8000)", false},
    {"a serial fault",
     [](Alarms& t) {
         t.r.card.set_fault(Fault::Serial_Missing, true);
         t.r.machine.close(Window::Traj_form);
         t.r.machine.show(Window::Traj_form);
     },
     Severity::Warning, "serial port 2 (simulated serial port 2) unavailable",
     R"(warning: serial port 2 \(simulated serial port 2\) unavailable: .*)", true},
    {"a command error",
     [](Alarms& t) {
         t.click("Start_Traj_Main");
         t.click("Update_Traj_Main_Axis");
         t.click("Start_Traj_Main");
         t.r.run_for(10ms);
         t.click("Status");
     },
     Severity::Warning, "chip 0 (main axis) reported a command error", "warning: chip 0 \\(main axis\\) reported a command error",
     true},
    {"the journal going off",
     [](Alarms& t) {
         t.r.machine.set_status_note("journal off: disk full");
         t.click("Status");
     },
     Severity::Warning, "journal off: disk full", "warning: journal off: disk full", true},
    {"a recipe refused during a run",
     [](Alarms& t) {
         run_main(t);
         t.r.machine.open_recipe(machine::built_in_job_settings(), "bar", "/r/bar.recipe");
     },
     Severity::Warning, "recipe not opened: /r/bar.recipe: stop the run before opening a recipe",
     "warning: recipe not opened: /r/bar.recipe: stop the run before opening a recipe", false},
};

// Each alarm and warning: shown with its severity until acknowledged, journalled when raised and
// when acknowledged, listed after its acknowledgement only while its cause holds; no port access.
TEST(Alarms, EachFaultWithItsSeverityTextJournalAndAcknowledgement) {
    for (const Case& c : alarm_cases) {
        SCOPED_TRACE(c.name);
        Alarms t;
        c.cause(t);
        const auto shown = t.line().shown();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->severity, c.severity) << shown->text;
        EXPECT_NE(shown->text.find(c.text), std::string::npos) << shown->text;
        EXPECT_TRUE(t.journalled(c.journal)) << testing::PrintToString(t.journal());

        // Progress and confirmations after it do not hide it.
        t.click(Window::PID_form, "Update_PID_Filter_Main");
        EXPECT_EQ(t.line().shown()->text, shown->text);

        // The operator acknowledges one at a time, the shown one first (a fault may bring others).
        const std::size_t trace = t.r.mark();
        EXPECT_TRUE(t.r.machine.acknowledge("a test"));
        while (t.r.machine.acknowledge("a test")) {
        }
        EXPECT_EQ(t.r.mark(), trace) << "an acknowledgement made a port access";
        EXPECT_TRUE(t.journalled(std::string(machine::severity_word(c.severity)) + " acknowledged \\(a test\\): .*"))
                << testing::PrintToString(t.journal());
        const auto& left = t.line().alarms();
        EXPECT_EQ(std::any_of(left.begin(), left.end(), [&](const machine::Alarm& a) { return a.message.text == shown->text; }),
                  c.still_holds);
        EXPECT_EQ(t.line().unacknowledged(), 0u);
        EXPECT_EQ(t.line().shown()->severity, Severity::Information);
    }
}

// What goes well is information: it shows when nothing awaits acknowledgement, and the loads
// from the windows are journalled with their values.
TEST(Alarms, InformationOnHomingAndLoads) {
    struct Info {
        const char* name;
        std::function<void(Alarms&)> cause;
        std::string text;
        std::string journal;
    };
    const Info cases[] = {
        {"a seek under way", [](Alarms& t) { t.click("Seek_Home_Main"); t.r.run_for(3s); },
         "homing main axis: seeking the switch, 3 s", "homing started: main axis"},
        {"a homing done", [](Alarms& t) { t.click("Seek_Home_Main"); t.r.run_for(20s); }, "homing finished: main axis",
         "homing finished: main axis"},
        {"a filter loaded", [](Alarms& t) { t.click(Window::PID_form, "Update_PID_Filter_Main"); },
         "main filter loaded: kp 20, ki 4, kd 30, il 2000, derivative interval 25",
         R"(main filter loaded: kp 20, ki 4, kd 30, il 2000, derivative interval 25 \(PID_form\.Update_PID_Filter_Main\))"},
        {"a trajectory loaded", [](Alarms& t) { t.click("Update_Traj_Polish_Axis"); },
         "polish trajectory loaded: acceleration 200, velocity 262144, position 100000",
         R"(polish trajectory loaded: acceleration 200, velocity 262144, position 100000 \(Traj_form\.Update_Traj_Polish_Axis\))"},
        {"a chip answering again",
         [](Alarms& t) {
             t.r.card.set_fault(Fault::Chip0_Stuck_Busy, true);
             t.click("Update_Traj_Main_Axis");
             t.r.card.set_fault(Fault::Chip0_Stuck_Busy, false);
             t.click("Status");
             t.r.machine.acknowledge("a test");
         },
         "chip 0 (main axis) responding again", "chip 0 \\(main axis\\) responding again"},
        {"a recipe opened",
         [](Alarms& t) { t.r.machine.open_recipe(machine::built_in_job_settings(), "bar", "/r/bar.recipe"); },
         "recipe opened: bar (/r/bar.recipe)", "recipe opened: bar \\(/r/bar\\.recipe\\)"},
    };
    for (const Info& c : cases) {
        SCOPED_TRACE(c.name);
        Alarms t;
        c.cause(t);
        const auto shown = t.line().shown();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->severity, Severity::Information);
        EXPECT_NE(shown->text.find(c.text), std::string::npos) << shown->text;
        EXPECT_TRUE(t.line().alarms().empty());
        EXPECT_TRUE(t.journalled(c.journal)) << testing::PrintToString(t.journal());
        EXPECT_FALSE(t.r.machine.acknowledge("a test"));  // information is not acknowledged
    }
}

// A homing tells each of its phases in turn, the seek's seconds counting.
TEST(Alarms, AHomingTellsEachPhase) {
    Alarms t;
    t.click("Seek_Home_Main");
    std::vector<std::string> told;
    for (int i = 0; i < 1000; ++i) {
        t.r.run_for(10ms);
        const std::string text = std::regex_replace(t.line().shown()->text, std::regex(" at 30\\d{3}$"), " at 30...");
        if (told.empty() || told.back() != text) told.push_back(text);
    }
    const std::vector<std::string> expected{
        "homing main axis: seeking the switch, 0 s", "homing main axis: seeking the switch, 1 s",
        "homing main axis: seeking the switch, 2 s", "homing main axis: seeking the switch, 3 s",
        "homing main axis: seeking the switch, 4 s", "homing main axis: seeking the switch, 5 s",
        "homing main axis: seeking the switch, 6 s", "home found: main axis at 30...",
        "homing main axis: returning to 0",          "homing finished: main axis",
    };
    EXPECT_EQ(told, expected);
}

// A warning whose cause went before anyone acknowledged it stays until it is acknowledged.
TEST(Alarms, AWarningOutlivesItsCauseUntilAcknowledged) {
    Alarms t;
    t.click("Start_Traj_Main");
    t.click("Update_Traj_Main_Axis");
    t.click("Start_Traj_Main");
    t.r.run_for(10ms);
    t.click("Status");
    t.click("RST_INT");
    EXPECT_EQ(t.r.screens.status_text(), "Simulated card");  // the status line says how things stand
    ASSERT_EQ(t.line().alarms().size(), 1u);
    EXPECT_FALSE(t.line().alarms()[0].active);
    EXPECT_EQ(t.line().shown()->text, "chip 0 (main axis) reported a command error");
    EXPECT_TRUE(t.r.machine.acknowledge("a test"));
    EXPECT_TRUE(t.line().alarms().empty());
}

}  // namespace
}  // namespace machine_test
