// The tuning bench window: where it opens from, what it shows, its controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "own_windows.h"
#include "tuning/bench.h"
#include "windows/monitor_form.h"
#include "windows/tuning_form.h"

namespace {

using machine::Window;

struct Tuned : windows_test::OwnWindows {
    template <class T>
    T* control(const char* name) const {
        return tuning.form()->findChild<T*>(QString::fromLatin1(name));
    }
};

void press_ctrl_t(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier, QStringLiteral("t"));
    QApplication::sendEvent(w, &press);
}

TEST(TuningForm, OpensFromTheViewMenuAndCtrlTInEveryWindow) {
    Tuned t;
    auto* item = t.view.window(Window::Traj_form)->findChild<QAction*>(QStringLiteral("mnuTuning"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&Tuning bench"));
    item->trigger();
    windows::TuningForm* form = t.tuning.form();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tuning bench"));
    EXPECT_FALSE(form->isModal());
    EXPECT_LE(form->width(), 1280);
    EXPECT_LE(form->height(), 720);
    EXPECT_LE(form->minimumSizeHint().width(), 1280);
    EXPECT_LE(form->minimumSizeHint().height(), 720);
    // The operator windows are still there to use.
    EXPECT_TRUE(t.machine.screens().shown(Window::Traj_form));

    t.machine.show(Window::PID_form);
    t.machine.show(Window::xtestform);
    t.monitor.open();
    std::vector<QWidget*> windows{t.monitor.form()};
    for (Window w : {Window::xMain, Window::Traj_form, Window::PID_form, Window::xtestform})
        windows.push_back(t.view.window(w));
    for (QWidget* w : windows) {
        SCOPED_TRACE(w->objectName().toStdString());
        form->close();
        ASSERT_FALSE(form->isVisible());
        press_ctrl_t(w);
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_EQ(t.tuning.form(), form);  // the same window every time
}

TEST(TuningForm, TheFieldsStartFromTheAxisAndTheButtonsAct) {
    Tuned t;
    t.tuning.open();
    EXPECT_EQ(t.control<QSpinBox>("Kp")->value(), 20);
    EXPECT_EQ(t.control<QSpinBox>("Ds")->value(), 25);
    EXPECT_EQ(t.control<QSpinBox>("Kp")->maximum(), 100);
    EXPECT_EQ(t.control<QSpinBox>("Il")->maximum(), 2000);
    t.control<QSpinBox>("Kp")->setValue(10);
    EXPECT_EQ(t.tuning.bench()->fields().gains.kp, 10);
    t.control<QPushButton>("Try")->click();
    t.control<QPushButton>("Try")->click();
    auto* table = t.control<QTableWidget>("Figures");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_TRUE(table->item(0, 1)->text().contains(QStringLiteral("kp 10")));
    EXPECT_TRUE(table->item(0, 1)->text().contains(QStringLiteral("model")));
    table->item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(t.tuning.bench()->captures()[0].hidden);
    table->selectRow(1);
    t.control<QPushButton>("Remove")->click();
    EXPECT_EQ(table->rowCount(), 1);
    // The polish axis brings its own gains.
    t.tuning.form()->choose_axis(1);
    EXPECT_EQ(t.control<QSpinBox>("Kp")->value(), 4);
    EXPECT_EQ(t.control<QSpinBox>("Ki")->value(), 0);
    t.control<QPushButton>("Use")->click();
    EXPECT_TRUE(t.tuning.form()->message().startsWith(QStringLiteral("gains in use")));
}

}  // namespace
