#include "fleet/dashboard.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <unistd.h>

#include "fleet/metrics.h"
#include "fleet/pages.h"

namespace fleet {

namespace {

constexpr std::size_t stream_limit = 64;             // browsers following /live at once
constexpr qint64 stream_backlog = 4 * 1024 * 1024;   // unsent bytes after which a slow browser is let go
constexpr int pending_limit = 10000;                 // messages waiting for the dashboard's thread

// Nothing but the server's own files, whatever a page holds.
const QByteArray policy = "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'";

QHttpServerResponse reply(const QByteArray& type, const QByteArray& body,
                          QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok) {
    QHttpServerResponse r(type, body, status);
    r.addHeader("Content-Security-Policy", policy);
    r.addHeader("X-Content-Type-Options", "nosniff");
    r.addHeader("Cache-Control", "no-store");
    return r;
}

QByteArray event_chunk(const QString& id, const QString& html) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("html"), html);
    return "data: " + QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n\n";
}

std::string client_id() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return "polisher-fleet-" + std::string(host) + "-" + std::to_string(::getpid());
}

}  // namespace

struct Dashboard::Stream {
    QHttpServerResponder responder;
    QPointer<QTcpSocket> socket;
};

Dashboard::Dashboard(const mqtt::Broker& broker) {
    using Method = QHttpServerRequest::Method;
    http_.route(QStringLiteral("/"), Method::Get, [this] { return reply("text/html; charset=utf-8", overview_page(fleet_, broker_line(link_, link_bad_))); });
    http_.route(QStringLiteral("/machine/<arg>"), Method::Get, [this](const QString& name) {
        const auto it = fleet_.machines().find(name.toStdString());
        if (it == fleet_.machines().end())
            return reply("text/plain; charset=utf-8", "no such machine\n", QHttpServerResponder::StatusCode::NotFound);
        return reply("text/html; charset=utf-8", machine_page(it->second));
    });
    http_.route(QStringLiteral("/metrics"), Method::Get,
                [this] { return reply("text/plain; version=0.0.4; charset=utf-8", metrics(fleet_)); });
    http_.route(QStringLiteral("/fleet.js"), Method::Get, [] { return reply("text/javascript; charset=utf-8", page_script); });
    http_.route(QStringLiteral("/fleet.css"), Method::Get, [] { return reply("text/css; charset=utf-8", page_style); });
    http_.route(QStringLiteral("/live"), Method::Get,
                [this](const QHttpServerRequest&, QHttpServerResponder&& responder) { open_stream(std::move(responder)); });

    // A comment now and then, so that a browser gone without a word is noticed.
    auto* beat = new QTimer(this);
    connect(beat, &QTimer::timeout, this, [this] {
        for (auto& s : streams_) send_to(*s, ": beat\n\n");
        std::erase_if(streams_, [](const auto& s) { return !s->socket; });
    });
    beat->start(15000);

    mqtt::Client::Handlers handlers;
    handlers.message = [this](const std::string& topic, const std::string& payload) {
        if (pending_.fetch_add(1) >= pending_limit) {
            --pending_;
            return;
        }
        QMetaObject::invokeMethod(this, [this, topic, payload] {
            --pending_;
            take(topic, payload);
        }, Qt::QueuedConnection);
    };
    handlers.link = [this](mqtt::Link link, const std::string& detail) {
        const QString d = QString::fromStdString(detail);
        QMetaObject::invokeMethod(this, [this, link, d] { broker_link(link, d); }, Qt::QueuedConnection);
    };
    client_ = std::make_unique<mqtt::Client>(client_id(), broker, std::nullopt,
                                             std::vector<std::string>{"polisher/+/status", "polisher/+/event"}, handlers);
}

Dashboard::~Dashboard() { client_.reset(); }

quint16 Dashboard::listen(const QHostAddress& address, quint16 port) { return http_.listen(address, port); }

void Dashboard::take(const std::string& topic, const std::string& payload) {
    const auto changed = fleet_.take(topic, payload, Clock::now());
    if (!changed) return;
    const Machine& m = fleet_.machines().at(*changed);
    send(tile_id(m), tile(m));
}

void Dashboard::broker_link(mqtt::Link link, const QString& detail) {
    link_ = QString::fromStdString(mqtt::Client::describe(link, detail.toStdString()));
    link_bad_ = link != mqtt::Link::Connected;
    send(QStringLiteral("broker"), broker_line(link_, link_bad_));
}

void Dashboard::open_stream(QHttpServerResponder&& responder) {
    std::erase_if(streams_, [](const auto& s) { return !s->socket; });
    if (streams_.size() >= stream_limit) {
        responder.write(QHttpServerResponder::StatusCode::ServiceUnavailable);
        return;
    }
    QTcpSocket* socket = responder.socket();
    auto s = std::make_unique<Stream>(Stream{std::move(responder), socket});
    s->responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    s->responder.writeHeaders({{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-store"},
                               {"Content-Security-Policy", policy}, {"X-Content-Type-Options", "nosniff"}});
    s->responder.writeBody("\r\n");
    // The whole fleet first, so that the page is right from whenever it connects.
    QByteArray all = "retry: 2000\n\n" + event_chunk(QStringLiteral("broker"), broker_line(link_, link_bad_));
    for (const auto& [name, m] : fleet_.machines()) all += event_chunk(tile_id(m), tile(m));
    send_to(*s, all);
    streams_.push_back(std::move(s));
}

void Dashboard::send_to(Stream& s, const QByteArray& chunk) {
    if (!s.socket) return;
    if (s.socket->state() != QAbstractSocket::ConnectedState || s.socket->bytesToWrite() > stream_backlog) {
        s.socket->disconnectFromHost();
        s.socket = nullptr;
        return;
    }
    s.responder.writeBody(chunk);
}

void Dashboard::send(const QString& id, const QString& html) {
    const QByteArray chunk = event_chunk(id, html);
    for (auto& s : streams_) send_to(*s, chunk);
    std::erase_if(streams_, [](const auto& s) { return !s->socket; });
}

}  // namespace fleet
