#pragma once
#include <QPen>
#include <QPixmap>
#include <QWidget>
#include <deque>
#include <optional>
#include <vector>

#include "monitor/extremes.h"
#include "monitor/ticks.h"

namespace windows {

using platform::Duration;

// The stretch of time every plot shows, in pixel columns counted from the clock's zero:
// column k holds [k * column, (k + 1) * column); a plot shows columns first, first + 1, ...
struct TimeView {
    Duration column{1};
    std::int64_t first = 0;
    Duration zero{};  // the program's start: the time axis counts from here
    Duration from() const { return column * first; }
    bool operator==(const TimeView&) const = default;
};

struct Trace {
    QString name;
    monitor::Signal signal;
    QPen pen;
};

// A moment marked on the time axis (a run's start or end).
struct Mark {
    Duration at;
    QString text;
};

// A value held over a stretch of time (a stroke's peak), drawn as a short bar.
struct Band {
    Duration from, to;
    std::int64_t value;
    QString text;
};

// One signal plot over the shared time axis: each pixel column drawn as the smallest and
// largest value of the history buckets in it. The frame, the value axis, the legend and
// the limit lines are drawn once into a picture of their own; the traces into another
// that scrolls with the time axis, so a redraw paints only the columns that are new or
// grew. Wheel zooms, drag pans (the view asks; the form decides), the mouse reads values.
class Plot final : public QWidget {
    Q_OBJECT

public:
    enum class Scale { Fit, Limits };
    static constexpr int left_margin = 88, right_margin = 26, top_margin = 20, bottom_margin = 28;
    // How far a time label reaches either side of its tick.
    static constexpr int label_reach = 26;

    // `limit`: dashed lines at plus and minus it, and what the Limits scale shows.
    Plot(const QString& unit, std::vector<Trace> traces, std::optional<std::int64_t> limit, QWidget* parent = nullptr);

    // The pixel columns of the plot area.
    int columns() const;
    void set_scale(Scale s);
    // Takes in the view and what the signals hold now; paints what changed.
    void show_view(const TimeView& view);
    void set_header(const QString& text);
    void set_marks(std::vector<Mark> marks);
    void set_bands(std::vector<Band> bands);

    // What is drawn, for checks and for the read-outs: the columns of a trace from the
    // view's first on (empty ones have no value), the value scale, the time ticks.
    const std::deque<std::optional<monitor::Bucket>>& drawn(std::size_t trace) const { return cache_[trace]; }
    const monitor::Scale& scale() const { return scale_; }
    bool limits_shown() const;
    std::vector<Duration> time_ticks() const;
    QString tick_text(Duration t) const;
    QString header() const { return header_; }
    const std::vector<Mark>& marks() const { return marks_; }
    const std::vector<Band>& bands() const { return bands_; }
    // The read-out at plot column x: the time, each trace's values, the band there.
    QString readout(int x) const;
    // The smallest and largest value drawn, if any.
    std::optional<std::pair<std::int64_t, std::int64_t>> drawn_range() const;
    // Columns painted into the traces' picture so far, and how many times it was painted whole.
    long long columns_painted() const { return columns_painted_; }
    int full_paints() const { return full_paints_; }

signals:
    // Wheel: the span times `factor`, keeping `at` where it is.
    void zoom_asked(double factor, Duration at);
    // Drag or shift+wheel: the view moved by `by` (negative: back in time).
    void pan_asked(Duration by);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRect area() const;
    // The time axis's strip under the plot area, as wide as its labels reach: it moves
    // with time as the plot area does.
    QRect axis_strip() const;
    double y_of(double value) const;
    int x_of(Duration t) const;
    monitor::Scale wanted_scale() const;
    Duration tick_step() const;
    // Fetches the columns from `from_column` on; the first one whose drawing changed.
    std::optional<std::int64_t> fetch(std::int64_t from_column);
    void paint_static();
    void paint_traces(std::int64_t from_column);

    QString unit_;
    std::vector<Trace> traces_;
    std::optional<std::int64_t> limit_;
    Scale scale_choice_ = Scale::Fit;
    TimeView view_;
    bool have_view_ = false;
    // Per trace, the columns from view_.first on as far as fetched.
    std::vector<std::deque<std::optional<monitor::Bucket>>> cache_;
    monitor::Scale scale_{-1, 1, 1};
    QPixmap static_, traces_picture_;
    QString header_;
    std::vector<Mark> marks_;
    std::vector<Band> bands_;
    std::optional<int> cursor_;  // plot column under the mouse
    std::optional<int> drag_from_;
    long long columns_painted_ = 0;
    int full_paints_ = 0;
    int legend_width_ = 0;
};

}  // namespace windows
