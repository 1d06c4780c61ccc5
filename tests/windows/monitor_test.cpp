// The monitor window draws what the simulated machine holds at the virtual time it is drawn.
#include <gtest/gtest.h>

#include <QtCharts/QLineSeries>
#include <algorithm>
#include <cmath>

#include "hardware/bus.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/virtual_timers.h"
#include "simulator/card.h"
#include "monitor/model_signals.h"
#include "monitor/read_signals.h"
#include "windows/bus_list.h"
#include "windows/machine_drawing.h"
#include "windows/monitor_form.h"
#include "windows/monitor_window.h"
#include "own_windows.h"

namespace {

using namespace std::chrono_literals;
using machine::Window;
using simulator::Axis;

struct Monitored : windows_test::OwnWindows {
    windows::MonitorForm& form() { return *monitor.form(); }
};

double seconds(platform::Duration t) { return std::chrono::duration<double>(t).count(); }

// The points drawn at the last time column of a series.
std::pair<double, double> last_column(const QLineSeries& s) {
    const QList<QPointF> points = s.points();
    const double x = points.back().x();
    double lo = points.back().y(), hi = lo;
    for (const QPointF& p : points)
        if (p.x() == x) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
    return {lo, hi};
}

TEST(Monitor, OpensFromTheViewMenuAndDrawsTheModelAtTheTimeDrawn) {
    Monitored m;
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "mnuMonitor"));
    ASSERT_NE(m.monitor.form(), nullptr);
    EXPECT_TRUE(m.form().isVisible());
    EXPECT_EQ(m.form().windowTitle(), "Machine monitor");
    EXPECT_FALSE(m.form().isMaximized());
    // Closing only hides it; the menu brings the same window back.
    windows::MonitorForm* first = m.monitor.form();
    m.form().close();
    EXPECT_FALSE(m.form().isVisible());
    EXPECT_TRUE(m.machine.screens().shown(Window::Traj_form));
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "mnuMonitor"));
    EXPECT_EQ(m.monitor.form(), first);
    EXPECT_TRUE(m.form().isVisible());

    ASSERT_TRUE(m.machine.click(Window::Traj_form, "Run_Rotary_Drive"));
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "Run_Main"));
    for (const platform::Duration stretch : {platform::Duration{20s}, platform::Duration{3min}}) {
        m.run_for(stretch);
        m.form().set_window(0);  // last 10 s
        m.form().refresh();
        const double now = seconds(m.clock.now());
        for (auto [axis, word] : {std::pair{Axis::Main, "main"}, std::pair{Axis::Polish, "polish"}}) {
            SCOPED_TRACE(word);
            const QString w = QString::fromLatin1(word);
            const QLineSeries* real = m.form().series(w + "_real");
            const QLineSeries* desired = m.form().series(w + "_desired");
            const QLineSeries* error = m.form().series(w + "_error");
            ASSERT_TRUE(real && desired && error);
            ASSERT_FALSE(real->points().isEmpty());
            // The newest column ends at the time drawn and holds the model's values then.
            EXPECT_NEAR(real->points().back().x(), now, 0.06);
            const auto [rlo, rhi] = last_column(*real);
            const double r = m.card.real_position(axis);
            EXPECT_LE(rlo, r);
            EXPECT_GE(rhi, r);
            const auto [dlo, dhi] = last_column(*desired);
            const double d = m.card.desired_position(axis);
            EXPECT_LE(dlo, d);
            EXPECT_GE(dhi, d);
            // The peak beside the plot is the drawn point furthest from zero.
            double peak = 0;
            for (const QPointF& p : error->points())
                if (std::abs(p.y()) > std::abs(peak)) peak = p.y();
            EXPECT_TRUE(m.form().peak_text(axis == Axis::Main ? 0 : 1).startsWith(
                QStringLiteral("peak of the visible span: %1 counts").arg(static_cast<long long>(peak))))
                << m.form().peak_text(0).toStdString();
            // The trip limits.
            const double limit = axis == Axis::Main ? 8000 : 1000;
            for (const QPointF& p : m.form().series(w + "_upper_limit")->points()) EXPECT_EQ(p.y(), limit);
            for (const QPointF& p : m.form().series(w + "_lower_limit")->points()) EXPECT_EQ(p.y(), -limit);
        }
        // The machine drawn from the model.
        const monitor::MachinePicture& p = m.form().drawing()->picture();
        for (auto [axis, i] : {std::pair{Axis::Main, std::size_t{0}}, std::pair{Axis::Polish, std::size_t{1}}}) {
            EXPECT_EQ(p.axes[i].real, m.card.real_position(axis));
            EXPECT_EQ(p.axes[i].switch_made, m.card.home_switch(axis));
            EXPECT_EQ(p.axes[i].motor_on, m.card.motor_on(axis));
        }
        EXPECT_EQ(p.axes[0].stroke_end, std::abs(m.machine.state().main_axis().Position));
        EXPECT_GT(p.axes[0].stroke_end, 0);
        EXPECT_FALSE(p.axes[1].stroke_end);  // no polish run yet
        EXPECT_EQ(p.valve_open, m.card.valve_open());
        EXPECT_EQ(p.rotary_on, m.card.rotary_on());
        EXPECT_TRUE(p.rotary_on);
        // The run's progress.
        const long long strokes = *m.machine.variable("Stroke_Counter");
        EXPECT_GT(strokes, 0);
        EXPECT_TRUE(m.form().progress_text().startsWith(QStringLiteral("run: %1 of 1611 strokes, about").arg(strokes)))
            << m.form().progress_text().toStdString();
        EXPECT_EQ(m.form().progress_value(), static_cast<int>(static_cast<double>(strokes) / 1611 * 1000));
    }
    // Paused plots keep what they show while the data goes on; Resume draws again.
    m.form().set_paused(true);
    const QList<QPointF> shown = m.form().series("main_real")->points();
    m.run_for(5s);
    m.form().refresh();
    EXPECT_EQ(m.form().series("main_real")->points(), shown);
    m.form().set_paused(false);
    EXPECT_NE(m.form().series("main_real")->points(), shown);
    // The whole run is drawn from the run's start.
    m.form().set_window(4);
    m.form().refresh();
    EXPECT_NEAR(m.form().series("main_upper_limit")->points().front().x(), seconds(m.machine.run(machine::Axis::Main).started()), 1e-6);
    ASSERT_GT(m.form().bus_list()->rowCount(), 0);
}

