// The windows as built: every designed control under its own name, with its
// caption, font and place, checked against the design table and a few literal
// values from the design.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>

#include "machine/window_model/layout.h"
#include "program.h"
#include "windows/units.h"

namespace windows_test {
namespace {

using machine::Window;
using machine::layout::Kind;

// The loop in the first test covers just the windows named here, so a new window has to be added
// to be checked.
constexpr Window all_windows[] = {Window::xMain,     Window::Traj_form,      Window::PID_form,
                                  Window::xtestform, Window::Open_File_Form, Window::Save_As_File_Form};

struct EverythingShown : ::testing::Test {
    Program p;
    void SetUp() override {
        p.show_all();
        p.control<QAction>(Window::Traj_form, "mnuOpen")->trigger();
        p.control<QAction>(Window::Traj_form, "mnuSaveAs")->trigger();
        for (Window w : all_windows)
            if (p.window(w)) p.window(w)->show_texts();
    }
};

// Returns an empty string for null or for a type without a case here, because qobject_cast gives
// null for both. A missing control therefore fails a comparison with non-empty text instead of
// crashing.
QString shown_text(QObject* o) {
    if (auto* label = qobject_cast<QLabel*>(o)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->text();
    if (auto* box = qobject_cast<QLineEdit*>(o)) return box->text();
    if (auto* action = qobject_cast<QAction*>(o)) return action->text();
    if (auto* menu = qobject_cast<QMenu*>(o)) return menu->title();
    return {};
}

TEST_F(EverythingShown, EveryControlOfTheDesignIsBuiltUnderItsName) {
    for (Window w : all_windows) {
        const machine::layout::Design& design = machine::layout::design(w);
        windows::WindowWidget* window = p.window(w);
        ASSERT_NE(window, nullptr) << machine::name_of(w);
        EXPECT_TRUE(window->isVisible()) << machine::name_of(w);
        EXPECT_EQ(window->objectName(), text_of(machine::name_of(w)));
        EXPECT_EQ(window->windowTitle(), text_of(design.caption));
        // Checked in both directions: a window not designed as maximised must not be maximised
        // either.
        EXPECT_EQ(window->isMaximized(), design.maximised) << machine::name_of(w);
        for (const machine::layout::Control& c : design.controls) {
            SCOPED_TRACE(std::string(machine::name_of(w)) + "." + std::string(c.name));
            // Searched as QObject because menu items and separators are QActions, which are not
            // widgets.
            QObject* o = window->findChild<QObject*>(text_of(c.name));
            ASSERT_NE(o, nullptr);
            if (c.kind == Kind::Separator) {
                // A separator has no caption or font to compare, so its checks end here.
                ASSERT_NE(qobject_cast<QAction*>(o), nullptr);
                EXPECT_TRUE(qobject_cast<QAction*>(o)->isSeparator());
                continue;
            }
            // Only these kinds have their text compared; the others need just to exist and, if
            // they are widgets, to have the right font weight.
            if (c.kind == Kind::Label || c.kind == Kind::Button || c.kind == Kind::GraphicalButton ||
                c.kind == Kind::CheckBox || c.kind == Kind::TextBox || c.kind == Kind::MenuItem) {
                // Compared with the caption the machine holds at this moment, so the window and
                // the machine must agree even where start-up has changed a text.
                EXPECT_EQ(shown_text(o).toStdString(), p.machine.screens().caption(w, c.name));
            }
            if (c.kind == Kind::Menu || c.kind == Kind::MenuItem) continue;
            // Places are checked against the literal table in places_at_96_dpi.
            auto* widget = qobject_cast<QWidget*>(o);
            ASSERT_NE(widget, nullptr);
            // Every designed font other than the default one is bold.
            EXPECT_EQ(widget->font().bold(), c.font != machine::layout::Font::Default);
        }
    }
}

TEST_F(EverythingShown, DesignedCaptionsKeepTheirSpacesAndQuotes) {
    struct Case {
        Window w;
        const char* control;
        const char* text;
    };
    const Case cases[] = {
        {Window::Traj_form, "Power_Down", " MOTOR POWER OFF"},
        {Window::Traj_form, "Define_Home_Main", "MAIN DEFINE HOME "},
        {Window::Traj_form, "Default_Traj", "DEFAULT 12\" TRAJECTORY"},
        {Window::Traj_form, "Velocity_Main_Readout", " 1.2 in/sec   "},
        {Window::Traj_form, "Position_Main_Readout", " 2.2 inch      "},
        {Window::Traj_form, "Stroke_Counter_Readout", "Stroke_Cnt"},
        {Window::Traj_form, "Application_Time", "Application_Interval"},
        {Window::xtestform, "Label6", " ="},
        {Window::Save_As_File_Form, "Text1", "Text1"},
        {Window::Traj_form, "mnuSaveAs", "&Save As"},
        {Window::Traj_form, "mnuFile", "&File"},
    };
    // The comparison is exact: leading and trailing spaces count, and the ampersand that marks a
    // menu item's shortcut letter stays part of its text.
    for (const Case& c : cases)
        EXPECT_EQ(shown_text(p.window(c.w)->findChild<QObject*>(c.control)), QString(c.text)) << c.control;
}

TEST_F(EverythingShown, PlacesAt96Dpi) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The pixel values below hold for this resolution alone, so on other screens the test is
    // skipped instead of failing.
    if (screen->logicalDotsPerInchX() != 96 || screen->logicalDotsPerInchY() != 96)
        GTEST_SKIP() << "the screen is not at 96 dpi";
    struct Case {
        Window w;
        const char* control;
        QRect place;
    };
    const Case cases[] = {
        {Window::Traj_form, "Run_Main", QRect(440, 320, 97, 49)},
        {Window::xMain, "Command3", QRect(688, 488, 89, 49)},
        {Window::PID_form, "Int_Limit_Polish", QRect(200, 288, 81, 17)},
        {Window::xtestform, "Shape1", QRect(384, 80, 17, 17)},
        {Window::Open_File_Form, "Openfile_FileListBox", QRect(104, 168, 273, 97)},
    };
    // geometry() is relative to the parent widget, so the window's own position on the screen does
    // not matter.
    for (const Case& c : cases) EXPECT_EQ(p.control(c.w, c.control)->geometry(), c.place) << c.control;
}

TEST_F(EverythingShown, FontsAlignmentAndBackgrounds) {
    struct Case {
        Window w;
        const char* control;
        bool bold;
        double points;
    };
    const Case fonts[] = {
        {Window::Traj_form, "Run_Main", true, 8.25},
        {Window::Traj_form, "Velocity_Main_Readout", false, 8.25},
        {Window::Traj_form, "Run_Duration_Readout", true, 8.25},
        {Window::PID_form, "MAIN_AXIS_FILTER", true, 8.25},
        {Window::PID_form, "Prop_Main", false, 8.25},
        {Window::xtestform, "Label6", true, 9.75},
        {Window::xtestform, "RDRPtest", false, 8.25},
    };
    for (const Case& c : fonts) {
        const QFont f = p.control(c.w, c.control)->font();
        EXPECT_EQ(f.bold(), c.bold) << c.control;
        // Sizes such as 8.25 and 9.75 are whole quarters, which a double holds exactly.
        EXPECT_DOUBLE_EQ(f.pointSizeF(), c.points) << c.control;
    }

    EXPECT_TRUE(p.control<QLabel>(Window::Traj_form, "Run_Duration_Readout")->alignment() & Qt::AlignRight);
    EXPECT_TRUE(p.control<QLabel>(Window::Traj_form, "Stroke_Counter_Readout")->alignment() & Qt::AlignRight);
    EXPECT_TRUE(p.control<QLabel>(Window::Traj_form, "Status_Main")->alignment() & Qt::AlignLeft);

    const QColor white(255, 255, 255);
    auto* status = p.control<QLabel>(Window::Traj_form, "Status_Main");
    // The palette colour shows only when the label fills its background, so both are checked. The
    // title label below must not fill its own and lets the surface show through.
    EXPECT_TRUE(status->autoFillBackground());
    EXPECT_EQ(status->palette().color(QPalette::Window), white);
    EXPECT_EQ(p.control<QLabel>(Window::PID_form, "Int_Main")->palette().color(QPalette::Window), white);
    auto* title = p.control<QLabel>(Window::Traj_form, "Stroke_Count");
    EXPECT_FALSE(title->autoFillBackground());
}

// The operator window's appearance rules, over every one of its labels.
TEST_F(EverythingShown, OperatorWindowReadoutsFollowTheAppearanceRules) {
    const QStringList trajectory{"Acceleration_Main_Readout",   "Velocity_Main_Readout",   "Position_Main_Readout",
                                 "Acceleration_Polish_Readout", "Velocity_Polish_Readout", "Position_Polish_Readout"};
    // The two lists overlap without being equal: Stroke_Counter_Readout is right-aligned but not
    // white, while the two status labels are white but not right-aligned.
    const QStringList right = trajectory + QStringList{"Run_Duration_Readout", "Stroke_Counter_Readout", "Application_Time"};
    const QStringList white =
        trajectory + QStringList{"Run_Duration_Readout", "Application_Time", "Status_Main", "Status_Polish"};
    const QList<QLabel*> labels = p.window(Window::Traj_form)->surface()->findChildren<QLabel*>();
    // Without any labels the loop would check nothing and the test would pass.
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel* label : labels) {
        const QString name = label->objectName();
        SCOPED_TRACE(name.toStdString());
        // Each rule is tested as an equality, so a label missing from a list must lack the
        // property. A label added to this window has to be entered in the lists or follow the
        // defaults: not right-aligned, unfilled and bold.
        EXPECT_EQ(bool(label->alignment() & Qt::AlignRight), right.contains(name));
        EXPECT_EQ(label->autoFillBackground(), white.contains(name));
        // The colour matters only for filled labels; the others may carry any palette colour
        // unseen.
        if (white.contains(name)) {
            EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 255));
        }
        // Just the six trajectory readouts are in normal weight; Run_Duration_Readout is
        // right-aligned and white like them, yet bold.
        EXPECT_EQ(label->font().bold(), !trajectory.contains(name));
    }
}

TEST_F(EverythingShown, TheFileMenuHoldsItsItemsInOrderWithASeparator) {
    auto* menu = p.control<QMenu>(Window::Traj_form, "mnuFile");
    ASSERT_NE(menu, nullptr);
    QStringList names;
    // actions() gives the items in the order the menu shows them, so this comparison fixes the
    // order as well as the names.
    for (const QAction* a : menu->actions()) names << a->objectName();
    EXPECT_EQ(names, QStringList({"mnuOpen", "mnuSave", "mnuSaveAs", "mnuStart_New_Log", "mnuFileSeparator",
                                  "mnuExit"}));
    EXPECT_TRUE(menu->actions()[4]->isSeparator());
    // A menu found here would mean the file menu had also been built in the tuning window.
    EXPECT_EQ(p.window(Window::PID_form)->findChild<QMenu*>(), nullptr);
}

}  // namespace
}  // namespace windows_test
