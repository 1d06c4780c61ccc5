// polisher-fleet: the shop's dashboard of every machine that publishes to the broker.
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>
#include <string>
#include <string_view>

#include "fleet/dashboard.h"
#include "mqtt/settings.h"

namespace {

const char* const usage =
    "Usage: polisher-fleet [OPTION]...\n"
    "The shop's dashboard: every polishing machine that publishes to the MQTT broker\n"
    "on one web page, each machine's recent events, and metrics for Prometheus.\n"
    "\n"
    "  --listen ADDRESS:PORT  serve the pages there (default 127.0.0.1:8080)\n"
    "  --config FILE          the broker and the login, as in the machines' telemetry\n"
    "                         file (its [broker] table; default: localhost:1883, no login)\n"
    "  --help                 show this text and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "The manual page (man polisher-fleet) describes the pages and the metrics.\n";

struct Options {
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = 8080;
    std::string config;
};

int refuse(const std::string& why) {
    std::fprintf(stderr, "polisher-fleet: %s\nTry 'polisher-fleet --help'.\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    bool help = false, version = false, listen_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--listen" || arg == "--config") {
            const bool listen = arg == "--listen";
            if (i + 1 >= argc || !*argv[i + 1]) return refuse(std::string(arg) + " needs a value");
            if (listen ? listen_given : !o.config.empty()) return refuse(std::string(arg) + " given twice");
            const std::string value = argv[++i];
            if (!listen) {
                o.config = value;
                continue;
            }
            listen_given = true;
            const std::size_t colon = value.rfind(':');
            bool ok = colon != std::string::npos;
            const int port = ok ? QString::fromStdString(value.substr(colon + 1)).toInt(&ok) : 0;
            std::string host = ok ? value.substr(0, colon) : "";
            if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
            if (!ok || port < 1 || port > 65535 || !o.address.setAddress(QString::fromStdString(host)))
                return refuse("--listen wants ADDRESS:PORT, as 127.0.0.1:8080 or [::1]:8080, not '" + value + "'");
            o.port = static_cast<quint16>(port);
        } else {
            return refuse("unknown option '" + std::string(arg) + "'");
        }
    }
    if (help) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (version) {
        std::printf("polisher-fleet %s\n", POLISHER_VERSION);
        return 0;
    }
    mqtt::Broker broker;
    if (!o.config.empty()) {
        auto read = mqtt::read_settings(o.config);
        if (auto* e = std::get_if<mqtt::SettingsError>(&read)) {
            std::fprintf(stderr, "polisher-fleet: %s\n", e->message.c_str());
            return 2;
        }
        broker = std::get<mqtt::Settings>(read).broker;
    }
    QCoreApplication app(argc, argv);
    fleet::Dashboard dashboard(broker);
    const quint16 port = dashboard.listen(o.address, o.port);
    if (port == 0) {
        std::fprintf(stderr, "polisher-fleet: cannot listen on %s:%u\n", o.address.toString().toStdString().c_str(), o.port);
        return 1;
    }
    std::printf("polisher-fleet: serving on http://%s:%u/\n", o.address.toString().toStdString().c_str(), port);
    std::fflush(stdout);
    return app.exec();
}
