#include "windows/plot.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace windows {

using namespace std::chrono_literals;

namespace {

const QColor grid_colour(225, 225, 225);
const QColor limit_colour(90, 90, 90);
const QColor mark_colour(0, 120, 60);
const QColor band_colour(120, 0, 120);
constexpr int legend_line = 18;  // the length of a legend's line sample

QFont plot_font() { return QFont(QStringLiteral("DejaVu Sans"), 8); }

QPen limit_pen() { return QPen(limit_colour, 1, Qt::DashLine); }

bool same(const std::optional<monitor::Bucket>& a, const std::optional<monitor::Bucket>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->min == b->min && a->max == b->max);
}

QString value_text(const monitor::Bucket& b) {
    return b.min == b.max ? QString::number(b.min) : QStringLiteral("%1 to %2").arg(b.min).arg(b.max);
}

}  // namespace

Plot::Plot(const QString& unit, std::vector<Trace> traces, std::optional<std::int64_t> limit, QWidget* parent)
    : QWidget(parent), unit_(unit), traces_(std::move(traces)), limit_(limit), cache_(traces_.size()) {
    setMouseTracking(true);
    setFont(plot_font());
    setMinimumSize(320, 90);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect Plot::area() const {
    return QRect(left_margin, top_margin, std::max(1, width() - left_margin - right_margin),
                 std::max(1, height() - top_margin - bottom_margin));
}

int Plot::columns() const { return area().width(); }

void Plot::set_scale(Scale s) {
    if (s == scale_choice_) return;
    scale_choice_ = s;
    if (have_view_) {
        have_view_ = false;  // everything again, on the new scale
        show_view(view_);
    }
}

double Plot::y_of(double value) const {
    const double h = area().height() - 1;
    return (static_cast<double>(scale_.hi) - value) / static_cast<double>(scale_.hi - scale_.lo) * h;
}

int Plot::x_of(Duration t) const {
    const Duration d = t - view_.from();
    return area().left() + static_cast<int>(d.count() / view_.column.count() - (d.count() < 0 && d.count() % view_.column.count() != 0));
}

std::optional<std::pair<std::int64_t, std::int64_t>> Plot::drawn_range() const {
    std::optional<std::pair<std::int64_t, std::int64_t>> range;
    for (const auto& cache : cache_)
        for (const auto& b : cache) {
            if (!b) continue;
            if (!range) range = {b->min, b->max};
            range->first = std::min(range->first, b->min);
            range->second = std::max(range->second, b->max);
        }
    return range;
}

monitor::Scale Plot::wanted_scale() const {
    const int most = std::clamp(area().height() / 30, 2, 8);
    const auto range = drawn_range();
    if (limit_ && (scale_choice_ == Scale::Limits || !range)) {
        const std::int64_t reach = *limit_ + *limit_ / 10;
        return monitor::round_scale(-reach, reach, most);
    }
    if (!range) return monitor::round_scale(-1, 1, most);
    return monitor::round_scale(range->first, range->second, most);
}

bool Plot::limits_shown() const { return limit_ && scale_.lo <= -*limit_ && *limit_ <= scale_.hi; }

std::optional<std::int64_t> Plot::fetch(std::int64_t from_column) {
    const std::int64_t end = view_.first + columns();
    std::optional<std::int64_t> changed;
    for (std::size_t t = 0; t < traces_.size(); ++t) {
        auto& cache = cache_[t];
        const auto n = static_cast<std::size_t>(std::max<std::int64_t>(0, end - from_column));
        const auto got = traces_[t].signal.columns(view_.column * from_column, view_.column, n);
        const auto at = static_cast<std::size_t>(from_column - view_.first);
        const std::size_t had = cache.size();
        cache.resize(at + n);
        bool seen = false;
        for (std::size_t i = 0; i < n; ++i) {
            auto& c = cache[at + i];
            // A column new to the cache changes the drawing only if it holds something.
            if (!seen && (at + i < had ? !same(c, got[i]) : got[i].has_value())) {
                seen = true;
                const std::int64_t column = view_.first + static_cast<std::int64_t>(at + i);
                changed = std::min(changed.value_or(column), column);
            }
            c = got[i];
        }
    }
    return changed;
}

void Plot::show_view(const TimeView& view) {
    const int n = columns();
    bool whole = !have_view_ || view.column != view_.column || view.zero != view_.zero ||
                 traces_picture_.size() != area().size() || static_.size() != size();
    const std::int64_t shift = view.first - view_.first;
    if (!whole && (shift < 0 || shift >= n)) whole = true;
    // The newest columns fetched may have grown since: they are fetched again.
    std::int64_t refetch = view.first;
    if (whole) {
        for (auto& c : cache_) c.clear();
    } else {
        std::int64_t filled = 0;
        for (auto& c : cache_) {
            c.erase(c.begin(), c.begin() + std::min<std::int64_t>(shift, static_cast<std::int64_t>(c.size())));
            for (std::int64_t i = static_cast<std::int64_t>(c.size()) - 1; i >= 0; --i)
                if (c[static_cast<std::size_t>(i)]) {
                    filled = std::max(filled, i + 1);
                    break;
                }
        }
        refetch = view.first + std::max<std::int64_t>(0, filled - 2);
    }
    view_ = view;
    have_view_ = true;
    // The first column whose drawing changed.
    std::optional<std::int64_t> dirty = fetch(refetch);
    if (whole) dirty = view.first;
    else if (shift > 0) dirty = std::min(dirty.value_or(view.first + n - shift), view.first + n - shift);
    const monitor::Scale wanted = wanted_scale();
    if (wanted.lo != scale_.lo || wanted.hi != scale_.hi || wanted.step != scale_.step) {
        scale_ = wanted;
        whole = true;
        dirty = view.first;
    }
    if (whole) {
        ++full_paints_;
        static_ = QPixmap(size());
        traces_picture_ = QPixmap(area().size());
        traces_picture_.fill(Qt::transparent);
        paint_static();
    } else if (shift > 0) {
        traces_picture_.scroll(static_cast<int>(-shift), 0, traces_picture_.rect());
    }
    if (dirty) paint_traces(*dirty);
    if (whole || cursor_) {
        update();
        return;
    }
    // Everything over the time axis moves with it: the window system moves what is on the
    // screen and paints the strip it uncovers; then the columns that changed are painted.
    if (shift > 0)
        for (const QRect& r : {area(), axis_strip()}) scroll(static_cast<int>(-shift), 0, r);
    if (dirty) {
        // From the first column that changed to the newest one drawn, with what wide pens reach.
        std::int64_t newest = 0;
        for (const auto& c : cache_)
            for (auto i = static_cast<std::int64_t>(c.size()) - 1; i > newest; --i)
                if (c[static_cast<std::size_t>(i)]) {
                    newest = i;
                    break;
                }
        const int x = area().left() + std::max(0, static_cast<int>(*dirty - view.first) - 3);
        update(QRect(x, area().top(), std::max(0, area().left() + static_cast<int>(newest) + 3 - x), area().height()));
    }
}

QRect Plot::axis_strip() const {
    const QRect a = area();
    // Below the frame's bottom line, which does not move.
    return QRect(a.left() - label_reach, a.bottom() + 2, a.width() + 2 * label_reach, height() - a.bottom() - 2);
}

void Plot::paint_static() {
    QPainter p(&static_);
    p.setFont(font());
    p.fillRect(static_.rect(), palette().window());
    const QRect a = area();
    p.fillRect(a, Qt::white);
    const QFontMetrics m(font());
    // The value axis: round ticks with their grid lines.
    for (const std::int64_t v : scale_.ticks()) {
        const int y = a.top() + static_cast<int>(std::lround(y_of(static_cast<double>(v))));
        p.setPen(grid_colour);
        p.drawLine(a.left(), y, a.right(), y);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawLine(a.left() - 4, y, a.left(), y);
        // Kept clear of the time axis's strip, which moves.
        QRect label(0, y - m.height() / 2, a.left() - 6, m.height());
        if (label.bottom() > a.bottom() + 1) label.moveBottom(a.bottom() + 1);
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    if (limits_shown()) {
        p.setPen(limit_pen());
        for (const std::int64_t v : {*limit_, -*limit_}) {
            const int y = a.top() + static_cast<int>(std::lround(y_of(static_cast<double>(v))));
            p.drawLine(a.left(), y, a.right(), y);
        }
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(a.adjusted(-1, -1, 0, 0));
    p.drawText(QRect(0, 0, a.left() - 6, top_margin), Qt::AlignRight | Qt::AlignVCenter, unit_);
    // The legend, right-aligned above the plot: each trace's line, the limits dashed.
    struct Entry {
        QString name;
        QPen pen;
    };
    std::vector<Entry> legend;
    for (const Trace& t : traces_) legend.push_back({t.name, t.pen});
    if (limit_) legend.push_back({QStringLiteral("limits \u00b1%1").arg(*limit_), limit_pen()});
    int x = width() - right_margin;
    const int y = top_margin / 2;
    for (auto e = legend.rbegin(); e != legend.rend(); ++e) {
        const int w = m.horizontalAdvance(e->name);
        x -= w;
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(x, 0, w, top_margin), Qt::AlignVCenter, e->name);
        x -= legend_line + 4;
        QPen pen = e->pen;
        pen.setWidthF(std::min(pen.widthF(), 2.0));
        p.setPen(pen);
        p.drawLine(x, y, x + legend_line, y);
        x -= 12;
    }
    legend_width_ = width() - right_margin - x;
}

void Plot::paint_traces(std::int64_t from_column) {
    const int w = traces_picture_.width(), h = traces_picture_.height();
    // Wide pens reach a column or two either side: the cleared strip starts two columns early
    // and the columns before it that reach into it are drawn again, clipped.
    const int x0 = std::clamp(static_cast<int>(from_column - view_.first) - 2, 0, w);
    QPainter p(&traces_picture_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(x0, 0, w - x0, h), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setClipRect(QRect(x0, 0, w - x0, h));
    for (std::size_t t = 0; t < traces_.size(); ++t) {
        const auto& cache = cache_[t];
        p.setPen(traces_[t].pen);
        const int c0 = std::max(0, x0 - 3);
        std::optional<monitor::Bucket> prev;
        int prev_x = 0;
        for (int c = std::max(0, c0 - 8); c < c0 && c < static_cast<int>(cache.size()); ++c)
            if (cache[static_cast<std::size_t>(c)]) {
                prev = cache[static_cast<std::size_t>(c)];
                prev_x = c;
            }
        for (int c = c0; c < static_cast<int>(cache.size()); ++c) {
            const auto& b = cache[static_cast<std::size_t>(c)];
            if (!b) continue;
            double lo = static_cast<double>(b->min), hi = static_cast<double>(b->max);
            if (prev && c - prev_x == 1) {
                // Joined to the column before, so that a fast edge stays one line.
                lo = std::min(lo, static_cast<double>(prev->max));
                hi = std::max(hi, static_cast<double>(prev->min));
            } else if (prev) {
                p.drawLine(QPointF(prev_x, y_of(static_cast<double>(prev->min + prev->max) / 2)),
                           QPointF(c, y_of((lo + hi) / 2)));
            }
            p.drawLine(QPointF(c, y_of(hi)), QPointF(c, y_of(lo)));
            if (c >= x0) ++columns_painted_;
            prev = b;
            prev_x = c;
        }
    }
}

void Plot::set_header(const QString& text) {
    if (text == header_) return;
    header_ = text;
    update(QRect(0, 0, width(), top_margin));
}

void Plot::set_marks(std::vector<Mark> marks) {
    const bool changed = marks.size() != marks_.size() ||
                         !std::equal(marks.begin(), marks.end(), marks_.begin(), [](const Mark& a, const Mark& b) {
                             return a.at == b.at && a.text == b.text;
                         });
    marks_ = std::move(marks);
    if (changed) update();
}

void Plot::set_bands(std::vector<Band> bands) {
    const bool changed = bands.size() != bands_.size() ||
                         !std::equal(bands.begin(), bands.end(), bands_.begin(), [](const Band& a, const Band& b) {
                             return a.from == b.from && a.to == b.to && a.value == b.value;
                         });
    bands_ = std::move(bands);
    if (changed) update();
}

Duration Plot::tick_step() const { return monitor::time_step(view_.column * columns(), std::max(2, columns() / 90)); }

std::vector<Duration> Plot::time_ticks() const {
    const Duration span = view_.column * columns();
    const Duration step = tick_step();
    std::vector<Duration> out;
    for (const Duration t : monitor::time_ticks(view_.from() - view_.zero, view_.from() + span - view_.zero, step))
        out.push_back(view_.zero + t);
    return out;
}

QString Plot::tick_text(Duration t) const {
    return QString::fromStdString(monitor::clock_text(t - view_.zero, tick_step()));
}

QString Plot::readout(int x) const {
    const Duration t = view_.from() + view_.column * x;
    QString text = QString::fromStdString(monitor::clock_text(t - view_.zero, 1ms));
    for (std::size_t i = 0; i < traces_.size(); ++i) {
        const auto& cache = cache_[i];
        if (x < 0 || x >= static_cast<int>(cache.size()) || !cache[static_cast<std::size_t>(x)]) continue;
        text += QStringLiteral("   %1 %2").arg(traces_[i].name, value_text(*cache[static_cast<std::size_t>(x)]));
    }
    for (const Band& b : bands_)
        if (b.from <= t && t < b.to) text += QStringLiteral("   ") + b.text;
    return text;
}

void Plot::paintEvent(QPaintEvent* event) {
    // Most paints are a narrow strip: what lies outside it is not even laid out.
    const QRegion& region = event->region();
    QPainter p(this);
    p.setFont(font());
    const QRect a = area();
    // Only the parts of the pictures the paint covers are copied.
    for (const QRect& r : region) p.drawPixmap(r.topLeft(), static_, r);
    const QFontMetrics m(font());
    // The time axis moves with the view: its ticks and labels are cut where the plot
    // ends, so that what the window system moves along stays right.
    p.setClipRect(axis_strip());
    // Ticks beyond the right end count too: their labels reach into the strip and come in
    // whole. A label whose tick has gone past the left end leaves as it is moved out.
    const Duration reach = view_.column * (2 * label_reach);
    for (const Duration t : monitor::time_ticks(view_.from() - view_.zero,
                                                view_.from() + view_.column * columns() + reach - view_.zero, tick_step())) {
        const int x = x_of(view_.zero + t);
        if (x >= a.left() && x <= a.right()) {
            p.setPen(grid_colour);
            p.setClipRect(a);
            p.drawLine(x, a.top(), x, a.bottom());
            p.setClipRect(axis_strip());
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawLine(x, a.bottom() + 2, x, a.bottom() + 4);
        if (!region.intersects(QRect(x - label_reach, a.bottom() + 5, 2 * label_reach, m.height()))) continue;
        const QString label = tick_text(view_.zero + t);
        const int w = m.horizontalAdvance(label);
        p.drawText(QRect(x - w / 2, a.bottom() + 5, w, m.height()), Qt::AlignCenter, label);
    }
    p.setClipping(false);
    // How the time axis counts, under the value axis.
    if (const QRect hint(0, a.bottom() + 5, a.left() - label_reach - 2, m.height()); region.intersects(hint))
        p.drawText(hint, Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(monitor::clock_format(view_.from() + view_.column * columns() - view_.zero, tick_step())));
    for (const QRect& r : region)
        if (const QRect part = r & a; !part.isEmpty()) p.drawPixmap(part.topLeft(), traces_picture_, part.translated(-a.topLeft()));
    p.setClipRect(a.adjusted(0, 0, 1, 1));
    for (const Band& b : bands_) {
        const int y = a.top() + static_cast<int>(std::lround(y_of(static_cast<double>(b.value))));
        p.setPen(QPen(band_colour, 1));
        p.drawLine(x_of(b.from) + 1, y, x_of(b.to) - 1, y);
    }
    for (const Mark& mk : marks_) {
        const int x = x_of(mk.at);
        if (x > a.right()) continue;
        p.setPen(QPen(mark_colour, 1, Qt::DotLine));
        p.drawLine(x, a.top(), x, a.bottom());
        const QRect text(x + 3, a.top() + 1, m.horizontalAdvance(mk.text) + 2, m.height());
        if (!region.intersects(text)) continue;
        p.setPen(mark_colour);
        p.drawText(text, Qt::AlignLeft, mk.text);
    }
    p.setClipRect(axis_strip());
    // The run marks on the time axis itself.
    for (const Mark& mk : marks_) {
        const int x = x_of(mk.at);
        p.setBrush(mark_colour);
        p.setPen(Qt::NoPen);
        const QPoint tip(x, a.bottom() + 1);
        p.drawPolygon(QPolygon({tip, tip + QPoint(-4, 6), tip + QPoint(4, 6)}));
    }
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(palette().color(QPalette::WindowText));
    const int header_width = std::max(0, width() - right_margin - legend_width_ - a.left());
    if (region.intersects(QRect(a.left(), 0, header_width, top_margin)))
        p.drawText(QRect(a.left(), 0, header_width, top_margin), Qt::AlignLeft | Qt::AlignVCenter,
                   m.elidedText(header_, Qt::ElideRight, header_width));
    if (cursor_ && *cursor_ >= 0 && *cursor_ < a.width()) {
        const int x = a.left() + *cursor_;
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(x, a.top(), x, a.bottom());
        const QString text = readout(*cursor_);
        QRect box(0, 0, m.horizontalAdvance(text) + 8, m.height() + 4);
        box.moveTopLeft(QPoint(std::clamp(x + 6, a.left() + 2, std::max(a.left() + 2, a.right() - box.width() - 2)),
                               a.bottom() - box.height() - 2));
        p.fillRect(box, QColor(255, 255, 230));
        p.setPen(Qt::black);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawText(box, Qt::AlignCenter, text);
    }
}

void Plot::resizeEvent(QResizeEvent*) {
    // The form lays out the new view; until then the old one is drawn on the new size.
    if (have_view_) {
        have_view_ = false;
        show_view(view_);
    }
}

void Plot::mouseMoveEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x());
    if (drag_from_ && x != *drag_from_) {
        emit pan_asked(view_.column * (*drag_from_ - x));
        drag_from_ = x;
    }
    cursor_ = x - area().left();
    update();
}

void Plot::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) drag_from_ = static_cast<int>(event->position().x());
}

void Plot::mouseReleaseEvent(QMouseEvent*) { drag_from_.reset(); }

void Plot::leaveEvent(QEvent*) {
    cursor_.reset();
    update();
}

void Plot::wheelEvent(QWheelEvent* event) {
    const QPoint d = event->angleDelta();
    if (d.x() != 0 || (event->modifiers() & Qt::ShiftModifier)) {
        const double steps = (d.x() != 0 ? d.x() : d.y()) / 120.0;
        emit pan_asked(view_.column * static_cast<std::int64_t>(-steps * columns() / 10));
    } else if (d.y() != 0) {
        const int x = static_cast<int>(event->position().x()) - area().left();
        emit zoom_asked(std::pow(0.8, d.y() / 120.0), view_.from() + view_.column * std::clamp(x, 0, columns()));
    }
    event->accept();
}

}  // namespace windows
