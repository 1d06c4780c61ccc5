// The figures of responses whose overshoot, rise and settling are known by construction.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "tuning/figures.h"

namespace {

using namespace std::chrono_literals;
using tuning::Point;

constexpr auto ms = [](int n) { return std::chrono::milliseconds(n); };

// A move from 0 to `target`: the desired position ramps over the first `ramp` points,
// the real one is `real(i)`; one point per millisecond.
std::vector<Point> response(int points, int ramp, std::int32_t target, const std::function<std::int32_t(int)>& real) {
    std::vector<Point> out;
    for (int i = 0; i < points; ++i)
        out.push_back({ms(i), i >= ramp ? target : target * i / ramp, real(i)});
    return out;
}

struct Case {
    const char* name;
    std::vector<Point> points;
    std::int64_t target;
    std::int64_t band;
    std::int64_t peak;
    std::int64_t overshoot;
    double overshoot_percent;
    std::optional<platform::Duration> rise;
    std::optional<platform::Duration> settling;
    double steady_state;
};

TEST(Figures, SyntheticResponses) {
    // Lags the ramp by 10 points, then lands exactly.
    const auto lagging = [](int i) { return i < 10 ? 0 : i >= 110 ? 1000 : (i - 10) * 10; };
    // Rises linearly to 1100 at point 110, falls back to 1000 by point 160 and stays.
    const auto overshooting = [](int i) {
        if (i <= 110) return i * 10;
        if (i <= 160) return 1100 - (i - 110) * 2;
        return 1000;
    };
    // Never gets closer than 30 counts short.
    const auto short_of = [](int i) { return std::min(i * 10, 970); };
    // Rings around the target by +-40 counts until point 300, then rests 5 counts over.
    const auto ringing = [](int i) {
        if (i < 100) return i * 10;
        if (i < 300) return 1000 + (i % 2 ? 40 : -40);
        return 1005;
    };
    const std::vector<Case> cases{
        {"lagging", response(400, 100, 1000, lagging), 1000, 0, 100, 0, 0.0, ms(80), ms(9), 0.0},
        {"overshooting", response(400, 100, 1000, overshooting), 1000, 10, 100, 100, 10.0, ms(80), ms(55), 0.0},
        {"short of the target", response(400, 100, 1000, short_of), 1000, 10, 30, 0, 0.0, ms(80), std::nullopt, -30.0},
        {"ringing, wide band", response(400, 100, 1000, ringing), 1000, 50, 40, 40, 4.0, ms(80), ms(0), 5.0},
        {"ringing, 1 %", response(400, 100, 1000, ringing), 1000, 0, 40, 40, 4.0, ms(80), ms(200), 5.0},
        {"downwards", response(400, 100, -1000, [&](int i) { return -overshooting(i); }), -1000, 10, 100, 100, 10.0,
         ms(80), ms(55), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tuning::Figures f = tuning::figures(c.points, {0, c.target}, 8000, c.band);
        EXPECT_EQ(f.peak_error, c.peak);
        EXPECT_EQ(f.overshoot, c.overshoot);
        EXPECT_DOUBLE_EQ(f.overshoot_percent, c.overshoot_percent);
        EXPECT_EQ(f.rise_time, c.rise);
        EXPECT_EQ(f.settling_time, c.settling);
        EXPECT_DOUBLE_EQ(f.steady_state_error, c.steady_state);
        EXPECT_EQ(f.trip_margin, 8000 - c.peak);
    }
}

TEST(Figures, RmsAndTheMeasuredMove) {
    // Errors of +3 and -4 alternate: RMS sqrt(12.5). Only the last move is measured: the
    // way back from 1000, where the error's -4 is an overshoot past 0 and +3 is not.
    std::vector<Point> points;
    for (int i = 0; i < 200; ++i) {
        const std::int32_t desired = i < 10 ? i * 100 : i < 100 ? 1000 : 0;
        points.push_back({ms(i), desired, desired + (i % 2 ? 3 : -4)});
    }
    const tuning::Figures f = tuning::figures(points, {1000, 0, ms(100)}, 8000);
    EXPECT_DOUBLE_EQ(f.rms_error, std::sqrt(12.5));
    EXPECT_EQ(f.overshoot, 4);
    EXPECT_EQ(f.settling_time, ms(0));
    EXPECT_DOUBLE_EQ(f.steady_state_error, -0.5);
    EXPECT_EQ(tuning::settling_band({0, 1000}, 0), 10);
    EXPECT_EQ(tuning::figures({}, {0, 1000}, 8000).trip_margin, 8000);
}

}  // namespace
