#include "machine/state/job_settings.h"

#include <algorithm>
#include <deque>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "controller/defaults.h"
#include "machine/state/step_buttons.h"

namespace machine {

namespace {

void put(State& state, std::string_view name, long long v) {
    const auto ref = state_variable(state, name);
    if (!ref) throw std::logic_error("no such job setting " + std::string(name));
    std::visit([v](auto* p) { *p = static_cast<std::remove_reference_t<decltype(*p)>>(v); }, *ref);
}

long long get(State& state, std::string_view name) {
    const auto ref = state_variable(state, name);
    if (!ref) throw std::logic_error("no such job setting " + std::string(name));
    return std::visit([](auto* p) -> long long { return *p; }, *ref);
}

JobSettings built_in() {
    State s;
    put_default_trajectory(s);
    s.Run_Duration = start_run_duration;
    s.Application_Interval = start_application_interval;
    return job_settings_of(s);
}

// Every value the buttons reach from the built-in one, breadth first; the
// direction boxes negate the targets at any time.
std::vector<long long> walk(std::string_view name, long long start) {
    const bool negates = name == "Position_Main" || name == "Position_Polish";
    std::vector<const StepButton*> buttons;
    for (const StepButton& b : step_buttons())
        if (b.variable == name) buttons.push_back(&b);
    std::set<long long> seen{start};
    std::deque<long long> next{start};
    State scratch;
    while (!next.empty()) {
        const long long v = next.front();
        next.pop_front();
        std::vector<long long> steps;
        for (const StepButton* b : buttons) {
            put(scratch, name, v);
            if (press(scratch, *b)) steps.push_back(get(scratch, name));
        }
        if (negates) steps.push_back(-v);
        for (const long long s : steps)
            if (seen.insert(s).second) next.push_back(s);
    }
    return {seen.begin(), seen.end()};
}

struct Table {
    std::array<std::vector<long long>, job_setting_names.size()> values;
};

const Table& table() {
    static const Table whole = [] {
        Table t;
        const JobSettings& start = built_in_job_settings();
        for (std::size_t i = 0; i < job_setting_names.size(); ++i)
            t.values[i] = is_flag_setting(i) ? std::vector<long long>{True, False} : walk(job_setting_names[i], start.values[i]);
        for (auto& v : t.values) std::sort(v.begin(), v.end());
        return t;
    }();
    return whole;
}

}  // namespace

std::optional<std::size_t> job_setting_index(std::string_view name) {
    const auto it = std::find(job_setting_names.begin(), job_setting_names.end(), name);
    if (it == job_setting_names.end()) return std::nullopt;
    return static_cast<std::size_t>(it - job_setting_names.begin());
}

void put_default_trajectory(State& state) {
    const std::array<const controller::Filter*, 2> filters{&controller::main_filter, &controller::polish_filter};
    const std::array<const controller::Trajectory*, 2> trajectories{&controller::main_trajectory,
                                                                    &controller::polish_trajectory};
    for (std::size_t chip = 0; chip < 2; ++chip) {
        AxisState& a = state.axes[chip];
        a.Acceleration = trajectories[chip]->acceleration;
        a.Velocity = trajectories[chip]->velocity;
        a.Position = trajectories[chip]->position;
        a.DClock = filters[chip]->interval;
        a.Proportional = filters[chip]->kp;
        a.Integral = filters[chip]->ki;
        a.Derivative = filters[chip]->kd;
        a.ILimit = filters[chip]->il;
    }
}


bool is_flag_setting(std::size_t index) { return job_setting_names.at(index).ends_with("_Flag"); }

const JobSettings& built_in_job_settings() {
    static const JobSettings s = built_in();
    return s;
}

// Read after every handler, so by field rather than by name; a test holds it to the names.
JobSettings job_settings_of(const State& s) {
    const AxisState& m = s.main_axis();
    const AxisState& p = s.polish_axis();
    return {{m.Acceleration, m.Velocity, m.Position, p.Acceleration, p.Velocity, p.Position, m.DClock, m.Proportional,
             m.Integral, m.Derivative, m.ILimit, p.DClock, p.Proportional, p.Integral, p.Derivative, p.ILimit,
             s.Run_Duration, s.Application_Interval, s.Dither_Main_Flag, s.Abrasive_During_Run_Flag}};
}

void put_job_settings(State& state, const JobSettings& settings) {
    for (std::size_t i = 0; i < job_setting_names.size(); ++i) put(state, job_setting_names[i], settings.values[i]);
}

bool Reachable::holds(long long v) const { return std::binary_search(begin, end, v); }

std::optional<long long> Reachable::below(long long v) const {
    const long long* it = std::lower_bound(begin, end, v);
    if (it == begin) return std::nullopt;
    return *(it - 1);
}

std::optional<long long> Reachable::above(long long v) const {
    const long long* it = std::upper_bound(begin, end, v);
    if (it == end) return std::nullopt;
    return *it;
}

Reachable reachable_values(std::size_t index) {
    const std::vector<long long>& v = table().values.at(index);
    return {v.data(), v.data() + v.size()};
}

}  // namespace machine
