#include "tuning/figures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tuning {

namespace {

// The first time the real position has come `fraction` of the way.
std::optional<Duration> crossing(std::span<const Point> points, const MeasuredMove& m, double fraction) {
    const double size = static_cast<double>(m.target - m.from);
    for (const Point& p : points)
        if ((static_cast<double>(p.real) - static_cast<double>(m.from)) / size >= fraction) return p.t;
    return std::nullopt;
}

}  // namespace

std::int64_t settling_band(const MeasuredMove& m, std::int64_t band) {
    if (band > 0) return band;
    return std::max<std::int64_t>(1, std::llabs(m.target - m.from) / 100);
}

Figures figures(std::span<const Point> points, const MeasuredMove& m, std::int64_t limit, std::int64_t band) {
    Figures f;
    if (points.empty()) {
        f.trip_margin = limit;
        return f;
    }
    double squares = 0;
    for (const Point& p : points) {
        const std::int64_t e = std::int64_t{p.real} - p.desired;
        f.peak_error = std::max<std::int64_t>(f.peak_error, std::llabs(e));
        squares += static_cast<double>(e) * static_cast<double>(e);
    }
    f.rms_error = std::sqrt(squares / static_cast<double>(points.size()));
    f.trip_margin = limit - f.peak_error;

    const std::int64_t size = m.target - m.from;
    const auto first = std::find_if(points.begin(), points.end(), [&](const Point& p) { return p.t >= m.begins; });
    const auto window = points.subspan(static_cast<std::size_t>(first - points.begin()));
    if (size == 0 || window.empty()) return f;
    const std::int64_t direction = size > 0 ? 1 : -1;
    for (const Point& p : window) f.overshoot = std::max(f.overshoot, (std::int64_t{p.real} - m.target) * direction);
    f.overshoot_percent = 100.0 * static_cast<double>(f.overshoot) / static_cast<double>(std::llabs(size));
    const auto low = crossing(window, m, 0.1), high = crossing(window, m, 0.9);
    if (low && high) f.rise_time = *high - *low;

    // Settled from the first point after which every point stays within the band, counted
    // from the profile's end.
    const std::int64_t within = settling_band(m, band);
    const auto profile_end = std::find_if(window.begin(), window.end(), [&](const Point& p) { return p.desired == m.target; });
    if (profile_end != window.end()) {
        auto settled = window.end();
        while (settled != profile_end && std::llabs(std::int64_t{(settled - 1)->real} - m.target) <= within) --settled;
        // Outside the band at the window's end: not settled.
        if (settled != window.end()) f.settling_time = settled->t - profile_end->t;
    }
    const std::size_t tail = std::max<std::size_t>(1, window.size() / 10);
    double sum = 0;
    for (const Point& p : window.last(tail)) sum += static_cast<double>(std::int64_t{p.real} - m.target);
    f.steady_state_error = sum / static_cast<double>(tail);
    return f;
}

}  // namespace tuning
