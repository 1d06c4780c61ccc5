#include "fleet/fleet.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>

namespace fleet {

namespace {

bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// A text field cut to what a tile or a line can show.
QString text_of(const QJsonObject& o, const char* key, qsizetype limit) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString().left(limit) : QString();
}

}  // namespace

std::optional<std::pair<std::string, std::string>> split_topic(const std::string& topic) {
    constexpr std::string_view prefix = "polisher/";
    if (topic.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::size_t slash = topic.find('/', prefix.size());
    if (slash == std::string::npos) return std::nullopt;
    std::string name = topic.substr(prefix.size(), slash - prefix.size());
    std::string kind = topic.substr(slash + 1);
    if (name.empty() || name.size() > name_limit || !std::all_of(name.begin(), name.end(), name_char)) return std::nullopt;
    if (kind != "status" && kind != "event") return std::nullopt;
    return std::pair{std::move(name), std::move(kind)};
}

std::optional<std::string> Fleet::take(const std::string& topic, const std::string& payload, Clock::time_point now) {
    const auto where = split_topic(topic);
    if (!where || payload.size() > message_limit) {
        ++dropped_;
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(payload.data(), static_cast<qsizetype>(payload.size())), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        ++dropped_;
        return std::nullopt;
    }
    auto changed = where->second == "status" ? status(where->first, doc.object(), now) : event(where->first, doc.object(), now);
    if (!changed) ++dropped_;
    return changed;
}

Machine* Fleet::find_or_add(const std::string& name, Clock::time_point now) {
    auto it = machines_.find(name);
    if (it != machines_.end()) return &it->second;
    if (machines_.size() >= machine_limit) return nullptr;
    Machine& m = machines_[name];
    m.name = name;
    m.since = now;
    return &m;
}

std::optional<std::string> Fleet::status(const std::string& name, const QJsonObject& o, Clock::time_point now) {
    const QJsonValue online = o.value(QLatin1String("online"));
    if (!online.isBool()) return std::nullopt;
    Machine* m = find_or_add(name, now);
    if (!m) return std::nullopt;
    if (m->online != online.toBool() || m->status.isEmpty()) m->since = now;
    m->online = online.toBool();
    // The last will says only that the machine is gone: what it did last stays on its tile.
    if (m->online || m->status.isEmpty()) {
        m->status = o;
    } else {
        m->status.insert(QLatin1String("online"), false);
    }
    return name;
}

std::optional<std::string> Fleet::event(const std::string& name, const QJsonObject& o, Clock::time_point now) {
    const QString text = text_of(o, "text", 500);
    if (text.isEmpty()) return std::nullopt;
    Machine* m = find_or_add(name, now);
    if (!m) return std::nullopt;
    m->events.push_front({now, text_of(o, "at", 40), text_of(o, "kind", 40), text});
    if (m->events.size() > recent_events) m->events.pop_back();
    return name;
}

}  // namespace fleet
