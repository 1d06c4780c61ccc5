#include "tuning/bench.h"

#include <algorithm>

#include "machine_model/model_file.h"
#include "tuning/csv.h"
#include "tuning/model.h"
#include "platform/mscomm.h"
#include "recipe/file_replace.h"

namespace tuning {

namespace {

// Replaced whole or not at all, as a recipe is; what went wrong names the file.
std::string write_export(const std::string& file, const std::string& text) {
    const std::string why = recipe::replace_file(file, text);
    return why.empty() ? why : file + ": " + why;
}

}  // namespace

controller::Filter highest() { return {255, 100, 100, 100, 2000}; }

controller::Filter lowest(const controller::Filter& own) {
    const auto low = [](hardware::Long v) { return std::min<hardware::Long>(1, std::max<hardware::Long>(v, 0)); };
    return {static_cast<hardware::Byte>(std::min<int>(1, own.interval)), low(own.kp), low(own.ki), low(own.kd),
            low(own.il)};
}

controller::Filter held(const controller::Filter& f, const controller::Filter& own) {
    const controller::Filter lo = lowest(own), hi = highest();
    return {std::clamp(f.interval, lo.interval, hi.interval), std::clamp(f.kp, lo.kp, hi.kp),
            std::clamp(f.ki, lo.ki, hi.ki), std::clamp(f.kd, lo.kd, hi.kd), std::clamp(f.il, lo.il, hi.il)};
}

Bench::Bench(machine::Machine& m, hardware::Bus& bus, platform::Clock& clock, simulator::Card* card,
             monitor::SignalSource& source, std::function<std::string(platform::Duration)> when)
    : machine_(m),
      bus_(bus),
      clock_(clock),
      card_(card),
      signals_(source),
      when_(std::move(when)),
      subscriptions_{
          m.events().subscribe<machine::TestStarted>([this](const auto& e, platform::Duration at) { started(e, at); }),
          m.events().subscribe<machine::TestEnded>([this](const auto& e, platform::Duration at) { ended(e, at); }),
      } {
    if (!card_) machine_.read_test_positions_in_bursts(read_burst);
    choose_axis(0);
}

Bench::~Bench() {
    if (running_) signals_.stop();
}

void Bench::choose_axis(machine::Byte chip) {
    const machine::AxisState& s = machine_.state().axes[chip & 1];
    fields_.chip = chip & 1;
    own_ = {s.DClock, s.Proportional, s.Integral, s.Derivative, s.ILimit};
    fields_.gains = held(own_, own_);
    changed();
}

void Bench::set_test(machine::TestKind kind, std::int64_t step, int strokes) {
    fields_.kind = kind;
    fields_.step = std::clamp<std::int64_t>(step, 1, 500000);
    fields_.strokes = std::clamp(strokes, 1, machine::most_strokes);
}

void Bench::set_band(std::int64_t band) {
    fields_.band = std::max<std::int64_t>(band, 0);
    for (Capture& c : captures_) c.figures = figures(c.points, c.move, c.limit, fields_.band);
    changed();
}

namespace {

machine::TestRequest request_of(const Bench::Fields& f) {
    machine::TestRequest r;
    r.chip = f.chip;
    r.kind = f.kind;
    r.step = static_cast<hardware::Long>(f.step);
    r.strokes = f.strokes;
    r.gains = f.gains;
    return r;
}

}  // namespace

std::string Bench::run_on_machine() { return machine_.start_test(request_of(fields_)); }

std::string Bench::try_on_model() {
    if (machine_.testing()) return "a test is running on the machine";
    const platform::Duration now = clock_.now();
    std::optional<platform::Duration> switch_poll;
    if (const platform::MSComm* port = machine_.screens().serial_control(); card_ && port && port->PortOpen())
        switch_poll = port->next_poll().value_or(now + std::chrono::milliseconds(platform::MSComm::poll_ms));
    auto result =
        tuning::try_on_model({card_, bus_, machine_.chips(), machine_.state(), now, switch_poll, models_[fields_.chip & 1]},
                             request_of(fields_));
    if (auto* refusal = std::get_if<std::string>(&result)) return *refusal;
    Capture& c = std::get<Capture>(result);
    c.when = when_(now);
    add(std::move(c));
    return {};
}

simulator::MachineParameters Bench::known_machine() const {
    simulator::MachineParameters m = simulator::machine_parameters;
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (card_) m[i] = card_->parameters(hardware::axis_of(static_cast<hardware::Byte>(i)));
        if (models_[i]) m[i].plant = *models_[i];
    }
    return m;
}

std::string Bench::fit_model() {
    const machine::Axis axis = hardware::axis_of(fields_.chip);
    std::vector<const Capture*> chosen;
    for (const Capture& c : captures_)
        if (!c.hidden && c.axis == axis && !c.suggestion) chosen.push_back(&c);
    auto result = tuning::fit(chosen, known_machine()[fields_.chip & 1].plant);
    if (auto* why = std::get_if<std::string>(&result)) return *why;
    fits_[fields_.chip & 1] = std::get<Fit>(std::move(result));
    models_[fields_.chip & 1] = fits_[fields_.chip & 1]->plant;
    changed();
    return {};
}

