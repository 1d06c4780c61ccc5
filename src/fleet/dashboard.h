#pragma once
// The dashboard: follows every machine's status and events on the broker and serves
//   /              a tile per machine, kept live by /live (server-sent events)
//   /machine/NAME  one machine's status and recent events
//   /metrics       the fleet for Prometheus
// It only reads: it serves GET alone, and publishes nothing.
#include <QHostAddress>
#include <QHttpServer>
#include <QObject>
#include <atomic>
#include <memory>
#include <vector>

#include "fleet/fleet.h"
#include "mqtt/client.h"

class QTcpSocket;

namespace fleet {

class Dashboard : public QObject {
    Q_OBJECT
public:
    explicit Dashboard(const mqtt::Broker& broker);
    ~Dashboard() override;

    // The port it listens on, or 0 when it cannot.
    quint16 listen(const QHostAddress& address, quint16 port);

    const Fleet& fleet() const { return fleet_; }

private:
    struct Stream;
    void take(const std::string& topic, const std::string& payload);
    void broker_link(mqtt::Link link, const QString& detail);
    void send(const QString& id, const QString& html);
    void send_to(Stream& s, const QByteArray& chunk);
    void open_stream(QHttpServerResponder&& responder);

    Fleet fleet_;
    QHttpServer http_;
    std::vector<std::unique_ptr<Stream>> streams_;
    QString link_ = QStringLiteral("connecting to the broker");
    bool link_bad_ = false;
    std::atomic<int> pending_{0};  // messages handed from the broker's thread, not yet taken
    std::unique_ptr<mqtt::Client> client_;
};

}  // namespace fleet
