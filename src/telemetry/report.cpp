#include "telemetry/report.h"

#include <algorithm>
#include <cmath>

#include "hardware/axis.h"
#include "machine/events/describe.h"
#include "telemetry/json.h"

namespace telemetry {

namespace {

using namespace machine;

const char* axis_word(Axis a) { return a == Axis::Main ? "main" : "polish"; }

std::string field(const char* name, const std::string& value) { return ",\"" + std::string(name) + "\":" + value; }

}  // namespace

template <class Kind, class F>
void Report::on(EventStream& events, F f) {
    subscriptions_.push_back(events.subscribe<Kind>([this, f](const Kind& e, Duration at) {
        f(e, at);
        changed(at);
    }));
}

Report::Report(EventStream& events, Outputs outputs, Identity id, Stamp stamp, Send send, Duration now,
               std::optional<Counters> counters)
    : id_(std::move(id)), stamp_(std::move(stamp)), send_(std::move(send)), outputs_(outputs), counters_(counters) {
    on<RunStarted>(events, [this](const RunStarted& e, Duration at) {
        runs_[hardware::chip_of(e.axis)].start(e, at);
        if (e.axis == Axis::Main) counted_ = e.strokes;
        if (running_++ == 0) running_since_ = at;
        event(at, "run_started", describe(e), field("axis", json::quote(axis_word(e.axis))));
    });
    on<StrokeCounted>(events, [this](const StrokeCounted& e, Duration at) {
        runs_[hardware::chip_of(e.axis)].count(e, at);
        if (counters_ && e.count > counted_) {
            counters_->strokes_today += e.count - counted_;
            counters_->strokes_total += e.count - counted_;
        }
        counted_ = e.count;
    });
    on<StrokesPlanned>(events, [this](const StrokesPlanned& e, Duration) { runs_[0].plan(e); });
    on<RunEnded>(events, [this](const RunEnded& e, Duration at) {
        runs_[hardware::chip_of(e.axis)].end(e, at);
        if (counters_ && is_trip(e.reason)) ++counters_->trips_total;
        if (running_ > 0 && --running_ == 0 && counters_)
            counters_->run_seconds_total += std::chrono::duration<double>(at - running_since_).count();
        event(at, "run_ended", describe(e, at), field("axis", json::quote(axis_word(e.axis))));
    });
    on<HomingPhaseChanged>(events, [this](const HomingPhaseChanged& e, Duration at) {
        homing_[hardware::chip_of(e.axis)] = e.phase;
        if (std::string text = describe(e); !text.empty())
            event(at, "homing", text, field("axis", json::quote(axis_word(e.axis))));
    });
    on<HomingTripped>(events, [this](const HomingTripped& e, Duration at) {
        event(at, "homing", describe(e), field("axis", json::quote(axis_word(e.axis))));
    });
    on<OutputSwitched>(events, [this](const OutputSwitched& e, Duration at) {
        (e.output == Output::Abrasive_Valve ? outputs_.valve_open : outputs_.rotary_on) = e.on;
        if (std::string text = describe(e); !text.empty()) event(at, "output", text);
    });
    on<ChipHealthChanged>(events, [this](const ChipHealthChanged& e, Duration at) {
        health_[e.chip & 1] = e.health;
        if (std::string text = describe(e); !text.empty()) event(at, "alarm_cleared", text);
    });
    on<SerialFaultChanged>(events, [this](const SerialFaultChanged& e, Duration at) {
        if (std::string text = describe(e); !text.empty()) event(at, "alarm_cleared", text);
    });
    on<AlarmRaised>(events, [this](const AlarmRaised& e, Duration) {
        if (e.alarm.severity == Severity::Information) return;
        alarms_.push_back(e.alarm);
        event(e.alarm.at, "alarm", describe(e), field("severity", json::quote(severity_word(e.alarm.severity))));
    });
    on<AlarmAcknowledged>(events, [this](const AlarmAcknowledged& e, Duration at) {
        std::erase_if(alarms_, [&](const Message& m) { return m.text == e.alarm.text && m.at == e.alarm.at; });
        event(at, "acknowledged", describe(e));
    });
    on<ExitBegun>(events, [this](const ExitBegun& e, Duration at) { event(at, "exit", describe(e)); });
    on<SettingsInForce>(events, [this](const SettingsInForce& e, Duration) { recipe_ = e.recipe; });
    on<RecipeFiled>(events, [this](const RecipeFiled& e, Duration at) {
        if (!e.done()) return;  // one that could not be is told as the warning it raises
        event(at, e.act == RecipeAct::Opened ? "recipe_opened" : "recipe_saved", describe(e));
    });
    event(now, "started", program_started(id_.card, id_.version));
    changed(now);
}

std::string Report::will(const Identity& id) {
    return "{\"online\":false,\"machine\":" + json::quote(id.machine) + "}";
}

void Report::event(Duration at, const char* kind, const std::string& text, std::string extra) {
    std::string m = "{\"machine\":" + json::quote(id_.machine) + field("seq", std::to_string(++seq_)) +
                    field("at", json::quote(stamp_(at))) + field("kind", json::quote(kind)) +
                    field("text", json::quote(text)) + extra + "}";
    send_({event_topic(id_.machine), std::move(m), false});
}

// Sent only when it says something new.
void Report::changed(Duration now) {
    last_ = now;
    std::string s = status(true, now);
    if (s == sent_) return;
    sent_ = s;
    send_({status_topic(id_.machine), std::move(s), true});
}

std::string Report::status(bool online, Duration now) const {
    const RunRecord* running = nullptr;
    for (const RunRecord& r : runs_)
        if (r.running() && !running) running = &r;
    const bool alarm = std::any_of(alarms_.begin(), alarms_.end(), [](const Message& m) { return m.severity == Severity::Alarm; });
    const bool homing = std::any_of(homing_.begin(), homing_.end(), [](HomingPhase p) { return p != HomingPhase::Idle; });
    const char* state = !online ? "idle" : alarm ? "alarm" : running ? "running" : homing ? "homing" : "idle";

    std::string s = "{\"online\":" + std::string(json::boolean(online)) + field("machine", json::quote(id_.machine)) +
                    field("version", json::quote(id_.version)) + field("card", json::quote(id_.card)) +
                    field("state", json::quote(state)) + field("recipe", recipe_.empty() ? std::string("null") : json::quote(recipe_));
    if (running) {
        const Axis axis = running == &runs_[0] ? Axis::Main : Axis::Polish;
        std::string run = "{\"axis\":" + json::quote(axis_word(axis));
        if (const auto p = running->progress(now); p && axis == Axis::Main) {
            run += field("strokes", std::to_string(p->done)) + field("planned", std::to_string(p->total)) +
                   field("progress", json::number(std::clamp(p->fraction(), 0.0, 1.0))) +
                   field("seconds_left", p->left ? std::to_string(std::chrono::duration_cast<std::chrono::seconds>(*p->left).count())
                                                  : std::string("null"));
        }
        s += field("run", run + field("text", json::quote(running->words(now))) + "}");
    } else {
        s += field("run", "null");
    }
    s += field("last_run", runs_[0].ended() ? json::quote(runs_[0].words(now)) : std::string("null"));
    s += field("outputs", "{\"abrasive_valve\":" + std::string(json::boolean(outputs_.valve_open)) +
                              ",\"rotary_drive\":" + json::boolean(outputs_.rotary_on) + "}");
    std::string chips = "[";
    for (Byte chip = 0; chip < 2; ++chip) {
        const std::vector<std::string> wrong = health_words(chip, health_[chip]);
        std::string words;
        for (const std::string& w : wrong) words += (words.empty() ? "" : "; ") + w;
        chips += std::string(chip ? "," : "") + "{\"chip\":" + std::to_string(chip) +
                 ",\"health\":" + json::quote(words.empty() ? "responding" : words) + "}";
    }
    s += field("chips", chips + "]");
    // The most severe first, the newest first within a severity, as the alarm line shows them.
    std::vector<const Message*> order;
    for (const Message& m : alarms_) order.push_back(&m);
    std::stable_sort(order.begin(), order.end(), [](const Message* a, const Message* b) {
        return a->severity != b->severity ? a->severity > b->severity : a->at > b->at;
    });
    std::string alarms = "[";
    for (const Message* m : order)
        alarms += std::string(alarms.size() > 1 ? "," : "") + "{\"severity\":" + json::quote(severity_word(m->severity)) +
                  ",\"text\":" + json::quote(m->text) + "}";
    s += field("alarms", alarms + "]");
    if (counters_) {
        double run_seconds = counters_->run_seconds_total;
        if (running_ > 0) run_seconds += std::chrono::duration<double>(now - running_since_).count();
        s += field("counters", "{\"strokes_today\":" + std::to_string(counters_->strokes_today) +
                                   ",\"strokes_total\":" + std::to_string(counters_->strokes_total) +
                                   ",\"run_seconds_total\":" + json::number(std::floor(run_seconds)) +
                                   ",\"trips_total\":" + std::to_string(counters_->trips_total) + "}");
    }
    return s + "}";
}

}  // namespace telemetry
