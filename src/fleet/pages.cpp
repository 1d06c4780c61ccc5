#include "fleet/pages.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

#include "fleet/status_view.h"

namespace fleet {

namespace {

QString when(Clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const QDateTime d = QDateTime::fromMSecsSinceEpoch(ms);
    return d.date() == QDate::currentDate() ? d.toString(QStringLiteral("HH:mm:ss")) : d.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString line(const QString& css, const QString& text) {
    return text.isEmpty() ? QString() : QStringLiteral("<div class=\"%1\">%2</div>").arg(css, escape(text));
}

QByteArray page(const QString& title, const QString& body, bool refresh) {
    QString html = QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                                  "<meta name=\"viewport\" content=\"width=device-width\">");
    if (refresh) html += QStringLiteral("<meta http-equiv=\"refresh\" content=\"5\">");
    html += QStringLiteral("<title>%1</title><link rel=\"stylesheet\" href=\"/fleet.css\"></head><body>").arg(escape(title));
    html += body + QStringLiteral("</body></html>\n");
    return html.toUtf8();
}

}  // namespace

QString escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case '\n':
        case '\r': out += QLatin1Char(' '); break;
        default: out += c;
        }
    }
    return out;
}

QString tile_id(const Machine& m) { return QStringLiteral("m-") + QString::fromStdString(m.name); }

QString tile(const Machine& m) {
    const StatusView s = view(m.status);
    const QString state = m.online ? s.state : QStringLiteral("offline");
    const QString name = escape(QString::fromStdString(m.name));
    QString html = QStringLiteral("<a class=\"tile %1\" id=\"%2\" href=\"/machine/%3\">")
                       .arg(escape(state), escape(tile_id(m)), name);
    html += QStringLiteral("<div class=\"name\">%1</div>").arg(name);
    html += line(QStringLiteral("since"), (m.online ? QStringLiteral("online since ") : QStringLiteral("offline since ")) + when(m.since));
    html += line(QStringLiteral("state"), state);
    if (s.progress) {
        html += QStringLiteral("<progress max=\"1000\" value=\"%1\"></progress>").arg(qRound(*s.progress * 1000.0));
    }
    html += line(QStringLiteral("run"), s.run);
    html += line(QStringLiteral("alarm"), s.alarm);
    html += line(QStringLiteral("recipe"), s.recipe.isEmpty() ? QString() : QStringLiteral("recipe ") + s.recipe);
    if (s.strokes_today) html += line(QStringLiteral("today"), QStringLiteral("%1 strokes today").arg(*s.strokes_today));
    html += QStringLiteral("</a>");
    return html;
}

QString broker_line(const QString& link, bool bad) {
    return QStringLiteral("<p id=\"broker\" class=\"%1\">%2</p>").arg(bad ? QStringLiteral("note lost") : QStringLiteral("note"), escape(link));
}

QByteArray overview_page(const Fleet& f, const QString& broker) {
    QString body = QStringLiteral("<h1>Shop</h1>") + broker + QStringLiteral("<div id=\"tiles\">");
    for (const auto& [name, m] : f.machines()) body += tile(m);
    body += QStringLiteral("</div><p class=\"note\" id=\"link\">live</p><script src=\"/fleet.js\"></script>");
    return page(QStringLiteral("Shop"), body, false);
}

QByteArray machine_page(const Machine& m) {
    const QString name = escape(QString::fromStdString(m.name));
    QString body = QStringLiteral("<p><a href=\"/\">Shop</a></p><h1>%1</h1><div class=\"tiles\">").arg(name) + tile(m) +
                   QStringLiteral("</div>");
    const StatusView s = view(m.status);
    body += QStringLiteral("<table>");
    for (const auto& [key, value] : s.details)
        body += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>").arg(escape(key), escape(value));
    body += QStringLiteral("</table><h2>Recent events</h2><table class=\"events\">");
    for (const Event& e : m.events) {
        body += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(escape(e.at.isEmpty() ? when(e.received) : e.at), escape(e.kind), escape(e.text));
    }
    body += QStringLiteral("</table>");
    return page(QString::fromStdString(m.name), body, true);
}

// Replaces or adds the tile each message from /live carries.
const char* const page_script = R"(
"use strict";
const tiles = document.getElementById("tiles");
const link = document.getElementById("link");
const source = new EventSource("/live");
source.onopen = () => { link.textContent = "live"; link.className = "note"; };
source.onerror = () => { link.textContent = "connection to the dashboard lost, retrying"; link.className = "note lost"; };
source.onmessage = (e) => {
  const m = JSON.parse(e.data);
  const t = document.createElement("template");
  t.innerHTML = m.html;
  const fresh = t.content.firstElementChild;
  const old = document.getElementById(m.id);
  if (old) old.replaceWith(fresh); else tiles.append(fresh);
};
)";

const char* const page_style = R"(
body { font-family: sans-serif; margin: 1em; background: #f4f4f4; }
#tiles, .tiles { display: flex; flex-wrap: wrap; gap: 0.6em; }
.tile { display: block; width: 15em; padding: 0.6em; border-radius: 6px; color: #000; text-decoration: none;
        background: #ddd; border-left: 0.6em solid #888; overflow-wrap: anywhere; overflow: hidden; }
.tile .name { font-weight: bold; font-size: 1.2em; }
.tile .since, .tile .today, .tile .recipe { font-size: 0.85em; }
.tile .alarm { color: #a00; font-weight: bold; }
.tile.running { background: #d8f5d8; border-color: #2a2; }
.tile.homing { background: #dbe8fb; border-color: #36c; }
.tile.alarm { background: #fbdada; border-color: #c22; }
.tile.offline { background: #bbb; border-color: #444; color: #333; }
.tile progress { width: 100%; }
.note { color: #666; } .lost { color: #a00; }
table { border-collapse: collapse; margin-top: 1em; } td, th { text-align: left; padding: 0.2em 0.8em 0.2em 0; }
)";

}  // namespace fleet
