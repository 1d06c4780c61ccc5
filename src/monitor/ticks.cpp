#include "monitor/ticks.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace monitor {

using namespace std::chrono_literals;

namespace {

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

std::vector<std::int64_t> Scale::ticks() const {
    std::vector<std::int64_t> out;
    for (std::int64_t v = lo; v <= hi; v += step) out.push_back(v);
    return out;
}

Scale round_scale(std::int64_t lo, std::int64_t hi, int most) {
    if (hi < lo) std::swap(lo, hi);
    most = std::max(most, 1);
    for (std::int64_t power = 1;; power *= 10)
        for (const std::int64_t m : {1, 2, 5}) {
            const std::int64_t step = m * power;
            std::int64_t a = floor_div(lo, step) * step, b = -floor_div(-hi, step) * step;
            if (a == b) {
                a -= step;
                b += step;
            }
            if ((b - a) / step <= most) return {a, b, step};
        }
}

Duration time_step(Duration span, int most) {
    static constexpr std::array<Duration, 31> steps{
        1ms, 2ms, 5ms, 10ms, 20ms, 50ms, 100ms, 200ms, 500ms, 1s, 2s, 5s, 10s, 15s, 30s, 1min,
        2min, 5min, 10min, 15min, 30min, 1h, 2h, 3h, 6h, 12h, 24h, 48h, 120h, 240h, 480h};
    most = std::max(most, 1);
    for (const Duration s : steps)
        if (span / s <= most) return s;
    return steps.back();
}

std::vector<Duration> time_ticks(Duration from, Duration to, Duration step) {
    std::vector<Duration> out;
    for (Duration t = std::max(Duration{}, -floor_div(-from.count(), step.count()) * step); t <= to; t += step)
        out.push_back(t);
    return out;
}

std::string clock_text(Duration since_start, Duration step) {
    const bool negative = since_start < Duration{};
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(negative ? -since_start : since_start).count();
    const long long s = ms / 1000, h = s / 3600, m = s / 60 % 60, sec = s % 60;
    char text[48];
    if (h > 0) std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", negative ? "-" : "", h, m, sec);
    else std::snprintf(text, sizeof text, "%s%lld:%02lld", negative ? "-" : "", m, sec);
    std::string out = text;
    if (step < 100ms) std::snprintf(text, sizeof text, ".%03lld", ms % 1000);
    else if (step < 1s) std::snprintf(text, sizeof text, ".%lld", ms % 1000 / 100);
    else return out;
    return out + text;
}

std::string clock_format(Duration latest, Duration step) {
    std::string out = latest >= 1h ? "h:mm:ss" : "m:ss";
    if (step < 100ms) return out + ".sss";
    if (step < 1s) return out + ".s";
    return out;
}

}  // namespace monitor
