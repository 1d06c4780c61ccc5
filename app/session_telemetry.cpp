#include "session_telemetry.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "history/reader.h"
#include "journal/stamps.h"

namespace app {

namespace {

// Where the operator's own telemetry file is; empty when no folder is named.
std::string default_path() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) return std::string(config) + "/polisher/telemetry.toml";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/polisher/telemetry.toml";
    return {};
}

bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// The machine's counters as its history has them now; none when it keeps none; from zero when
// its file cannot be read yet (a history begun this session, its tables not yet made).
std::optional<telemetry::Counters> counters_from(const std::string& path) {
    if (path.empty()) return std::nullopt;
    try {
        history::Reader reader(path);
        telemetry::Counters c;
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        history::Ms run_ms = 0;
        for (const history::Total& day : reader.totals(history::Period::Day, {})) {
            if (day.begins <= now && now < day.begins + 24 * 3600 * 1000) c.strokes_today = day.strokes;
            c.strokes_total += day.strokes;
            c.trips_total += day.trips;
            run_ms += day.run_time;
        }
        c.run_seconds_total = static_cast<double>(run_ms) / 1000.0;
        return c;
    } catch (const std::exception&) {
        return telemetry::Counters{};
    }
}

}  // namespace

std::variant<std::optional<mqtt::Settings>, std::string> SessionTelemetry::read(const Options& o) {
    std::string path = o.telemetry;
    if (path.empty() && o.script.empty()) {
        path = default_path();
        std::error_code e;
        if (path.empty() || !std::filesystem::exists(path, e)) return std::nullopt;
    }
    if (path.empty()) return std::nullopt;
    auto read = mqtt::read_settings(path);
    if (auto* e = std::get_if<mqtt::SettingsError>(&read)) return "telemetry: " + e->message;
    mqtt::Settings s = std::get<mqtt::Settings>(read);
    if (!s.machine) {
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        s.machine = host;
    }
    if (s.machine->empty() || s.machine->size() > 64 || !std::all_of(s.machine->begin(), s.machine->end(), name_char))
        return "telemetry: the machine's name '" + *s.machine + "' is not 1 to 64 letters, digits, dots, dashes or underscores; set machine in " + path;
    return s;
}

SessionTelemetry::SessionTelemetry(std::optional<mqtt::Settings> settings, bool virtual_time)
    : settings_(std::move(settings)), virtual_time_(virtual_time) {}

void SessionTelemetry::start(machine::Machine& machine, const std::string& card, platform::Duration now,
                             const std::string& history) {
    if (!settings_) return;
    telemetry::Report::Stamp stamp = [](platform::Duration) { return journal::local_stamp(std::chrono::system_clock::now()); };
    if (virtual_time_) stamp = journal::virtual_stamp;
    telemetry_ = std::make_unique<telemetry::Telemetry>(
        machine.events(), machine.outputs(), settings_->broker, telemetry::Identity{*settings_->machine, POLISHER_VERSION, card},
        std::move(stamp), now, virtual_time_ ? std::chrono::milliseconds(2000) : std::chrono::milliseconds(0),
        counters_from(history));
}

void SessionTelemetry::after_handler(machine::Machine& machine) {
    if (!telemetry_) return;
    if (auto link = telemetry_->take_link_change()) machine.set_outside_alarm("telemetry", link->severity, std::move(link->text));
}

}  // namespace app
