#pragma once
// A connection to the broker on a thread of its own: it connects, keeps the connection
// alive and comes back with a growing pause (1 s doubling up to 30 s) whenever the broker
// is unreachable, refuses the login or the TLS handshake fails. Nothing here ever waits
// for the network on the caller's thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mqtt/settings.h"

struct mosquitto;
struct mosquitto_message;

namespace mqtt {

enum class Link { Connected, Unreachable, Login_Refused, Tls_Failed };

// What the broker publishes for a client that vanishes without saying goodbye.
struct Will {
    std::string topic;
    std::string payload;
};

class Client {
public:
    // Both are called on the client's thread.
    struct Handlers {
        // The link's state when it changes, with the reason ("Connection refused").
        std::function<void(Link, const std::string& detail)> link;
        std::function<void(const std::string& topic, const std::string& payload)> message;
        // Every turn of the connection's loop (at least every 10 ms) while connected.
        std::function<void()> idle;
    };
    // Starts connecting at once. Every pattern in `subscriptions` is subscribed at every connection.
    // At most `queue_limit` messages wait in the connection at once (handed over, not yet gone out).
    Client(const std::string& id, const Broker& broker, std::optional<Will> will, std::vector<std::string> subscriptions,
           Handlers handlers, int queue_limit = 1000);
    // Says goodbye to the broker, so that it does not send the last will.
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Hands a message to the connection without waiting; false when it is not connected or its
    // queue is full (the message is not kept).
    bool publish(const std::string& topic, const std::string& payload, int qos, bool retain);
    // Waits at most `limit` until every message handed over has gone out (at QoS 1: been acknowledged).
    void flush(std::chrono::milliseconds limit);
    // Waits at most `limit` for the connection, or for the first attempt to fail; whether it is up.
    bool wait_connected(std::chrono::milliseconds limit);
    bool connected() const { return connected_; }

    // The link's state in words ("broker unreachable, retrying (Connection refused)").
    static std::string describe(Link link, const std::string& detail);

private:
    void run();
    void report(Link link, const std::string& detail);
    void settled();
    void quick_acks();
    std::string reason(int rc) const;
    void pause(std::chrono::seconds& backoff);
    static void on_connect(mosquitto*, void* self, int rc);
    static void on_message(mosquitto*, void* self, const mosquitto_message* m);
    static void on_publish(mosquitto*, void* self, int mid);
    static void on_log(mosquitto*, void* self, int level, const char* text);

    Broker broker_;
    std::vector<std::string> subscriptions_;
    Handlers handlers_;
    mosquitto* mosq_ = nullptr;
    std::atomic<bool> connected_{false};
    std::atomic<int> unacknowledged_{0};
    const int queue_limit_;
    std::optional<Link> reported_;
    std::atomic<bool> told_{false};  // an attempt's outcome has been reported
    std::string last_error_;  // the library's last error line (the TLS layer's reason)
    std::mutex mutex_;
    std::condition_variable wake_;
    std::mutex ack_mutex_;
    std::condition_variable acknowledged_;
    std::condition_variable told_cv_;  // with ack_mutex_: the first attempt's outcome is known
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace mqtt
