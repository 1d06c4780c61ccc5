// The recorder on the simulated machine: what a day of work leaves in the file, the counters
// against the runs, service marks, and sessions found cut off.
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <regex>

#include "fixture.h"
#include "history/liveness.h"
#include "history/reader.h"
#include "history/recorder.h"
#include "history/schema.h"
#include "rig.h"

namespace history_test {
namespace {

using machine_test::SimRig;
using machine_test::Window;
using namespace std::chrono_literals;
constexpr history::Ms epoch = 946684800000;

std::int64_t ms(platform::Duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

struct Day : InFolder {
    SimRig r;
    std::unique_ptr<history::Writer> writer = std::make_unique<history::Writer>(db);
    std::vector<std::string> told;
    history::Recorder recorder{r.machine.events(), *writer, {"1.0.0", "Simulated card", epoch}, r.clock.now(),
                               [this](const std::string& t) { told.push_back(t); }};
    // Time on of the homings and the outputs, summed from the events themselves.
    std::array<std::int64_t, 2> homing_ms{};
    std::int64_t valve_ms = 0, rotary_ms = 0;
    std::vector<machine::Subscription> watch;

    void SetUp() override {
        r.machine.after_each_handler([this] { recorder.seen(r.clock.now()); });
        watch.push_back(r.machine.events().subscribe<machine::HomingPhaseChanged>(
            [this, since = std::array<std::optional<std::int64_t>, 2>{}](const machine::HomingPhaseChanged& e,
                                                                          platform::Duration at) mutable {
                std::optional<std::int64_t>& start = since[e.axis == machine::Axis::Main ? 0 : 1];
                if (e.phase != machine::HomingPhase::Idle && !start) start = ms(at);
                if (e.phase == machine::HomingPhase::Idle && start) {
                    homing_ms[e.axis == machine::Axis::Main ? 0 : 1] += ms(at) - *start;
                    start.reset();
                }
            }));
        watch.push_back(r.machine.events().subscribe<machine::OutputSwitched>(
            [this, since = std::array<std::int64_t, 2>{}](const machine::OutputSwitched& e, platform::Duration at) mutable {
                const bool valve = e.output == machine::Output::Abrasive_Valve;
                std::int64_t& start = since[valve ? 0 : 1];
                if (e.on) start = ms(at);
                else (valve ? valve_ms : rotary_ms) += ms(at) - start;
            }));
        r.machine.show(Window::Traj_form);
        r.run_for(1s);
    }
    void click(std::string_view control) { ASSERT_TRUE(r.machine.click(Window::Traj_form, control)) << control; }
    void end(const std::string& how) {
        recorder.finish(r.clock.now(), how);
        writer->flush();
    }
};

TEST_F(Day, ADayOfWorkGivesItsRowsAndCountersEqualTheRuns) {
    click("Seek_Home_Main");
    r.run_for(60s);
    click("Apply_Abrasive");
    click("Run_Rotary_Drive");
    click("Run_Main");
    r.run_for(2min);
    click("Run_Main");  // stopped by the operator
    click("Run_Polish");
    r.run_for(20s);
    click("Run_Polish");
    click("Run_Main");
    r.run_for(2s);
    r.card.push(simulator::Axis::Main, 20000);  // trips the run
    r.run_for(1s);
    r.machine.acknowledge("Ctrl+K");
    r.run_for(1s);
    r.machine.Shut_Down("signal SIGTERM");
    end("the program ended");

    history::Reader reader(db);
    const std::vector<history::RunRow> runs = reader.runs({}, 0, 10);
    ASSERT_EQ(runs.size(), 3u);
    struct Expected {
        std::string axis, reason;
    };
    const std::vector<Expected> expected{{"main", "following-error"}, {"polish", "operator"}, {"main", "operator"}};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].axis, expected[i].axis) << i;
        EXPECT_EQ(runs[i].reason, expected[i].reason) << i;
        EXPECT_TRUE(runs[i].ended) << i;
    }
    EXPECT_GT(runs[2].strokes_end, 10);
    EXPECT_GT(runs[0].peak_error, 8000);
    EXPECT_EQ(text(db, "SELECT how_ended FROM sessions"), "signal SIGTERM");
    // The alarm line's trip, with its acknowledgement.
    EXPECT_TRUE(std::regex_match(
        text(db, "SELECT group_concat(severity || ': ' || text || (acknowledged IS NOT NULL), '|') FROM alarms"),
        std::regex("alarm: [^|]*following error 1\\d{4} over the limit 8000[^|]*1")))
        << text(db, "SELECT group_concat(severity || ': ' || text, '|') FROM alarms");

    std::map<std::string, std::int64_t> counters;
    for (const history::CounterRow& c : reader.counters()) counters[c.code] = c.total;
    const auto sum = [&](const std::string& sql) { return number(db, sql); };
    EXPECT_EQ(counters["strokes"], sum("SELECT sum(strokes_end - strokes_start) FROM runs"));
    EXPECT_EQ(counters["main-motor"], sum("SELECT sum(ended - started) FROM runs WHERE axis = 'main'") + homing_ms[0]);
    EXPECT_GT(homing_ms[0], 5'000);
    EXPECT_EQ(counters["polish-motor"],
              sum("SELECT sum(ended - started) FROM runs WHERE axis = 'polish'") + homing_ms[1]);
    EXPECT_EQ(counters["valve-open"], valve_ms);
    EXPECT_EQ(counters["rotary-drive"], rotary_ms);
    EXPECT_GT(rotary_ms, 2 * 60'000);

    const std::vector<history::Total> days = reader.totals(history::Period::Day, {});
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].begins, epoch);
    EXPECT_EQ(days[0].runs, sum("SELECT count(*) FROM runs"));
    EXPECT_EQ(days[0].strokes, counters["strokes"]);
    EXPECT_EQ(days[0].trips, sum("SELECT count(*) FROM runs WHERE end_reason = 'following-error'"));
    EXPECT_EQ(days[0].run_time, sum("SELECT sum(ended - started) FROM runs"));
    EXPECT_EQ(days[0].session_time, sum("SELECT ended - started FROM sessions"));
    EXPECT_TRUE(told.empty()) << told.front();
}

