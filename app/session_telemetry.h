#pragma once
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "machine/machine.h"
#include "mqtt/settings.h"
#include "options.h"
#include "telemetry/telemetry.h"

namespace app {

// The telemetry a session publishes, as the options and the user's files ask: the file
// --telemetry names; else, for the operator's program, $XDG_CONFIG_HOME/polisher/telemetry.toml
// (~/.config/polisher/telemetry.toml) when it exists; else none. A script publishes only with
// --telemetry, as it keeps a journal only with --journal.
class SessionTelemetry {
public:
    // The settings the session publishes with, none, or why they cannot be used; read before
    // any file is opened for writing, so that a refused start changes nothing.
    static std::variant<std::optional<mqtt::Settings>, std::string> read(const Options& o);

    // `virtual_time`: stamps count from a fixed start (a script on the virtual clock), and the
    // start waits for the broker (2 s at most) so that the session's messages all go out.
    SessionTelemetry(std::optional<mqtt::Settings> settings, bool virtual_time);
    // After the machine and its history, before Machine::Main. `history`: the file the session's
    // history is kept in (empty: none), whose totals the published counters start from.
    void start(machine::Machine& machine, const std::string& card, platform::Duration now, const std::string& history);
    // Between handlers: the link's troubles onto the alarm line.
    void after_handler(machine::Machine& machine);

private:
    std::optional<mqtt::Settings> settings_;
    bool virtual_time_;
    std::unique_ptr<telemetry::Telemetry> telemetry_;
};

}  // namespace app
