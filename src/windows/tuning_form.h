#pragma once
#include <QWidget>
#include <functional>
#include <string>

#include "tuning/bench.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QValueAxis;

namespace windows {

// The tuning bench: the axis and its filter as labelled fields, the test to run, Run on
// the machine, Try on model, Stop, Use these gains; the captures overlaid on one time
// axis from each test's start (positions above, following error below), their figures
// in a table where each can be hidden or removed; the exports. Modeless; it draws what
// the bench holds whenever that changes.
class TuningForm final : public QWidget {
    Q_OBJECT

public:
    explicit TuningForm(tuning::Bench& bench, QWidget* parent = nullptr);
    ~TuningForm() override;

    // The window's actions, as its controls and the script lines run them; each returns
    // what it says on the window's message line (empty when it acted silently).
    void choose_axis(machine::Byte chip);
    void set_gains(const controller::Filter& gains);
    void set_test(machine::TestKind kind, std::int64_t step, int strokes);
    void set_band(std::int64_t band);
    std::string run(bool on_model);
    void stop();
    std::string use_gains();
    std::string fit_model();
    void set_limits(double overshoot_percent, platform::Duration settling);
    // Searches with a progress dialog and Cancel where the window is shown; suggestion 1 into the fields.
    std::string suggest_gains();
    std::string take_suggestion(std::size_t i);
    std::string save_model(const std::string& file);
    void remove(std::size_t capture);
    void hide(std::size_t capture, bool hidden);
    std::string export_capture(std::size_t capture, const std::string& file);
    std::string export_figures(const std::string& file);
    std::string export_plot(const std::string& file);

    QString message() const;
    // Draws the captures and their figures as the bench holds them.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* build_fields();
    void fields_from_bench();
    void gains_from_fields();
    void test_from_fields();
    void say(const std::string& text);
    void draw_plots();
    void draw_table();

    tuning::Bench& bench_;
    QComboBox* axis_ = nullptr;
    QSpinBox* kp_ = nullptr;
    QSpinBox* ki_ = nullptr;
    QSpinBox* kd_ = nullptr;
    QSpinBox* il_ = nullptr;
    QSpinBox* ds_ = nullptr;
    QComboBox* test_ = nullptr;
    QSpinBox* step_ = nullptr;
    QSpinBox* strokes_ = nullptr;
    QSpinBox* band_ = nullptr;
    QSpinBox* overshoot_limit_ = nullptr;
    QSpinBox* settling_limit_ = nullptr;  // ms
    QPushButton* stop_ = nullptr;
    QLabel* message_ = nullptr;
    QChart* position_chart_ = nullptr;
    QChart* error_chart_ = nullptr;
    QChartView* position_view_ = nullptr;
    QChartView* error_view_ = nullptr;
    QTableWidget* table_ = nullptr;
    std::size_t suggestion_ = 0;  // the suggestion in the fields
    bool filling_ = false;
    bool machine_test_ = false;  // started here and not yet seen to end  // the fields are being set from the bench: their signals change nothing
};

}  // namespace windows
