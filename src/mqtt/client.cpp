#include "mqtt/client.h"

#include <mosquitto.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace mqtt {

namespace {

// One library set-up for the process, kept until it ends.
void init_library() {
    static const int once = mosquitto_lib_init();
    (void)once;
}

constexpr std::chrono::seconds first_pause{1};
constexpr std::chrono::seconds longest_pause{30};

}  // namespace

std::string Client::describe(Link link, const std::string& detail) {
    const std::string why = detail.empty() ? "" : " (" + detail + ")";
    switch (link) {
    case Link::Connected: return "connected to the broker";
    case Link::Unreachable: return "broker unreachable, retrying" + why;
    case Link::Login_Refused: return "the broker refused the login" + why + ", retrying";
    case Link::Tls_Failed: return "TLS with the broker failed" + why + ", retrying";
    }
    return "";
}

Client::Client(const std::string& id, const Broker& broker, std::optional<Will> will, std::vector<std::string> subscriptions,
               Handlers handlers, int queue_limit)
    : broker_(broker), subscriptions_(std::move(subscriptions)), handlers_(std::move(handlers)), queue_limit_(queue_limit) {
    init_library();
    mosq_ = mosquitto_new(id.c_str(), true, this);
    if (!mosq_) throw std::runtime_error("cannot make an MQTT client: " + std::string(std::strerror(errno)));
    mosquitto_threaded_set(mosq_, true);
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // Small packets go out at once rather than wait for the previous one's TCP acknowledgement.
    mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(mosq_, on_connect);
    mosquitto_message_callback_set(mosq_, on_message);
    mosquitto_publish_callback_set(mosq_, on_publish);
    mosquitto_log_callback_set(mosq_, on_log);
    if (!broker_.user.empty())
        mosquitto_username_pw_set(mosq_, broker_.user.c_str(), broker_.password.empty() ? nullptr : broker_.password.c_str());
    if (!broker_.ca_file.empty()) mosquitto_tls_set(mosq_, broker_.ca_file.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (will)
        mosquitto_will_set(mosq_, will->topic.c_str(), static_cast<int>(will->payload.size()), will->payload.data(), 1, true);
    thread_ = std::thread([this] { run(); });
}

Client::~Client() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // The goodbye, from here: it also wakes the connection's thread from its wait for the network.
    if (connected_) mosquitto_disconnect(mosq_);
    thread_.join();
    mosquitto_destroy(mosq_);
}

bool Client::publish(const std::string& topic, const std::string& payload, int qos, bool retain) {
    if (!connected_) return false;
    if (unacknowledged_.fetch_add(1) >= queue_limit_) {
        --unacknowledged_;
        return false;
    }
    const int rc = mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), qos, retain);
    if (rc != MOSQ_ERR_SUCCESS) --unacknowledged_;
    return rc == MOSQ_ERR_SUCCESS;
}

void Client::flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(ack_mutex_);
    acknowledged_.wait_for(lock, limit, [this] { return !connected_ || unacknowledged_ <= 0; });
}

// Wakes a flush waiting for the last acknowledgement or for a lost connection.
void Client::settled() {
    { std::lock_guard lock(ack_mutex_); }
    acknowledged_.notify_all();
}

bool Client::wait_connected(std::chrono::milliseconds limit) {
    std::unique_lock lock(ack_mutex_);
    told_cv_.wait_for(lock, limit, [this] { return connected_ || told_; });
    return connected_;
}

// A broker that keeps Nagle's algorithm holds its next acknowledgement until TCP has acknowledged
// the previous one, which Linux delays by up to 40 ms: the last messages of a burst would wait that
// long. The kernel drops quick acknowledgements after a while, so this is renewed every turn.
void Client::quick_acks() {
    const int fd = mosquitto_socket(mosq_);
    const int on = 1;
    if (fd >= 0) setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

void Client::report(Link link, const std::string& detail) {
    {
        std::lock_guard lock(ack_mutex_);
        told_ = true;
    }
    told_cv_.notify_all();
    if (reported_ == link) return;
    reported_ = link;
    if (handlers_.link) handlers_.link(link, detail);
}

// Waits out the pause before the next attempt (at once when asked to stop), then lengthens it.
void Client::pause(std::chrono::seconds& backoff) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, backoff, [this] { return stop_; });
    backoff = std::min(backoff * 2, longest_pause);
}

// Why the library gave up: the TLS layer's own words when it said any.
std::string Client::reason(int rc) const {
    if (rc == MOSQ_ERR_TLS && !last_error_.empty()) return last_error_;
    if (rc == MOSQ_ERR_UNKNOWN || rc == MOSQ_ERR_KEEPALIVE) return "no answer";
    return rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc);
}

void Client::run() {
    auto backoff = first_pause;
    bool first = true;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
        }
        last_error_.clear();
        const int rc = first ? mosquitto_connect_async(mosq_, broker_.host.c_str(), broker_.port, broker_.keepalive)
                             : mosquitto_reconnect_async(mosq_);
        first = false;
        if (rc != MOSQ_ERR_SUCCESS) {
            report(rc == MOSQ_ERR_TLS ? Link::Tls_Failed : Link::Unreachable, reason(rc));
            pause(backoff);
            continue;
        }
        int loop = MOSQ_ERR_SUCCESS;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stop_) {
                    // Lets the goodbye go out, so that the broker keeps the last will for a program that vanishes.
                    for (int i = 0; i < 5 && mosquitto_loop(mosq_, 10, 1) == MOSQ_ERR_SUCCESS; ++i) {
                    }
                    break;
                }
            }
            quick_acks();
            loop = mosquitto_loop(mosq_, 10, 1);
            if (loop != MOSQ_ERR_SUCCESS) break;
            if (connected_) {
                backoff = first_pause;
                if (handlers_.idle) handlers_.idle();
            }
        }
        const bool was_connected = connected_.exchange(false);
        unacknowledged_ = 0;
        settled();
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
        }
        if (loop == MOSQ_ERR_TLS || (!was_connected && !broker_.ca_file.empty() && !last_error_.empty() &&
                                     last_error_.find("OpenSSL") != std::string::npos))
            report(Link::Tls_Failed, reason(loop));
        else if (reported_ != Link::Login_Refused || was_connected)
            report(Link::Unreachable, reason(loop));
        pause(backoff);
    }
}

void Client::on_connect(mosquitto* mosq, void* self, int rc) {
    auto* c = static_cast<Client*>(self);
    if (rc != 0) {
        c->report(Link::Login_Refused, mosquitto_connack_string(rc));
        return;
    }
    for (const std::string& pattern : c->subscriptions_) mosquitto_subscribe(mosq, nullptr, pattern.c_str(), 1);
    c->connected_ = true;
    c->report(Link::Connected, "");
}

void Client::on_message(mosquitto*, void* self, const mosquitto_message* m) {
    auto* c = static_cast<Client*>(self);
    if (!c->handlers_.message || !m->topic) return;
    c->handlers_.message(m->topic, std::string(static_cast<const char*>(m->payload), static_cast<std::size_t>(m->payloadlen)));
}

void Client::on_publish(mosquitto*, void* self, int) {
    auto* c = static_cast<Client*>(self);
    if (c->unacknowledged_ > 0 && --c->unacknowledged_ == 0) c->settled();
}

void Client::on_log(mosquitto*, void* self, int level, const char* text) {
    if (level == MOSQ_LOG_ERR && text) static_cast<Client*>(self)->last_error_ = text;
}

}  // namespace mqtt
