// The monitor window draws what the simulated machine holds at the virtual time it is drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "journal/stamps.h"
#include "monitor/read_signals.h"
#include "windows/bus_list.h"
#include "windows/machine_drawing.h"
#include "windows/monitor_form.h"
#include "windows/plot.h"
#include "own_windows.h"

namespace {

using namespace std::chrono_literals;
using machine::Window;
using platform::Duration;
using simulator::Axis;

// The program starts long after the clock's zero, as the real clock counts from the PC's boot.
constexpr Duration boot = 1203s;

struct Monitored : windows_test::OwnWindows {
    Monitored() : OwnWindows(boot) {}
    windows::MonitorForm& form() { return *monitor.form(); }
    const windows::Plot& plot(const char* name) { return *form().plot(QString::fromLatin1(name)); }
    void start_run() {
        ASSERT_TRUE(machine.click(Window::Traj_form, "Run_Rotary_Drive"));
        ASSERT_TRUE(machine.click(Window::Traj_form, "Run_Main"));
    }
    // The monitor open through `d` of a main run, drawn at its end.
    void watch_run(Duration d) {
        monitor.open();
        start_run();
        run_for(d);
        form().refresh();
    }
};

// The newest column a trace has drawn, and where it is.
std::pair<int, monitor::Bucket> last_drawn(const windows::Plot& p, std::size_t trace) {
    const auto& d = p.drawn(trace);
    for (int x = static_cast<int>(d.size()) - 1; x >= 0; --x)
        if (d[static_cast<std::size_t>(x)]) return {x, *d[static_cast<std::size_t>(x)]};
    ADD_FAILURE() << "nothing drawn";
    return {};
}

TEST(Monitor, OpensFromTheViewMenuAndWithCtrlMFromEveryWindowAndFitsTheScreen) {
    Monitored m;
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "mnuMonitor"));
    ASSERT_NE(m.monitor.form(), nullptr);
    EXPECT_TRUE(m.form().isVisible());
    EXPECT_EQ(m.form().windowTitle(), "Machine monitor");
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(m.form().width(), free.width());
    EXPECT_LE(m.form().height(), free.height());
    // Closing only hides it; the menu brings the same window back.
    windows::MonitorForm* first = m.monitor.form();
    m.form().close();
    EXPECT_FALSE(m.form().isVisible());
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "mnuMonitor"));
    EXPECT_EQ(m.monitor.form(), first);

    m.machine.show(Window::PID_form);
    m.machine.show(Window::xtestform);
    for (const Window w : {Window::xMain, Window::Traj_form, Window::PID_form, Window::xtestform}) {
        SCOPED_TRACE(std::string(machine::name_of(w)));
        m.form().close();
        QWidget* widget = m.view.window(w);
        ASSERT_NE(widget, nullptr);
        QApplication::setActiveWindow(widget);
        QTest::keyClick(widget, Qt::Key_M, Qt::ControlModifier);
        EXPECT_TRUE(m.form().isVisible());
    }
}

