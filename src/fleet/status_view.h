#pragma once
// The fields of a machine's status message the dashboard shows, each taken only when it is
// of its kind and within bounds (a field that is not is shown as missing).
#include <QJsonObject>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace fleet {

struct StatusView {
    QString state;  // idle, running, homing, alarm
    QString run;    // the run's progress and time left, in the machine's words
    std::optional<double> progress;  // 0 to 1
    QString alarm;  // the first active alarm
    std::size_t alarms = 0;
    QString recipe;
    std::optional<qint64> strokes_today, strokes_total, trips_total;
    std::optional<double> run_seconds_total;
    std::vector<std::pair<QString, QString>> details;  // for the machine's page: what, value
};

StatusView view(const QJsonObject& status);

// The states a machine's status may give, as the tiles colour them.
extern const char* const states[4];

}  // namespace fleet
