#include "windows/machine_drawing.h"

#include <QPainter>
#include <algorithm>
#include <array>

#include "machine/events/describe.h"

namespace windows {

namespace {

// "Main axis": the describer's name, as a label begins.
QString axis_label(std::size_t i) {
    QString name = QString::fromStdString(machine::axis_name(hardware::axis_of(static_cast<hardware::Byte>(i))));
    name[0] = name[0].toUpper();
    return name;
}

// The span of counts a travel shows: everything worth seeing on it, with a margin.
std::pair<double, double> travel_span(const monitor::AxisPicture& a) {
    const double end = static_cast<double>(a.stroke_end.value_or(0));
    double lo = std::min({a.real, -end, 0.0});
    double hi = std::max({a.real, end, 0.0});
    for (const std::optional<double>& v : {a.home_mark, a.target ? std::optional<double>(*a.target) : std::nullopt})
        if (v) {
            lo = std::min(lo, *v);
            hi = std::max(hi, *v);
        }
    const double margin = std::max(1000.0, (hi - lo) * 0.08);
    return {lo - margin, hi + margin};
}

QString on_off(std::optional<bool> v, const char* on, const char* off) {
    if (!v) return QStringLiteral("unknown");
    return QString::fromLatin1(*v ? on : off);
}

void lamp(QPainter& p, QPointF at, bool lit, const QColor& colour, const QString& text) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(lit ? colour : QColor(Qt::lightGray));
    p.drawEllipse(at, 7, 7);
    p.drawText(at + QPointF(12, 5), text);
}

}  // namespace

MachineDrawing::MachineDrawing(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Machine_Drawing"));
    setMinimumSize(300, 150);
    // It fills all of itself: nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MachineDrawing::show_picture(const monitor::MachinePicture& p) {
    if (p == picture_) return;
    picture_ = p;
    update();
}

void MachineDrawing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const double left = 20, right = width() - 20.0;
    const double band = (height() - 50.0) / monitor::axis_count;
    for (std::size_t i = 0; i < monitor::axis_count; ++i) {
        const monitor::AxisPicture& a = picture_.axes[i];
        const auto [lo, hi] = travel_span(a);
        const auto x = [&, lo = lo, hi = hi](double counts) { return left + (counts - lo) / (hi - lo) * (right - left); };
        const double y = 10 + band * static_cast<double>(i) + band * 0.6;

        p.setPen(palette().text().color());
        p.drawText(QPointF(left, y - band * 0.38),
                   QStringLiteral("%1: position %2, motor %3")
                       .arg(axis_label(i))
                       .arg(static_cast<long long>(a.real))
                       .arg(on_off(a.motor_on, "on", "off")));
        // The rail.
        p.setPen(QPen(Qt::darkGray, 3));
        p.drawLine(QPointF(left, y), QPointF(right, y));
        // The stroke ends of the axis's last run.
        if (a.stroke_end) {
            p.setPen(QPen(QColor(0, 110, 200), 1.5, Qt::DashLine));
            const double end = static_cast<double>(*a.stroke_end);
            for (double at : {-end, end}) p.drawLine(QPointF(x(at), y - 16), QPointF(x(at), y + 16));
        }
        // The home switch: a triangle below the rail, filled while made.
        if (a.home_mark) {
            const double hx = x(*a.home_mark);
            const QPointF tri[] = {{hx, y + 6}, {hx - 7, y + 18}, {hx + 7, y + 18}};
            p.setPen(QPen(QColor(0, 140, 0), 1.5));
            p.setBrush(a.switch_made.value_or(false) ? QColor(0, 170, 0) : QColor(Qt::transparent));
            p.drawPolygon(tri, 3);
            p.drawText(QPointF(hx + 9, y + 18), QStringLiteral("home"));
        }
        // The target: a red tick above the rail.
        if (a.target) {
            const double tx = x(*a.target);
            p.setPen(QPen(Qt::red, 2));
            p.drawLine(QPointF(tx, y - 18), QPointF(tx, y - 6));
        }
        // The carriage.
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(a.motor_on.value_or(false) ? QColor(255, 190, 60) : QColor(200, 200, 200));
        p.drawRect(QRectF(x(a.real) - 10, y - 8, 20, 16));
        p.setBrush(Qt::NoBrush);
    }
    const double y = height() - 18.0;
    lamp(p, {left + 8, y}, picture_.valve_open, QColor(40, 120, 255),
         picture_.valve_open ? QStringLiteral("abrasive valve open") : QStringLiteral("abrasive valve closed"));
    lamp(p, {left + 200, y}, picture_.rotary_on, QColor(40, 200, 40),
         picture_.rotary_on ? QStringLiteral("rotary drive on") : QStringLiteral("rotary drive off"));
}

}  // namespace windows