TEST(Monitor, DrawsTheModelOnATimeAxisFromTheProgramsStart) {
    Monitored m;
    m.monitor.open();
    m.start_run();
    for (const Duration stretch : {Duration{20s}, Duration{3min}}) {
        m.run_for(stretch);
        m.form().set_window(0);  // last 10 s
        m.form().refresh();
        const windows::TimeView& v = m.form().view();
        EXPECT_EQ(v.zero, boot);
        for (auto [axis, word] : {std::pair{Axis::Main, "main"}, std::pair{Axis::Polish, "polish"}}) {
            SCOPED_TRACE(word);
            const windows::Plot& position = m.plot((std::string(word) + "_position").c_str());
            // The newest column holds the time drawn and the model's values then.
            for (const std::size_t trace : {std::size_t{0}, std::size_t{1}}) {
                const auto [x, b] = last_drawn(position, trace);
                EXPECT_EQ(x, position.columns() - 1);
                EXPECT_LE(v.from() + v.column * x, m.clock.now());
                EXPECT_GT(v.from() + v.column * (x + 1), m.clock.now());
                const double at = trace == 0 ? m.card.real_position(axis) : m.card.desired_position(axis);
                EXPECT_LE(b.min, at);
                EXPECT_GE(b.max, at);
            }
            // The peak in the error plot's own header is the drawn value furthest from zero.
            const windows::Plot& error = m.plot((std::string(word) + "_error").c_str());
            const auto range = error.drawn_range();
            ASSERT_TRUE(range);
            const auto peak = std::llabs(range->first) > std::llabs(range->second) ? range->first : range->second;
            EXPECT_TRUE(error.header().startsWith(QStringLiteral("following error: peak %1, RMS ").arg(peak)))
                << error.header().toStdString();
        }
        // Round ticks counted from the program's start, none before it.
        const windows::Plot& p = m.plot("main_error");
        const auto ticks = p.time_ticks();
        ASSERT_GE(ticks.size(), 3u);
        const Duration step = ticks[1] - ticks[0];
        EXPECT_TRUE(step == 1s || step == 2s || step == 5s) << step / 1ms;
        for (const Duration t : ticks) {
            EXPECT_GE(t, boot);
            EXPECT_EQ((t - boot) % step, Duration{});
        }
        const long long s = (ticks[0] - boot) / 1s;
        EXPECT_EQ(p.tick_text(ticks[0]).toStdString(), std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") +
                                                           std::to_string(s % 60));
        // The run's progress.
        const long long strokes = *m.machine.variable("Stroke_Counter");
        EXPECT_GT(strokes, 0);
        EXPECT_TRUE(m.form().progress_text().startsWith(QStringLiteral("run: %1 of 1611 strokes, about").arg(strokes)))
            << m.form().progress_text().toStdString();
        EXPECT_EQ(m.form().progress_value(), static_cast<int>(static_cast<double>(strokes) / 1611 * 1000));
    }
    // Just opened, a long span starts at the start: nothing before zero.
    m.form().set_window(3);  // last 1 h
    m.form().refresh();
    EXPECT_EQ(m.form().view().from(), m.form().view().first * m.form().view().column);
    EXPECT_LE(m.form().view().from(), boot);
    EXPECT_GT(m.form().view().from() + m.form().view().column, boot);
    // The machine drawn from the model.
    const monitor::MachinePicture& pic = m.form().drawing()->picture();
    EXPECT_EQ(pic.axes[0].real, m.card.real_position(Axis::Main));
    EXPECT_EQ(pic.axes[0].stroke_end, std::abs(m.machine.state().main_axis().Position));
    EXPECT_FALSE(pic.axes[1].stroke_end);  // no polish run yet
    EXPECT_TRUE(pic.rotary_on);
}

TEST(Monitor, ErrorScaleFitsTheVisibleDataOrShowsTheLimits) {
    Monitored m;
    m.watch_run(1min);
    const windows::Plot& p = m.plot("main_error");
    const auto range = p.drawn_range();
    ASSERT_TRUE(range);
    // A healthy run's few hundred counts fill the plot; the limits are out of range.
    EXPECT_LE(p.scale().lo, range->first);
    EXPECT_GE(p.scale().hi, range->second);
    EXPECT_LE(p.scale().hi - p.scale().lo, 2000);
    EXPECT_FALSE(p.limits_shown());
    m.form().set_error_scale(windows::Plot::Scale::Limits);
    EXPECT_EQ(p.scale().lo, -10000);
    EXPECT_EQ(p.scale().hi, 10000);
    EXPECT_TRUE(p.limits_shown());
    EXPECT_TRUE(m.plot("polish_error").limits_shown());
    EXPECT_LE(m.plot("polish_error").scale().hi, 2000);
}

