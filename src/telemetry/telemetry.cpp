#include "telemetry/telemetry.h"

#include <iterator>
#include <utility>

namespace telemetry {

Telemetry::Telemetry(machine::EventStream& events, machine::Outputs outputs, const mqtt::Broker& broker, Identity id,
                     Report::Stamp stamp, Duration now, std::chrono::milliseconds settle,
                     std::optional<Counters> counters)
    : id_(id) {
    mqtt::Client::Handlers handlers;
    handlers.idle = [this] { drain(); };
    handlers.link = [this](mqtt::Link link, const std::string& detail) {
        Link l{link == mqtt::Link::Unreachable ? machine::Severity::Warning : machine::Severity::Alarm,
               link == mqtt::Link::Connected ? std::string() : "telemetry: " + mqtt::Client::describe(link, detail)};
        std::lock_guard lock(link_mutex_);
        link_ = std::move(l);
    };
    client_ = std::make_unique<mqtt::Client>("polisher-" + id_.machine, broker,
                                             mqtt::Will{Report::status_topic(id_.machine), Report::will(id_)},
                                             std::vector<std::string>{}, handlers, static_cast<int>(queue_limit));
    if (settle.count() > 0) client_->wait_connected(settle);
    report_ = std::make_unique<Report>(events, outputs, std::move(id), std::move(stamp), [this](Outgoing o) { send(std::move(o)); }, now, counters);
}

Telemetry::~Telemetry() {
    const std::string last = report_->final_status();
    report_.reset();
    send({Report::status_topic(id_.machine), last, true});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Hands over what waits from here rather than wait for the connection's next turn (up to
    // 10 ms away); handing over wakes its loop.
    drain();
    {
        std::unique_lock lock(mutex_);
        // The connection's thread says when it has taken the last one; a lost connection is seen
        // on the next turn of its loop (10 ms).
        while (!queue_.empty() && client_->connected() && std::chrono::steady_clock::now() < until)
            handed_over_.wait_for(lock, std::chrono::milliseconds(10));
    }
    client_->flush(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()));
    client_.reset();
}

std::optional<Telemetry::Link> Telemetry::take_link_change() {
    std::lock_guard lock(link_mutex_);
    return std::exchange(link_, std::nullopt);
}

// The handler's side: a message into the queue, and nothing else (no system call, no wait).
void Telemetry::send(Outgoing o) {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= queue_limit) {
        ++dropped_;
        return;
    }
    queue_.push_back(std::move(o));
}

// The connection's side, every turn of its loop (and once at exit): what waits goes out in order,
// as far as the connection takes it (the rest waits for the next turn).
void Telemetry::drain() {
    std::lock_guard order(drain_mutex_);  // one drain at a time, or batches could interleave
    std::deque<Outgoing> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    while (!batch.empty() && client_->publish(batch.front().topic, batch.front().payload, 1, batch.front().status))
        batch.pop_front();
    std::lock_guard lock(mutex_);
    if (batch.empty()) {
        if (queue_.empty()) handed_over_.notify_all();
        return;
    }
    batch.insert(batch.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.swap(batch);
}

}  // namespace telemetry
