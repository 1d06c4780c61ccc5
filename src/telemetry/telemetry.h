#pragma once
// Publishing a machine's report to the shop's broker without ever being in the machine's way:
// the handlers only hand messages over (a bounded queue; what does not fit is dropped and
// counted), the connection has its own thread, and a broker that is down, slow or stopped
// changes nothing in what the machine does. The program subscribes to nothing: no command
// ever comes from the network.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "machine/window_model/alarm_line.h"
#include "mqtt/client.h"
#include "telemetry/report.h"

namespace telemetry {

constexpr std::size_t queue_limit = 1000;  // messages waiting for the broker

class Telemetry {
public:
    // How the link stands, for the alarm line: an empty text when all is well.
    struct Link {
        machine::Severity severity;
        std::string text;
    };
    // `settle`: wait this long at most for the broker (or its first refusal) before the machine
    // starts (a scripted session, whose messages should all go out); the operator's program waits
    // for nothing.
    Telemetry(machine::EventStream& events, machine::Outputs outputs, const mqtt::Broker& broker, Identity id,
              Report::Stamp stamp, Duration now, std::chrono::milliseconds settle,
              std::optional<Counters> counters = std::nullopt);
    // The last status says the machine is offline, and what is queued goes out (2 s at most).
    ~Telemetry();
    Telemetry(const Telemetry&) = delete;
    Telemetry& operator=(const Telemetry&) = delete;

    // The link's state when it changed since the last call.
    std::optional<Link> take_link_change();
    std::uint64_t dropped() const { return dropped_; }

private:
    void send(Outgoing o);
    void drain();  // on the connection's thread, and at exit

    std::mutex drain_mutex_;

    Identity id_;
    std::mutex mutex_;
    std::deque<Outgoing> queue_;
    std::condition_variable handed_over_;  // the queue has been emptied
    std::atomic<std::uint64_t> dropped_{0};
    std::mutex link_mutex_;
    std::optional<Link> link_;
    std::unique_ptr<mqtt::Client> client_;
    std::unique_ptr<Report> report_;
};

}  // namespace telemetry