// A plot fed samples as they come, scrolled one redraw at a time: every column it holds is
// the min and max of the raw samples in the buckets that start there, and each redraw
// paints only the columns that are new or grew.
TEST(Monitor, PlotColumnsAreTheRawSamplesExtremesAndOnlyNewOnesArePainted) {
    constexpr Duration sample = 512us;
    monitor::Extremes history;
    std::vector<std::pair<Duration, std::int64_t>> raw;
    windows::Plot plot(QStringLiteral("counts"), {{QStringLiteral("error"), history.signal(), QPen(Qt::red)}}, 8000);
    plot.resize(700, 200);
    const std::int64_t width = plot.columns();
    for (const Duration span : {Duration{10s}, Duration{1min}, Duration{10min}}) {
        SCOPED_TRACE(span / 1s);
        const Duration column = span / width;
        Duration t = raw.empty() ? Duration{} : raw.back().first + sample;
        int full = plot.full_paints();
        const Duration end = t + span * 2;
        for (int redraw = 0; t < end; ++redraw) {
            // A redraw's worth of samples, 100 ms on the real clock, as much as a 10th of the span here.
            for (const Duration until = t + std::max(Duration{100ms}, span / 40); t < until; t += sample) {
                const std::int64_t v = static_cast<std::int64_t>(400 * std::sin(static_cast<double>(t / 1ms) / 900.0)) +
                                       (t / sample % 7777 == 0 ? 3000 : 0);
                history.add(t, v);
                raw.emplace_back(t, v);
            }
            windows::TimeView v{column, (t - sample) / column + 1 - width, Duration{}};
            v.first = std::max<std::int64_t>(v.first, 0);
            const long long painted = plot.columns_painted();
            plot.show_view(v);
            if (redraw > 0 && plot.full_paints() == full) {
                // The new columns, the one that grew and the two a wide pen reaches back into.
                EXPECT_LE(plot.columns_painted() - painted, std::max<std::int64_t>(span / 40 / column, 1) + 4);
            }
            full = plot.full_paints();
            const Duration level = history.signal().resolution(v.from(), column);
            std::vector<std::optional<std::pair<std::int64_t, std::int64_t>>> expected(static_cast<std::size_t>(width));
            for (auto r = raw.rbegin(); r != raw.rend() && r->first >= v.from() - level; ++r) {
                const Duration bucket = r->first / level * level;
                if (bucket < v.from()) continue;
                auto& x = expected[static_cast<std::size_t>((bucket - v.from()) / column)];
                x = x ? std::pair{std::min(x->first, r->second), std::max(x->second, r->second)} : std::pair{r->second, r->second};
            }
            const auto& drawn = plot.drawn(0);
            ASSERT_EQ(drawn.size(), expected.size());
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                ASSERT_EQ(drawn[i].has_value(), expected[i].has_value()) << "redraw " << redraw << " column " << i;
                if (!drawn[i]) continue;
                ASSERT_EQ(drawn[i]->min, expected[i]->first) << "redraw " << redraw << " column " << i;
                ASSERT_EQ(drawn[i]->max, expected[i]->second) << "redraw " << redraw << " column " << i;
            }
        }
    }
}

TEST(Monitor, ZoomPanPauseAndTheCursorReadOut) {
    Monitored m;
    m.watch_run(3min);
    windows::MonitorForm& f = m.form();
    const int width = m.plot("main_error").columns();
    const auto span = [&] { return f.view().column * width; };
    const auto right = [&] { return f.view().from() + span(); };
    EXPECT_NEAR(span() / 1ms, 60000, width);
    // The wheel zooms a live view about its newest time: it stays live.
    f.zoom(0.5, f.view().from());
    EXPECT_NEAR(span() / 1ms, 30000, width);
    EXPECT_LT(right() - m.clock.now(), f.view().column);
    // No finer than a quarter of the finest history there.
    f.zoom(0.001, f.view().from());
    EXPECT_EQ(f.view().column, 5ms);
    f.set_window(1);  // a preset again: 1 min
    // Dragging back pauses and shows the past; the data goes on meanwhile.
    const Duration before = right();
    f.pan(-20s);
    EXPECT_NEAR((before - right()) / 1ms, 20000, f.view().column / 1ms);
    const windows::TimeView held = f.view();
    const auto drawn = m.plot("main_error").drawn(0);
    m.run_for(5s);
    f.refresh();
    EXPECT_EQ(f.view(), held);
    EXPECT_EQ(m.plot("main_error").drawn(0), drawn);
    // Zoom while paused keeps the time under the cursor in its place.
    const Duration at = held.from() + held.column * (width / 4);
    f.zoom(0.5, at);
    EXPECT_NEAR((at - f.view().from()) / 1ms, (held.column * (width / 8)) / 1ms, 2 * f.view().column / 1ms);
    // The read-out gives the time and the values of the column under the mouse.
    const windows::Plot& p = m.plot("main_position");
    const int x = width / 2;
    const auto& real = p.drawn(0)[static_cast<std::size_t>(x)];
    ASSERT_TRUE(real);
    const std::string time = monitor::clock_text(f.view().from() + f.view().column * x - boot, 1ms);
    const QString readout = p.readout(x);
    EXPECT_TRUE(readout.startsWith(QString::fromStdString(time))) << readout.toStdString();
    EXPECT_TRUE(readout.contains(QStringLiteral("real %1 to %2").arg(real->min).arg(real->max)) ||
                readout.contains(QStringLiteral("real %1").arg(real->min)))
        << readout.toStdString();
    // Resume: live at the newest time again.
    f.set_paused(false);
    EXPECT_LT(right() - m.clock.now(), f.view().column);
}