TEST(Monitor, BusListFiltersByChip) {
    Monitored m;
    m.monitor.open();
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "Status"));
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "Run_Rotary_Drive"));
    m.form().refresh();
    auto* list = const_cast<windows::BusList*>(m.form().bus_list());
    const auto column = [&](int col) {
        std::vector<std::string> cells;
        for (int r = 0; r < list->rowCount(); ++r) cells.push_back(list->index(r, col).data().toString().toStdString());
        return cells;
    };
    EXPECT_EQ(column(2).back(), "00: valve closed, rotary drive on");
    for (auto [filter, chip] : {std::pair{windows::BusList::Filter::Chip0, "0"}, std::pair{windows::BusList::Filter::Chip1, "1"},
                                std::pair{windows::BusList::Filter::Outputs, "-"}}) {
        list->set_filter(filter);
        const auto chips = column(1);
        ASSERT_FALSE(chips.empty()) << chip;
        EXPECT_TRUE(std::all_of(chips.begin(), chips.end(), [&](const std::string& c) { return c == chip; })) << chip;
    }
}

TEST(Monitor, BusListMarksAGivenUpBusyWait) {
    Monitored m;
    m.monitor.open();
    m.card.set_fault(simulator::Fault::Chip0_Stuck_Busy, true);
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "Start_Traj_Main"));
    const monitor::BusLog& log = m.monitor.model()->bus_log();
    const auto marked = std::find_if(log.entries().begin(), log.entries().end(),
                                     [](const monitor::BusEntry& e) { return e.timed_out; });
    ASSERT_NE(marked, log.entries().end());
    EXPECT_EQ(marked->line.chip, 0);
    EXPECT_EQ(monitor::entry_text(*marked), "RSTI: reset interrupts, keep 0000 [busy wait gave up]");
    // The polls before it fold into one line with their count.
    ASSERT_NE(marked, log.entries().begin());
    EXPECT_GT(std::prev(marked)->count, 100u);
    EXPECT_EQ(std::prev(marked)->line.text(), "C5: motor off, breakpoint reached, trajectory complete, busy");
}

// Without the model (the real card), the monitor draws what the program reads and writes.
TEST(Monitor, WithoutTheModelDrawsWhatTheProgramRead) {
    Monitored m;
    monitor::ReadSignals read{m.machine.events()};
    monitor::Monitor real_card(m.machine, m.clock, read);
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "Apply_Abrasive"));
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "Run_Main"));
    m.run_for(5s);
    const machine::State& s = m.machine.state();
    const monitor::AxisSignals& main = real_card.axis(0);
    EXPECT_EQ(main.real.last_value(), s.main_axis().Real_Position);
    EXPECT_EQ(main.desired.last_value(), s.main_axis().Desired_Position);
    EXPECT_EQ(main.error.last_value(), std::int64_t{s.main_axis().Real_Position} - s.main_axis().Desired_Position);
    const monitor::MachinePicture p = real_card.picture();
    EXPECT_EQ(p.axes[0].real, s.main_axis().Real_Position);
    EXPECT_FALSE(p.axes[0].home_mark);
    EXPECT_EQ(p.axes[0].motor_on, true);
    EXPECT_EQ(p.axes[0].target, s.main_axis().Stroke_Target);  // no dither: the next stroke end is the target loaded
    EXPECT_TRUE(p.valve_open);
    EXPECT_FALSE(p.rotary_on);
    // Opened during the run, it knows the outputs and the run's stroke ends from the start.
    monitor::ReadSignals read_late{m.machine.events()};
    monitor::Monitor late(m.machine, m.clock, read_late);
    EXPECT_TRUE(late.picture().valve_open);
    EXPECT_EQ(late.picture().axes[0].stroke_end, 55000);
}

}  // namespace
