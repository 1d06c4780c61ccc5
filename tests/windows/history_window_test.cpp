// The History window: opened from View > History and Ctrl+H, its views over a file, the
// filters, a service mark, and the export of the view in front.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "history/csv.h"
#include "history/recorder.h"
#include "history/writer.h"
#include "program.h"
#include "windows/history_models.h"
#include "windows/history_window.h"

namespace windows_test {
namespace {

namespace fs = std::filesystem;
using machine::Window;
using namespace std::chrono_literals;

struct WithHistory : testing::Test {
    const fs::path dir = fs::temp_directory_path() / ("history_window_" + std::to_string(getpid()));
    const std::string db = (fs::create_directories(dir), (dir / "history.db").string());
    Program p;
    history::Writer writer{db};
    history::Recorder recorder{p.machine.events(), writer, {"1.0.0", "Simulated card", 946684800000}, p.clock.now(),
                               [](const std::string&) {}};
    windows::HistoryWindow window{db, &writer, [this](const std::string& name) {
                                      recorder.service_done(name, p.clock.now());
                                  }};
    WithHistory() { p.view.set_history_opener([this] { window.open(); }); }
    ~WithHistory() override { fs::remove_all(dir); }
    void run(std::string_view button, platform::Duration d) {
        ASSERT_TRUE(p.machine.click(Window::Traj_form, button));
        p.timers.run_until(p.clock.now() + d);
        ASSERT_TRUE(p.machine.click(Window::Traj_form, button));
    }
};

TEST_F(WithHistory, ShowsTheRunsNewestFirstFilteredAndExportsTheViewInFront) {
    p.click(Window::xMain, "Command2");
    run("Run_Main", 30s);
    run("Run_Polish", 10s);
    run("Run_Main", 30s);
    ASSERT_TRUE(p.machine.click(Window::Traj_form, "mnuHistory"));
    windows::HistoryForm* form = window.form();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "History");
    const windows::RunsModel& runs = *form->runs();
    ASSERT_EQ(runs.rowCount(), 3);
    const auto cell = [&](int row, int column) { return runs.data(runs.index(row, column), Qt::DisplayRole).toString(); };
    EXPECT_EQ(cell(0, 3), "main");
    EXPECT_EQ(cell(1, 3), "polish");
    EXPECT_EQ(cell(2, 0), "2000-01-01 00:00:00");

    auto* axis = form->findChild<QComboBox*>("Axis");
    axis->setCurrentIndex(axis->findData("polish"));
    form->refresh();
    EXPECT_EQ(runs.rowCount(), 1);

    const std::string file = (dir / "polish.csv").string();
    ASSERT_EQ(form->export_to(file), "");
    std::ifstream in(file, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    EXPECT_EQ(text, history::csv(form->current_table()));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);

    form->tabs()->setCurrentIndex(1);  // per day
    EXPECT_EQ(form->current_table().rows.size(), 1u);
}

TEST_F(WithHistory, AServiceMarkAppearsWithItsCountersFromZero) {
    p.click(Window::xMain, "Command2");
    run("Run_Main", 1min);
    window.open();
    window.form()->mark_service("guides");
    window.form()->tabs()->setCurrentIndex(3);
    const history::Table counters = window.form()->current_table();
    ASSERT_EQ(counters.header.size(), 3u);
    EXPECT_EQ(counters.header[2].substr(0, 12), "since guides");
    EXPECT_EQ(counters.rows[0][0], "strokes");
    EXPECT_NE(counters.rows[0][1], "0");
    EXPECT_EQ(counters.rows[0][2], "0");
}

TEST_F(WithHistory, CtrlHOpensItFromEveryWindow) {
    p.show_all();
    for (const Window w : {Window::xMain, Window::Traj_form, Window::PID_form, Window::xtestform}) {
        if (window.form()) window.form()->hide();
        QWidget* widget = p.window(w);
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget)) << machine::name_of(w);
        QTest::keyClick(widget, Qt::Key_H, Qt::ControlModifier);
        ASSERT_NE(window.form(), nullptr) << machine::name_of(w);
        EXPECT_TRUE(window.form()->isVisible()) << machine::name_of(w);
    }
}

}  // namespace
}  // namespace windows_test
