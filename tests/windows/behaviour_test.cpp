// What the windows do with the operator's clicks, keys and close control, and
// how they follow what the machine tells them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "program.h"

namespace windows_test {
namespace {

using machine::Window;

TEST(Startup, MainWindowShownOperatorAndTuningWindowsBuiltHiddenAndMaximised) {
    Program p;
    EXPECT_TRUE(p.window(Window::xMain)->isVisible());
    for (Window w : {Window::Traj_form, Window::PID_form}) {
        ASSERT_NE(p.window(w), nullptr);
        EXPECT_FALSE(p.window(w)->isVisible());
        // The maximised flag is already set while the window is hidden, so its first show opens it
        // maximised.
        EXPECT_TRUE(p.window(w)->windowState() & Qt::WindowMaximized);
    }
    // Null here means the test window has not been built at all, unlike the two above, which exist
    // but are hidden.
    EXPECT_EQ(p.window(Window::xtestform), nullptr);
}

TEST(StateButtons, TurnRedWhenOnAndBackToTheButtonFaceWhenOff) {
    Program p;
    // Command2 on the main window brings up the operator window; the tests below use it for the
    // same purpose.
    p.click(Window::xMain, "Command2");
    auto* button = p.control<QAbstractButton>(Window::Traj_form, "Run_Rotary_Drive");
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    EXPECT_EQ(button->palette().color(QPalette::Button), face);
    // A point near the left edge at half height. Sampling the drawn image as well as the palette
    // shows that the style really paints the button in that colour.
    const QPoint inside(6, button->height() / 2);
    // Taken before the first click and compared with itself later, since a style may draw the
    // button face in a shade other than the palette's.
    const QColor drawn_off = button->grab().toImage().pixelColor(inside);
    button->click();
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(255, 0, 0));
    EXPECT_EQ(button->grab().toImage().pixelColor(inside), QColor(255, 0, 0));
    button->click();
    EXPECT_EQ(button->palette().color(QPalette::Button), face);
    EXPECT_EQ(button->grab().toImage().pixelColor(inside), drawn_off);
}

TEST(CheckBoxes, ForwardTheirClicks) {
    Program p;
    p.click(Window::xMain, "Command2");
    // The check below tells something only while this position is not zero, as zero negated is
    // still zero.
    const auto before = p.machine.state().main_axis().Position;
    p.click(Window::Traj_form, "Main_Direction");
    EXPECT_EQ(p.machine.state().main_axis().Position, -before);
}

// Escape ends the program from the main, tuning and test windows; in the
// operator window it loads the main trajectory instead, exactly as its button does.
TEST(Escape, PressesTheCancelControlOfEachWindow) {
    // Each window needs a fresh Program, because Escape ends the machine. show_all comes first,
    // since the test window is not built at start-up.
    for (Window w : {Window::xMain, Window::PID_form, Window::xtestform}) {
        Program p;
        p.show_all();
        QTest::keyClick(p.window(w), Qt::Key_Escape);
        EXPECT_TRUE(p.machine.ended()) << machine::name_of(w);
    }

    Program by_key;
    by_key.click(Window::xMain, "Command2");
    // Drops the traffic of start-up and of opening the window, so both records hold only what the
    // key or the click caused.
    by_key.port.clear();
    QTest::keyClick(by_key.window(Window::Traj_form), Qt::Key_Escape);
    EXPECT_FALSE(by_key.machine.ended());

    Program by_click;
    by_click.click(Window::xMain, "Command2");
    by_click.port.clear();
    by_click.click(Window::Traj_form, "Update_Traj_Main_Axis");
    // Without this, a key and a button that both did nothing would compare equal.
    EXPECT_FALSE(by_key.port.text().empty());
    EXPECT_EQ(by_key.port.text(), by_click.port.text());
}

TEST(Escape, ReachesTheWindowFromAFocusedControl) {
    Program p;
    // The key goes to the button, not the window. The button must leave Escape unhandled so that
    // it travels up to the window.
    QTest::keyClick(p.control(Window::xMain, "Command2"), Qt::Key_Escape);
    EXPECT_TRUE(p.machine.ended());
}

TEST(Quit, HidesEveryWindowAndIgnoresLaterCloseEvents) {
    Program p;
    p.show_all();
    p.click(Window::xMain, "Command3");
    ASSERT_TRUE(p.machine.ended());
    for (Window w : {Window::xMain, Window::Traj_form, Window::PID_form, Window::xtestform})
        EXPECT_FALSE(p.window(w)->isVisible()) << machine::name_of(w);
    // While the machine runs, closing this window destroys it, as the next test shows; after the
    // end it must stay in place.
    p.window(Window::Traj_form)->close();
    EXPECT_TRUE(p.machine.screens().exists(Window::Traj_form));
}

TEST(Close, DestroysTheOperatorWindowAndTheNextShowBuildsItAnew) {
    Program p;
    p.click(Window::xMain, "Command2");
    QPointer<windows::WindowWidget> old = p.window(Window::Traj_form);
    const QString designed = p.label_text(Window::Traj_form, "Velocity_Main_Readout");
    p.click(Window::Traj_form, "Increment_Velocity_Main");
    ASSERT_NE(p.label_text(Window::Traj_form, "Velocity_Main_Readout"), designed);

    old->close();
    EXPECT_EQ(p.window(Window::Traj_form), nullptr);
    EXPECT_FALSE(p.machine.screens().exists(Window::Traj_form));
    EXPECT_TRUE(old->objectName().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    p.click(Window::xMain, "Command2");
    ASSERT_NE(p.window(Window::Traj_form), nullptr);
    EXPECT_TRUE(p.window(Window::Traj_form)->isVisible());
    EXPECT_EQ(p.label_text(Window::Traj_form, "Velocity_Main_Readout"), designed);
}

// The view leaves a label alone when told the text it already shows: a rebuilt label
// shows its design text again, not the caption the old one was given.
TEST(Close, ARebuiltLabelTakesTheCaptionTheOldOneShowed) {
    Program p;
    p.click(Window::xMain, "Command2");
    p.view.caption(Window::Traj_form, "Velocity_Main_Readout", "1234");
    p.window(Window::Traj_form)->close();
    p.click(Window::xMain, "Command2");
    ASSERT_NE(p.label_text(Window::Traj_form, "Velocity_Main_Readout"), QString("1234"));
    p.view.caption(Window::Traj_form, "Velocity_Main_Readout", "1234");
    EXPECT_EQ(p.label_text(Window::Traj_form, "Velocity_Main_Readout"), QString("1234"));
}

TEST(StatusLine, ShowsWhatTheViewIsToldBelowTheDesignArea) {
    Program p;
    auto* line = p.window(Window::xMain)->findChild<QLabel*>("status_line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text().toStdString(), p.machine.screens().status_text());
    // Two empty texts would also pass the comparison above.
    EXPECT_FALSE(line->text().isEmpty());
    p.view.status(Window::xMain, "Simulated card; chip 0 not responding");
    EXPECT_EQ(line->text(), QString("Simulated card; chip 0 not responding"));
    p.window(Window::xMain)->show();
    // QRect::bottom() is the last row inside the rectangle: a surface at row 0 with height 500
    // gives 499, and a line directly below it starts at 500.
    EXPECT_GE(line->geometry().top(), p.window(Window::xMain)->surface()->geometry().bottom());
}

}  // namespace
}  // namespace windows_test

namespace windows_test {
namespace {

// The alarm line between the design area and the status line: hidden until there is something
// to say, the alarm's words with the way to acknowledge it, gone from every window once a click
// on it or Ctrl+K in any window acknowledged it.
TEST(AlarmBar, ShowsAnAlarmUntilAClickOrCtrlKAcknowledgesIt) {
    Program p;
    p.show_all();
    auto* main_bar = p.window(Window::xMain)->alarm_bar();
    auto* traj_bar = p.window(Window::Traj_form)->alarm_bar();
    EXPECT_TRUE(main_bar->isHidden());

    p.card.set_fault(simulator::Fault::Chip0_Stuck_Busy, true);
    p.click(Window::Traj_form, "Update_Traj_Main_Axis");
    p.card.set_fault(simulator::Fault::Chip1_Stuck_Busy, true);
    p.click(Window::Traj_form, "Update_Traj_Polish_Axis");
    for (auto* bar : {main_bar, traj_bar}) {
        EXPECT_FALSE(bar->isHidden());
        EXPECT_EQ(bar->text(), QString("chip 1 (polish axis) not responding   (2 to acknowledge: click here or Ctrl+K)"));
    }
    auto* status = p.window(Window::xMain)->findChild<QLabel*>("status_line");
    p.window(Window::xMain)->show();
    EXPECT_LT(main_bar->geometry().bottom(), status->geometry().top());

    QTest::mouseClick(traj_bar, Qt::LeftButton);
    EXPECT_EQ(main_bar->text(), QString("chip 0 (main axis) not responding   (click here or Ctrl+K to acknowledge)"));
    QApplication::setActiveWindow(p.window(Window::xMain));
    QTest::keyClick(p.window(Window::xMain), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(p.machine.alarm_line().unacknowledged(), 0u);
    // What it said before the alarms came back: the last load it confirmed.
    EXPECT_EQ(main_bar->text(), QString("polish trajectory loaded: acceleration 200, velocity 262144, position 100000"));
}

}  // namespace
}  // namespace windows_test