TEST(Monitor, RunsAndStrokesAreMarkedAndEachStrokeHasItsPeak) {
    Monitored m;
    m.monitor.open();
    m.run_for(2s);
    m.start_run();
    m.run_for(50s);
    m.form().refresh();
    const windows::Plot& p = m.plot("main_error");
    const auto started = m.machine.run(machine::Axis::Main).started();
    ASSERT_EQ(p.marks().size(), 1u);
    EXPECT_EQ(p.marks()[0].at, started);
    EXPECT_EQ(p.marks()[0].text, "run start");
    EXPECT_EQ(m.plot("main_position").marks().size(), 1u);
    EXPECT_TRUE(m.plot("polish_error").marks().empty());
    // Every whole stroke in view has its own peak, the largest error between its ends.
    const monitor::Signal error = m.monitor.model()->axis(0).error();
    ASSERT_GE(p.bands().size(), 5u);
    for (const windows::Band& b : p.bands()) {
        EXPECT_EQ(b.value, error.peak(b.from, b.to));
        EXPECT_LT(std::llabs(b.value), 1000);
    }
    EXPECT_TRUE(p.header().endsWith(p.bands().back().text)) << p.header().toStdString();
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "Run_Main"));  // ends the run
    m.run_for(3s);
    m.form().refresh();
    ASSERT_EQ(p.marks().size(), 2u);
    EXPECT_EQ(p.marks()[1].text, "run end");
    // The bar keeps where the run ended.
    const long long strokes = *m.machine.variable("Stroke_Counter");
    EXPECT_EQ(m.form().progress_format(), QStringLiteral("ended: %1 of 1611 strokes").arg(strokes));
    EXPECT_GT(m.form().progress_value(), 0);
}

