#include "history/recorder.h"

#include <cstdio>

#include "machine/events/describe.h"
#include "machine/state/job_settings.h"
#include "machine/events/recipe_events.h"

#include "history/words.h"

namespace history {

namespace {

using machine::Axis;
using platform::Duration;

std::size_t index(Axis a) { return a == Axis::Main ? 0 : 1; }

// "Acceleration_Main=300 Velocity_Main=1000000 ... Dither_Main_Flag=false": the job's
// settings under the state's names, as a recipe holds them.
std::string settings_text(const machine::JobSettings& s) {
    std::string text;
    for (std::size_t i = 0; i < machine::job_setting_names.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += std::string(machine::job_setting_names[i]) + "=";
        text += machine::is_flag_setting(i) ? (s.values[i] != 0 ? "true" : "false") : std::to_string(s.values[i]);
    }
    return text;
}

// FNV-1a, 64 bits, in hex: runs with the same settings have the same hash.
std::string settings_hash(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

}  // namespace

Recorder::Recorder(machine::EventStream& events, Writer& writer, Session session, Duration now, Tell tell)
    : writer_(writer), epoch_(session.epoch), tell_(std::move(tell)) {
    last_sight_ = ms(now);
    writer_.push(SessionBegun{last_sight_, std::move(session.version), std::move(session.card)});
    // Published after every handler that changed them, so a run started later has them.
    subscriptions_.push_back(
        events.subscribe<machine::SettingsInForce>([this](const machine::SettingsInForce& e, Duration) {
            recipe_ = e.recipe;
            settings_ = settings_text(e.settings);
        }));
    subscriptions_.push_back(events.subscribe<machine::RunStarted>([this](const machine::RunStarted& e, Duration at) {
        Run& r = runs_[index(e.axis)];
        r = {true, next_key_++, e.strokes};
        const Ms t = ms(at);
        writer_.push(RunBegun{r.key, std::string(axis_code(e.axis)), t, e.strokes, e.planned, recipe_, settings_,
                              settings_hash(settings_)});
        motor(e.axis, t);
    }));
    subscriptions_.push_back(events.subscribe<machine::StrokeCounted>([this](const machine::StrokeCounted& e, Duration) {
        Run& r = runs_[index(e.axis)];
        if (!r.on) return;
        writer_.push(Counted{"strokes", e.count - r.strokes});
        r.strokes = e.count;
        writer_.push(RunProgress{r.key, r.strokes});
    }));
    subscriptions_.push_back(events.subscribe<machine::RunEnded>([this](const machine::RunEnded& e, Duration at) {
        Run& r = runs_[index(e.axis)];
        if (!r.on) return;
        const Ms t = ms(at);
        if (e.strokes != r.strokes) writer_.push(Counted{"strokes", e.strokes - r.strokes});
        r.on = false;
        r.strokes = e.strokes;
        writer_.push(
            RunFinished{r.key, t, e.strokes, e.peak_error, std::string(reason_code(e.reason)), machine::end_reason(e)});
        motor(e.axis, t);
    }));
    subscriptions_.push_back(
        events.subscribe<machine::HomingPhaseChanged>([this](const machine::HomingPhaseChanged& e, Duration at) {
            homing_[index(e.axis)] = e.phase != machine::HomingPhase::Idle;
            motor(e.axis, ms(at));
        }));
    subscriptions_.push_back(events.subscribe<machine::OutputSwitched>([this](const machine::OutputSwitched& e, Duration at) {
        set(meters_[e.output == machine::Output::Abrasive_Valve ? 2 : 3], e.on, ms(at));
    }));
    // The alarm line's warnings and alarms, with its own severity and words.
    subscriptions_.push_back(events.subscribe<machine::AlarmRaised>([this](const machine::AlarmRaised& e, Duration) {
        writer_.push(AlarmRaised{ms(e.alarm.at), std::string(machine::severity_word(e.alarm.severity)), e.alarm.text});
    }));
    subscriptions_.push_back(
        events.subscribe<machine::AlarmAcknowledged>([this](const machine::AlarmAcknowledged& e, Duration at) {
            writer_.push(AlarmAcknowledged{ms(e.alarm.at), e.alarm.text, ms(at)});
        }));
    subscriptions_.push_back(events.subscribe<machine::ExitBegun>(
        [this](const machine::ExitBegun& e, Duration) { exit_how_ = e.how; }));
}

Ms Recorder::ms(Duration at) const { return epoch_ + std::chrono::duration_cast<std::chrono::milliseconds>(at).count(); }

void Recorder::set(Meter& m, bool on, Ms at) {
    if (m.on == on) return;
    if (m.on) writer_.push(Counted{m.counter, at - m.since});
    m.on = on;
    m.since = at;
}

void Recorder::motor(Axis axis, Ms at) {
    const std::size_t i = index(axis);
    set(meters_[i], runs_[i].on || homing_[i], at);
}

// What is on is counted up to `at`, so a kill loses no more than the last sight.
void Recorder::bring_up_to_date(Ms at) {
    for (Meter& m : meters_)
        if (m.on && at > m.since) {
            writer_.push(Counted{m.counter, at - m.since});
            m.since = at;
        }
    for (const Run& r : runs_)
        if (r.on) writer_.push(RunProgress{r.key, r.strokes});
    writer_.push(Seen{at});
}

void Recorder::seen(Duration at) {
    if (auto news = writer_.news()) tell_(*news);
    const Ms t = ms(at);
    if (finished_ || t - last_sight_ < sight_period) return;
    last_sight_ = t;
    bring_up_to_date(t);
}

void Recorder::service_done(const std::string& name, Duration at) {
    const Ms t = ms(at);
    bring_up_to_date(t);
    writer_.push(ServiceDone{name, t});
}

void Recorder::finish(Duration at, const std::string& how) {
    if (finished_) return;
    finished_ = true;
    subscriptions_.clear();
    const Ms t = ms(at);
    for (Run& r : runs_)
        if (r.on) {
            writer_.push(RunFinished{r.key, t, r.strokes, 0, std::string(reason::interrupted), {}});
            r.on = false;
        }
    for (Meter& m : meters_) set(m, false, t);
    writer_.push(SessionFinished{t, exit_how_.empty() ? how : exit_how_});
}

}  // namespace history
