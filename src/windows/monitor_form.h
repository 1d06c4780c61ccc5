#pragma once
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <optional>

#include "monitor/monitor.h"
#include "windows/clock_face.h"
#include "windows/plot.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace windows {

class BusList;
class MachineDrawing;
class TextPanel;

// The machine monitor: per axis the following error against its trip limits and the
// desired and real positions over one time axis (a preset span, zoomed with the wheel,
// dragged back while paused), the machine drawn, the main run's progress and the bus
// list. It redraws from a real-time timer at most ten times a second, paints only what
// changed, and never touches the bus.
class MonitorForm final : public QWidget {
    Q_OBJECT

public:
    static constexpr int redraw_interval_ms = 100;
    static constexpr int bus_redraws = 3;  // the bus list is drawn on every third
    MonitorForm(monitor::Monitor& m, const ClockFace& clock, QWidget* parent = nullptr);
    ~MonitorForm() override;

    // Draws what the monitor holds now, the bus list too (a screenshot calls it first).
    Q_INVOKABLE void refresh();
    int redraws() const { return redraws_; }

    // The visible time windows; the last one is the whole run.
    static constexpr std::array<const char*, 5> window_names{"last 10 s", "last 1 min", "last 10 min", "last 1 h",
                                                             "whole run"};
    void set_window(int index);
    void set_paused(bool paused);
    void set_error_scale(Plot::Scale s);
    // The span times `factor` about the time `at` (live: about the newest time).
    void zoom(double factor, Duration at);
    // The view moved back (negative) or on in time; a live view is paused first.
    void pan(Duration by);

    // The plots by name: "main_error", "main_position", "polish_error", "polish_position".
    const Plot* plot(const QString& name) const;
    const TimeView& view() const { return view_; }
    const MachineDrawing* drawing() const { return drawing_; }
    QString progress_text() const;
    QString progress_format() const;
    int progress_value() const;
    BusList* bus_list() const { return bus_list_; }
    void set_bus_search(const QString& text);
    // What Ctrl+T runs here, as in every window.
    void set_tuning_opener(std::function<void()> open) { open_tuning_ = std::move(open); }
    // The selected bus rows, one line each, as Copy puts them on the clipboard.
    QString selected_bus_text() const;

    // The visible span of every plot as CSV into `csv_path`, the window as PNG beside it
    // (the same name ending in .png); false with the reason when a file cannot be written.
    bool export_to(const QString& csv_path, QString& error);
    // Every kept bus entry as text.
    bool save_bus_list(const QString& path, QString& error);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct AxisPlots {
        Plot* error;
        Plot* position;
    };
    QWidget* build_top();
    QWidget* build_axis(std::size_t i);
    QWidget* build_side();
    void redraw(bool with_bus);
    TimeView wanted_view() const;
    Duration span() const;
    void draw_plots();
    std::optional<std::int64_t> stroke_peak(const monitor::Stroke& s);
    void draw_progress();
    void draw_bus();
    void copy_bus_rows();
    void ask_export();
    void ask_save_bus_list();

    monitor::Monitor& monitor_;
    const ClockFace& clock_;
    std::array<AxisPlots, monitor::axis_count> plots_{};
    QComboBox* window_choice_ = nullptr;
    QComboBox* scale_choice_ = nullptr;
    QPushButton* pause_ = nullptr;
    QLabel* span_words_ = nullptr;
    QProgressBar* progress_ = nullptr;
    TextPanel* progress_words_ = nullptr;
    MachineDrawing* drawing_ = nullptr;
    BusList* bus_list_ = nullptr;
    QTableView* bus_view_ = nullptr;
    QComboBox* bus_filter_ = nullptr;
    QLineEdit* bus_search_ = nullptr;
    QCheckBox* bus_pause_ = nullptr;
    QTimer* timer_ = nullptr;
    int redraws_ = 0;
    TimeView view_;
    bool drawn_ = false;
    std::optional<Duration> zoomed_;  // the span the wheel chose, instead of the preset's
    std::optional<Duration> end_;     // while paused: the right edge of the view
    std::optional<machine::RunProgress> last_progress_;
    std::map<Duration, std::int64_t> stroke_peaks_;  // by the stroke's start
    std::function<void()> open_tuning_;
};

}  // namespace windows