TEST(Monitor, ExportWritesTheVisibleSpanAsCsvAndTheWindowAsPng) {
    Monitored m;
    m.watch_run(30s);
    m.form().set_window(0);
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(m.form().export_to(dir.filePath(QStringLiteral("run.csv")), error)) << error.toStdString();
    QFile csv(dir.filePath(QStringLiteral("run.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines[0], "time,seconds,main_error_min,main_error_max,main_desired_min,main_desired_max,main_real_min,"
                        "main_real_max,polish_error_min,polish_error_max,polish_desired_min,polish_desired_max,"
                        "polish_real_min,polish_real_max");
    // One row per bucket of the level drawn, stamped as the journal stamps.
    const windows::TimeView& v = m.form().view();
    const auto buckets = m.monitor.model()->axis(0).error().history(v.from(), m.clock.now() + Duration{1}, v.column);
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(buckets.size()) + 1);
    const QStringList row = lines[1].split(QLatin1Char(','));
    EXPECT_EQ(row[0].toStdString(), journal::virtual_stamp(buckets[0].start).substr(11));
    EXPECT_EQ(row[2].toLongLong(), buckets[0].min);
    EXPECT_EQ(row[3].toLongLong(), buckets[0].max);
    const QStringList newest = lines.back().split(QLatin1Char(','));
    EXPECT_EQ(newest[2].toLongLong(), buckets.back().min);
    EXPECT_EQ(newest[3].toLongLong(), buckets.back().max);
    const QImage png(dir.filePath(QStringLiteral("run.png")));
    EXPECT_EQ(png.size(), m.form().size());
    // A place that cannot be written is named, and nothing is left behind.
    EXPECT_FALSE(m.form().export_to(QStringLiteral("/nonexistent/run.csv"), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("/nonexistent/run.csv cannot be written"))) << error.toStdString();
}

TEST(Monitor, BusListFiltersSearchesCopiesAndSaves) {
    Monitored m;
    m.monitor.open();
    m.run_for(1234ms);
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "Status"));
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "Run_Rotary_Drive"));
    m.form().refresh();
    windows::BusList* list = m.form().bus_list();
    const auto column = [&](int col) {
        std::vector<std::string> cells;
        for (int r = 0; r < list->rowCount(); ++r) cells.push_back(list->index(r, col).data().toString().toStdString());
        return cells;
    };
    EXPECT_EQ(column(2).back(), "00: valve closed, rotary drive on");
    // Times of day as the journal stamps them.
    const monitor::BusLog& log = m.monitor.model()->bus_log();
    EXPECT_EQ(column(0).back(), journal::virtual_stamp(log.entries().back().time).substr(11));
    EXPECT_EQ(column(0).back().substr(0, 8), "00:20:04");
    for (auto [filter, chip] : {std::pair{windows::BusList::Filter::Chip0, "0"}, std::pair{windows::BusList::Filter::Chip1, "1"},
                                std::pair{windows::BusList::Filter::Outputs, "-"}}) {
        list->set_filter(filter);
        const auto chips = column(1);
        ASSERT_FALSE(chips.empty()) << chip;
        EXPECT_TRUE(std::all_of(chips.begin(), chips.end(), [&](const std::string& c) { return c == chip; })) << chip;
    }
    list->set_filter(windows::BusList::Filter::All);
    const int all = list->rowCount();
    // Search by mnemonic, by words in any case, by chip.
    for (auto [text, holds] : {std::pair{"ltrj", "LTRJ: load"}, std::pair{"MOTOR OFF", "motor off"},
                               std::pair{"1", ""}}) {
        SCOPED_TRACE(text);
        m.form().set_bus_search(QString::fromLatin1(text));
        ASSERT_GT(list->rowCount(), 0);
        EXPECT_LT(list->rowCount(), all);
        for (const std::string& what : column(2)) EXPECT_NE(what.find(holds), std::string::npos) << what;
    }
    const auto chips = column(1);
    EXPECT_TRUE(std::all_of(chips.begin(), chips.end(), [](const std::string& c) { return c == "1"; }));
    m.form().set_bus_search({});
    EXPECT_EQ(list->rowCount(), all);
    // New entries are added to the rows there are.
    ASSERT_TRUE(m.machine.click(Window::Traj_form, "Status"));
    m.form().refresh();
    EXPECT_GT(list->rowCount(), all);
    EXPECT_EQ(static_cast<std::size_t>(list->rowCount()), log.entries().size());

    auto* view = m.form().findChild<QTableView*>(QStringLiteral("Bus_List"));
    ASSERT_NE(view, nullptr);
    view->selectRow(1);
    view->selectionModel()->select(list->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(m.form().selected_bus_text(), list->row_text(1) + "\n" + list->row_text(3) + "\n");
    EXPECT_TRUE(list->row_text(1).endsWith(list->index(1, 2).data().toString()));
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(m.form().save_bus_list(dir.filePath(QStringLiteral("bus.txt")), error));
    QFile saved(dir.filePath(QStringLiteral("bus.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()).count(QLatin1Char('\n')), static_cast<qsizetype>(log.entries().size()));
}

TEST(Monitor, BusListMarksAGivenUpBusyWait) {
    Monitored m;
    m.monitor.open();
    // The fault is set before the click, so the chip already reports busy when the command waits
    // for it.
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
    // The entry before the marked one is a single row standing for over a hundred equal polls.
    // Stepping back is valid only because the marked entry is not the first.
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
    EXPECT_EQ(main.real().last_value(), s.main_axis().Real_Position);
    EXPECT_EQ(main.desired().last_value(), s.main_axis().Desired_Position);
    EXPECT_EQ(main.error().last_value(), std::int64_t{s.main_axis().Real_Position} - s.main_axis().Desired_Position);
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