TEST_F(Day, AServiceMarkStartsItsCountersAgain) {
    click("Run_Main");
    r.run_for(1min);
    recorder.service_done("guides", r.clock.now());
    r.run_for(1min);
    click("Run_Main");
    end("the program ended");

    history::Reader reader(db);
    ASSERT_EQ(reader.services().size(), 1u);
    EXPECT_EQ(reader.services()[0].name, "guides");
    const std::vector<history::CounterRow> counters = reader.counters();
    const history::CounterRow& strokes = counters[0];
    ASSERT_EQ(strokes.code, "strokes");
    EXPECT_GT(strokes.since[0], 5);
    EXPECT_LT(strokes.since[0], strokes.total);
    const history::CounterRow& motor = counters[1];
    ASSERT_EQ(motor.code, "main-motor");
    EXPECT_EQ(motor.since[0], 60'000);
    EXPECT_EQ(motor.total, 120'000);
}

// A script that ends with a run going leaves it open until the session ends.
TEST_F(Day, ARunStillGoingAtTheEndIsInterrupted) {
    click("Run_Main");
    r.run_for(10s);
    end("the script ended");
    EXPECT_EQ(text(db, "SELECT end_reason FROM runs"), "interrupted");
    EXPECT_EQ(text(db, "SELECT how_ended FROM sessions"), "the script ended");
}

// A process that has ended, for its process mark.
std::int64_t ended_process() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(InFolder, SessionsCutOffAreClosedAsInterruptedAtTheirLastSight) {
    {
        history::Db d(db, history::Db::Mode::Write);
        for (std::string_view step : history::steps()) d.exec(step);
        d.exec("PRAGMA user_version = " + std::to_string(history::latest_version()));
        const history::ProcessMark me = history::this_process();
        const std::string insert =
            "INSERT INTO sessions(id, started, last_seen, version, card, pid, boot, process_start) VALUES";
        d.exec(insert + "(1, 1000, 5000, '1.0.0', 'Simulated card', " + std::to_string(ended_process()) + ", '" +
               me.boot + "', 1)");
        d.exec(insert + "(2, 1000, 6000, '1.0.0', 'Simulated card', 1, 'another boot', 1)");
        d.exec(insert + "(3, 1000, 7000, '1.0.0', 'Simulated card', " + std::to_string(me.pid) + ", '" + me.boot +
               "', " + std::to_string(me.started) + ")");
        d.exec("INSERT INTO runs(session, axis, started, strokes_start, strokes_end) VALUES(1, 'main', 2000, 0, 9), "
               "(3, 'polish', 2000, 0, 0)");
    }
    history::Writer(db).flush();
    EXPECT_EQ(text(db, "SELECT group_concat(id || ' ' || coalesce(ended, '-') || ' ' || coalesce(how_ended, '-'), '|') "
                       "FROM sessions"),
              "1 5000 interrupted|2 6000 interrupted|3 - -");
    EXPECT_EQ(text(db, "SELECT group_concat(session || ' ' || coalesce(ended, '-') || ' ' || coalesce(end_reason, '-') "
                       "|| ' ' || strokes_end, '|') FROM runs"),
              "1 5000 interrupted 9|3 - - 0");
}

// Told as the program tells it: the status note, which the alarm line holds as a warning.
TEST(HistoryOff, IsAWarningOnTheAlarmLine) {
    SimRig r;
    history::Writer writer("/dev/full");
    history::Recorder recorder{r.machine.events(), writer, {"1.0.0", "Simulated card", epoch}, r.clock.now(),
                               [&r](const std::string& t) { r.machine.set_status_note(t); }};
    r.machine.after_each_handler([&] { recorder.seen(r.clock.now()); });
    writer.flush();
    r.machine.show(Window::Traj_form);
    r.run_for(1s);
    const auto& alarms = r.machine.alarm_line().alarms();
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].message.severity, machine::Severity::Warning);
    EXPECT_EQ(alarms[0].message.text, "history off: /dev/full: not a regular file");
}

TEST_F(InFolder, AFileThatCannotBeUsedIsToldOnce) {
    std::ofstream(db) << "";
    ::chmod(db.c_str(), 0444);
    const std::string told = as_user([&] {
        history::Writer w(db);
        w.push(history::Seen{1});
        w.flush();
        const auto first = w.news();
        return std::string(w.off() ? "off " : "on ") + first.value_or("nothing") + (w.news() ? " and again" : "");
    });
    EXPECT_EQ(told.rfind("off history off: " + db + ": ", 0), 0u) << told;
    EXPECT_EQ(told.find("and again"), std::string::npos) << told;
}

}  // namespace
}  // namespace history_test
