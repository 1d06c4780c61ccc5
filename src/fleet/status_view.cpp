#include "fleet/status_view.h"

#include <QJsonArray>
#include <cmath>

namespace fleet {

const char* const states[4] = {"idle", "running", "homing", "alarm"};

namespace {

constexpr qsizetype text_limit = 200;

QString text(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString().left(text_limit) : QString();
}

// A whole number from 0 to 2^53 (what a JSON number holds exactly).
std::optional<qint64> count(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!(d >= 0 && d <= 9007199254740992.0) || d != std::floor(d)) return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<double> number(const QJsonObject& o, const char* key, double high) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!(d >= 0 && d <= high)) return std::nullopt;
    return d;
}

}  // namespace

StatusView view(const QJsonObject& status) {
    StatusView s;
    const QString state = text(status, "state");
    s.state = QStringLiteral("idle");
    for (const char* known : states)
        if (state == QLatin1String(known)) s.state = state;
    const QJsonObject run = status.value(QLatin1String("run")).toObject();
    s.run = text(run, "text");
    s.progress = number(run, "progress", 1.0);
    const QJsonArray alarms = status.value(QLatin1String("alarms")).toArray();
    for (const QJsonValue& a : alarms) {
        const QString t = text(a.toObject(), "text");
        if (t.isEmpty()) continue;
        if (s.alarm.isEmpty()) s.alarm = t;
        ++s.alarms;
    }
    s.recipe = text(status, "recipe");
    const QJsonObject counters = status.value(QLatin1String("counters")).toObject();
    s.strokes_today = count(counters, "strokes_today");
    s.strokes_total = count(counters, "strokes_total");
    s.trips_total = count(counters, "trips_total");
    s.run_seconds_total = number(counters, "run_seconds_total", 1e15);

    const auto add = [&](const char* what, const QString& value) {
        if (!value.isEmpty()) s.details.emplace_back(QLatin1String(what), value);
    };
    add("program", text(status, "version"));
    add("card", text(status, "card"));
    add("status line", text(status, "status_line"));
    add("last run", text(status, "last_run"));
    const QJsonObject outputs = status.value(QLatin1String("outputs")).toObject();
    for (const char* output : {"abrasive_valve", "rotary_drive"}) {
        const QJsonValue v = outputs.value(QLatin1String(output));
        if (v.isBool())
            add(output[0] == 'a' ? "abrasive valve" : "rotary drive",
                v.toBool() ? QStringLiteral("on") : QStringLiteral("off"));
    }
    for (const QJsonValue& c : status.value(QLatin1String("chips")).toArray()) {
        const QJsonObject chip = c.toObject();
        const auto n = count(chip, "chip");
        if (n && *n < 2) s.details.emplace_back(QStringLiteral("chip %1").arg(*n), text(chip, "health"));
    }
    for (const QJsonValue& a : alarms) {
        const QJsonObject alarm = a.toObject();
        add(text(alarm, "severity") == QLatin1String("warning") ? "warning" : "alarm", text(alarm, "text"));
    }
    if (s.strokes_total) add("strokes in all", QString::number(*s.strokes_total));
    if (s.trips_total) add("trips in all", QString::number(*s.trips_total));
    return s;
}

}  // namespace fleet
