#include "fleet/metrics.h"

#include <functional>

#include "fleet/status_view.h"

namespace fleet {

namespace {

// A label value as the format quotes it.
QByteArray label(const std::string& text) {
    QByteArray out;
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

void family(QByteArray& out, const char* name, const char* type, const char* help) {
    out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
}

}  // namespace

QByteArray metrics(const Fleet& f) {
    QByteArray out;
    std::vector<std::pair<const Machine*, StatusView>> views;
    int online = 0;
    for (const auto& [name, m] : f.machines()) {
        views.emplace_back(&m, view(m.status));
        online += m.online;
    }
    family(out, "polisher_machines_online", "gauge", "Machines whose last status says online.");
    out += "polisher_machines_online " + QByteArray::number(online) + '\n';
    family(out, "polisher_machines_known", "gauge", "Machines the dashboard has heard of.");
    out += "polisher_machines_known " + QByteArray::number(f.machines().size()) + '\n';
    family(out, "polisher_fleet_messages_dropped_total", "counter",
           "Messages from the broker dropped as too large, malformed or from too many machines.");
    out += "polisher_fleet_messages_dropped_total " + QByteArray::number(f.dropped()) + '\n';

    family(out, "polisher_machine_online", "gauge", "1 while the machine is online, 0 once it is offline.");
    for (const auto& [m, v] : views) out += "polisher_machine_online{machine=\"" + label(m->name) + "\"} " + (m->online ? "1\n" : "0\n");
    family(out, "polisher_run_state", "gauge", "1 for the state the machine is in (offline machines are in none).");
    for (const auto& [m, v] : views)
        for (const char* state : states)
            out += "polisher_run_state{machine=\"" + label(m->name) + "\",state=\"" + state + "\"} " +
                   (m->online && v.state == QLatin1String(state) ? "1\n" : "0\n");
    family(out, "polisher_active_alarms", "gauge", "Alarms and warnings active on the machine.");
    for (const auto& [m, v] : views)
        out += "polisher_active_alarms{machine=\"" + label(m->name) + "\"} " + QByteArray::number(m->online ? v.alarms : 0) + '\n';

    // The machine's own counters, from its history: shown only for machines that send them.
    const auto counter = [&](const char* name, const char* help, const std::function<std::optional<double>(const StatusView&)>& of) {
        family(out, name, "counter", help);
        for (const auto& [m, v] : views)
            if (const auto value = of(v)) out += QByteArray(name) + "{machine=\"" + label(m->name) + "\"} " + QByteArray::number(*value, 'g', 15) + '\n';
    };
    counter("polisher_strokes_total", "Strokes the machine has made, over its whole history.",
            [](const StatusView& v) { return v.strokes_total ? std::optional<double>(static_cast<double>(*v.strokes_total)) : std::nullopt; });
    counter("polisher_run_seconds_total", "Seconds the machine has spent in runs, over its whole history.",
            [](const StatusView& v) { return v.run_seconds_total; });
    counter("polisher_trips_total", "Runs the machine has ended by a trip, over its whole history.",
            [](const StatusView& v) { return v.trips_total ? std::optional<double>(static_cast<double>(*v.trips_total)) : std::nullopt; });
    return out;
}

}  // namespace fleet