std::string Bench::suggest_gains(const std::function<bool(double)>& progress) {
    const Fit* fit = fitted();
    if (!fit) return "fit the axis's model first";
    const machine::Axis axis = hardware::axis_of(fields_.chip);
    const auto stroke = std::find_if(captures_.rbegin(), captures_.rend(), [&](const Capture& c) {
        return c.axis == axis && c.kind != machine::TestKind::Step && !c.points.empty() && !c.suggestion;
    });
    if (stroke == captures_.rend()) return "no stroke of this axis captured to suggest gains for";
    suggested_ = suggest(*stroke, fit->plant, {fields_.overshoot_limit, fields_.settling_limit, fields_.band},
                         fields_.gains, lowest(own_), highest(), progress);
    Capture predicted = *stroke;
    predicted.on_model = true;
    predicted.how = machine::TestEnd::Finished;
    predicted.trip_error.reset();
    predicted.read_rate = 0;
    predicted.hidden = false;
    predicted.when = when_(clock_.now());
    std::erase_if(captures_, [](const Capture& c) { return c.suggestion != 0; });
    for (std::size_t i = 0; i < suggested_.best.size(); ++i) {
        predicted.suggestion = i + 1;
        predicted.gains = suggested_.best[i].gains;
        predicted.points = suggested_.best[i].response;
        add(predicted);
    }
    changed();
    if (suggested_.best.empty())
        return suggested_.cancelled ? "cancelled before any gains were found" : "no gains keep the limits";
    return {};
}

std::string Bench::take_suggestion(std::size_t i) {
    if (i >= suggested_.best.size()) return "no suggestion " + std::to_string(i + 1);
    set_gains(suggested_.best[i].gains);
    changed();
    return {};
}

std::string Bench::save_model(const std::string& file) const { return machine_model::write_model(file, known_machine()); }

std::string Bench::load_model(const std::string& file) {
    auto result = machine_model::read_model(file);
    if (auto* why = std::get_if<machine_model::Problem>(&result)) return *why;
    const auto& m = std::get<simulator::MachineParameters>(result);
    for (std::size_t i = 0; i < m.size(); ++i) {
        models_[i] = m[i].plant;
        fits_[i].reset();  // the fit no longer describes the model in use
    }
    changed();
    return {};
}

std::string Bench::use_gains() { return machine_.use_gains(fields_.chip, fields_.gains); }

void Bench::started(const machine::TestStarted& s, platform::Duration at) {
    Capture c;
    c.axis = s.axis;
    c.gains = s.gains;
    c.kind = s.kind;
    c.step = fields_.step;
    c.strokes = fields_.strokes;
    c.when = when_(at);
    // Where the axis stands now, if the source can tell; else where the test read it.
    const auto now = signals_.now(s.axis).value_or(monitor::SignalSource::Positions{s.from, s.from});
    running_.emplace(
        Running{std::move(c), Recorder(s.axis, at, static_cast<std::int32_t>(now.desired), static_cast<std::int32_t>(now.real)), at});
    signals_.start(running_->recorder);
    const hardware::Byte chip = hardware::chip_of(s.axis);
    bus_subscription_ = machine_.events().subscribe<machine::BusTransaction>(
        [this, chip](const machine::BusTransaction& t, platform::Duration when) {
            if (redefines_home(t.bus, chip)) running_->recorder.home_defined(when);
        });
}

void Bench::ended(const machine::TestEnded& e, platform::Duration at) {
    if (!running_) return;
    signals_.stop();
    bus_subscription_ = {};
    Running r = std::move(*running_);
    running_.reset();
    r.capture.how = e.how;
    r.capture.trip_error = e.following_error;
    r.capture.limit = e.error_limit;
    r.capture.move = r.recorder.measured(e.move_from, e.move_target, e.move_began);
    r.capture.points = r.recorder.finish(at);
    if (r.recorder.reads() > 0 && at > r.started)
        r.capture.read_rate = static_cast<double>(r.recorder.reads()) / std::chrono::duration<double>(at - r.started).count();
    add(std::move(r.capture));
}

void Bench::add(Capture c) {
    c.figures = figures(c.points, c.move, c.limit, fields_.band);
    if (captures_.size() == most_captures) {
        // A prediction makes room by dropping the oldest prediction, where there is one, not a test that ran.
        auto oldest = captures_.begin();
        if (c.suggestion)
            if (auto model = std::find_if(captures_.begin(), captures_.end(), [](const Capture& k) { return k.on_model; });
                model != captures_.end())
                oldest = model;
        captures_.erase(oldest);
    }
    captures_.push_back(std::move(c));
    changed();
}

void Bench::remove(std::size_t i) {
    if (i >= captures_.size()) return;
    captures_.erase(captures_.begin() + static_cast<std::ptrdiff_t>(i));
    changed();
}

void Bench::hide(std::size_t i, bool hidden) {
    if (i >= captures_.size()) return;
    captures_[i].hidden = hidden;
    changed();
}

std::string Bench::export_capture(std::size_t i, const std::string& file) const {
    if (i >= captures_.size()) return "there is no capture " + std::to_string(i + 1);
    return write_export(file, capture_csv(captures_[i]));
}

std::string Bench::export_figures(const std::string& file) const {
    return write_export(file, figures_csv(captures_));
}

}  // namespace tuning
