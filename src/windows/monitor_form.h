#pragma once
#include <QWidget>
#include <array>
#include <functional>
#include <map>

#include "monitor/monitor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class QValueAxis;
class QChart;

namespace windows {

class BusList;
class MachineDrawing;

// The machine monitor: per axis the following error against its trip limits and
// the desired and real positions over a scrolling time window, the machine
// drawn, the main run's progress and the bus list. It redraws from a real-time
// timer at most ten times a second and never touches the bus.
class MonitorForm final : public QWidget {
    Q_OBJECT

public:
    static constexpr int redraw_interval_ms = 100;
    explicit MonitorForm(monitor::Monitor& m, QWidget* parent = nullptr);
    ~MonitorForm() override;

    // Draws what the monitor holds now (the timer calls it; a screenshot first).
    Q_INVOKABLE void refresh();
    int redraws() const { return redraws_; }

    // The drawn data, for checks: series "main_error", "polish_desired", ... by name.
    const QLineSeries* series(const QString& name) const;
    const MachineDrawing* drawing() const { return drawing_; }
    QString peak_text(std::size_t axis) const;
    QString progress_text() const;
    int progress_value() const;
    const BusList* bus_list() const { return bus_list_; }

    // The visible time windows; the last one is the whole run.
    static constexpr std::array<const char*, 5> window_names{"last 10 s", "last 1 min", "last 10 min", "last 1 h",
                                                             "whole run"};
    void set_window(int index);
    void set_paused(bool paused);
    // What Ctrl+T runs here, as in every window.
    void set_tuning_opener(std::function<void()> open) { open_tuning_ = std::move(open); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct AxisCharts {
        QChart* error_chart;
        QLineSeries* error;
        QLineSeries* upper;
        QLineSeries* lower;
        QValueAxis* error_x;
        QValueAxis* error_y;
        QLabel* peak;
        QChart* position_chart;
        QLineSeries* desired;
        QLineSeries* real;
        QValueAxis* position_x;
        QValueAxis* position_y;
    };
    QWidget* build_axis(std::size_t i);
    QWidget* build_side();
    void draw_plots();
    void draw_progress();

    monitor::Monitor& monitor_;
    std::array<AxisCharts, monitor::axis_count> charts_{};
    std::map<QString, QLineSeries*> series_;
    QComboBox* window_choice_ = nullptr;
    QPushButton* pause_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* progress_words_ = nullptr;
    MachineDrawing* drawing_ = nullptr;
    BusList* bus_list_ = nullptr;
    QTableView* bus_view_ = nullptr;
    QComboBox* bus_filter_ = nullptr;
    QCheckBox* bus_pause_ = nullptr;
    QTimer* timer_ = nullptr;
    int redraws_ = 0;
    std::function<void()> open_tuning_;
};

}  // namespace windows
