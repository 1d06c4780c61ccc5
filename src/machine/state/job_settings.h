#pragma once
// The settings of a job, as a recipe holds them: every value the operator and
// PID windows edit (both axes' trajectories, directions and filters, the run
// length, the abrasive application time) and the two run modes that belong to
// a job (dither, abrasive during run). Nothing of the machine's momentary state.
// Each value goes by the state variable's own name and in its own units.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "machine/state/state.h"

namespace machine {

inline constexpr std::array<std::string_view, 20> job_setting_names{
    "Acceleration_Main",   "Velocity_Main",      "Position_Main",         "Acceleration_Polish",
    "Velocity_Polish",     "Position_Polish",    "DClock_Main",           "Proportional_Main",
    "Integral_Main",       "Derivative_Main",    "ILimit_Main",           "DClock_Polish",
    "Proportional_Polish", "Integral_Polish",    "Derivative_Polish",     "ILimit_Polish",
    "Run_Duration",        "Application_Interval", "Dither_Main_Flag",    "Abrasive_During_Run_Flag",
};

// What the start-up sequence gives the run settings (the default trajectory leaves them alone).
inline constexpr Long start_run_duration = 1610;      // strokes
inline constexpr Long start_application_interval = 200;  // ms

struct JobSettings {
    std::array<long long, job_setting_names.size()> values{};  // in the order of job_setting_names; flags -1 / 0
    bool operator==(const JobSettings&) const = default;
};

// Where the name stands in job_setting_names, if it is a job setting.
std::optional<std::size_t> job_setting_index(std::string_view name);
// True for the two run modes, which are flags.
bool is_flag_setting(std::size_t index);

// The default trajectory's filter and trajectory values of both axes into the state; nothing else.
void put_default_trajectory(State& state);
// The default trajectory's values and the start-up's run settings, with both modes off.
const JobSettings& built_in_job_settings();
JobSettings job_settings_of(const State& state);
void put_job_settings(State& state, const JobSettings& settings);

// The values the windows' buttons can give a setting, starting from its built-in
// value: its editing limits and its step grid (the targets either way round, as the
// direction boxes turn them). Sorted; a flag has -1 and 0.
struct Reachable {
    const long long* begin;
    const long long* end;
    bool holds(long long v) const;
    long long lowest() const { return *begin; }
    long long highest() const { return *(end - 1); }
    // The reachable values next below and above v (either may be missing at an end).
    std::optional<long long> below(long long v) const;
    std::optional<long long> above(long long v) const;
};
Reachable reachable_values(std::size_t index);

}  // namespace machine
