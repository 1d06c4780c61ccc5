// The machine's own model fitted on a simulated card whose machine is not the built-in
// one, where the truth is known; and captures that cannot be fitted.
#include <gtest/gtest.h>

#include <algorithm>

#include "benched.h"
#include "tuning/fit.h"
#include "tuning/suggest.h"

namespace {

using namespace tuning_test;
using simulator::PlantParameters;

// A heavier carriage (mass 1.6) on worn guides (dry and static friction twice) behind a weaker drive (0.8).
simulator::MachineParameters heavy() {
    simulator::MachineParameters m = simulator::machine_parameters;
    PlantParameters& p = m[0].plant;
    p = {p.gain * 0.8 / 1.6, p.damping / 1.6, p.dry_friction * 2 / 1.6, p.static_friction * 2 / 1.6};
    return m;
}

std::int64_t peak_error(const std::vector<tuning::Point>& points) {
    std::int64_t peak = 0;
    for (const tuning::Point& p : points) peak = std::max<std::int64_t>(peak, std::abs(std::int64_t{p.real} - p.desired));
    return peak;
}

// One step and one stroke on the machine, and the model fitted to them.
void step_and_stroke(Benched& b) {
    b.run_for(2s);
    b.bench.set_test(TestKind::Step, 2400, 1);
    b.on_machine();
    b.bench.set_test(TestKind::Stroke, 2400, 1);
    b.on_machine();
    ASSERT_EQ(b.bench.fit_model(), "");
}

// One step and one stroke on the machine, fitted on the bench; a test of other gains and
// size predicted from the fitted model; the fitted model saved and tried on.
TEST(Fit, OneStepAndOneStrokeFindTheMachine) {
    const simulator::MachineParameters truth = heavy();
    Benched b(true, truth);
    step_and_stroke(b);
    ASSERT_TRUE(b.bench.fitted());
    const tuning::Fit& f = *b.bench.fitted();
    const PlantParameters& t = truth[0].plant;
    EXPECT_NEAR(f.plant.gain, t.gain, 0.1 * t.gain);
    EXPECT_NEAR(f.plant.damping, t.damping, 0.1 * t.damping);
    EXPECT_NEAR(f.plant.dry_friction, t.dry_friction, 0.1 * t.dry_friction);
    EXPECT_NEAR(f.plant.static_friction, t.static_friction, 0.1 * t.static_friction);
    EXPECT_LT(f.uncertainty.gain, 0.05 * f.plant.gain);
    EXPECT_LT(f.rms_residual, 10);

    // Another test: a longer step at other gains, on the machine and predicted by the fit.
    b.bench.set_test(TestKind::Step, 6000, 1);
    b.bench.set_gains(with_kp(controller::main_filter, 12));
    b.on_machine();
    const tuning::Capture& other = b.last();
    const std::int64_t measured = peak_error(other.points);
    EXPECT_NEAR(static_cast<double>(peak_error(tuning::replay(other, f.plant))), static_cast<double>(measured),
                0.1 * static_cast<double>(measured));
    // "Try on model" runs on the fitted model.
    ASSERT_EQ(b.bench.try_on_model(), "");
    EXPECT_NEAR(static_cast<double>(b.last().figures.peak_error), static_cast<double>(measured),
                0.1 * static_cast<double>(measured));
}

// Gains suggested on the fitted model of the heavy card, used and tested on the card.
TEST(Suggest, GainsFromTheFittedModelBeatTheDefaultsOnTheCard) {
    Benched b(true, heavy());
    step_and_stroke(b);
    const tuning::Capture stroke = b.last();
    const tuning::Limits limits{5, 1s, 0};
    int told = 0;
    const tuning::Suggested s =
        tuning::suggest(stroke, b.bench.fitted()->plant, limits, stroke.gains, tuning::lowest(stroke.gains),
                        tuning::highest(), [&](double) { return ++told > 0; });
    ASSERT_FALSE(s.best.empty());
    EXPECT_GT(told, 1);
    const std::int64_t default_peak = stroke.figures.peak_error;
    // The first suggestion, on the card, on the same stroke.
    b.bench.set_gains(s.best[0].gains);
    b.on_machine();
    const tuning::Figures& used = b.last().figures;
    // Checked against the prediction: within 10 % of its peak.
    const tuning::Apart apart = tuning::apart(b.last(), b.bench.fitted()->plant);
    EXPECT_NEAR(static_cast<double>(apart.predicted_peak), static_cast<double>(apart.measured_peak),
                0.1 * static_cast<double>(apart.measured_peak));
    EXPECT_EQ(apart.measured_peak, used.peak_error);
    EXPECT_LE(used.peak_error, default_peak * 8 / 10);
    EXPECT_LE(used.overshoot_percent, limits.overshoot_percent);
    ASSERT_TRUE(used.settling_time);
    EXPECT_LE(*used.settling_time, limits.settling);
    // The robustness cases on the true machine keep the limits too.
    const PlantParameters truth = heavy()[0].plant;
    for (const PlantParameters& p : {tuning::heavier(truth), tuning::stiffer(truth)}) {
        const tuning::Figures f = tuning::figures(tuning::replay(stroke.points, s.best[0].gains, p), stroke.move, stroke.limit);
        EXPECT_LE(f.overshoot_percent, limits.overshoot_percent);
        ASSERT_TRUE(f.settling_time);
        EXPECT_LE(*f.settling_time, limits.settling);
    }
    // Cancelled at once: nothing suggested.
    const tuning::Suggested none = tuning::suggest(stroke, b.bench.fitted()->plant, limits, stroke.gains,
                                                   tuning::lowest(stroke.gains), tuning::highest(), [](double) { return false; });
    EXPECT_TRUE(none.cancelled);
    EXPECT_TRUE(none.best.empty());
}

// The bench shows each suggestion's predicted response as a capture of its own; eight at
// most, the oldest tries on the model giving way first, a new search replacing the last's.
TEST(Suggest, EachSuggestionIsACaptureBesideTheTests) {
    Benched b(true, heavy());
    step_and_stroke(b);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(b.bench.try_on_model(), "");
    for (int search = 0; search < 2; ++search) {
        ASSERT_EQ(b.bench.suggest_gains(), "");
        const auto& best = b.bench.suggestions().best;
        const auto& captures = b.bench.captures();
        ASSERT_EQ(best.size(), 3u);
        ASSERT_EQ(captures.size(), tuning::Bench::most_captures);
        EXPECT_FALSE(captures[0].on_model);  // the step and the stroke stay
        EXPECT_FALSE(captures[1].on_model);
        ASSERT_EQ(captures.end() - std::find_if(captures.begin(), captures.end(), [](const auto& c) { return c.suggestion; }),
                  static_cast<std::ptrdiff_t>(best.size()));
        for (std::size_t i = 0; i < best.size(); ++i) {
            const tuning::Capture& c = captures[captures.size() - best.size() + i];
            const controller::Filter& g = best[i].gains;
            EXPECT_EQ(c.suggestion, i + 1);
            EXPECT_TRUE(c.on_model);
            EXPECT_EQ(tuning::label(c).rfind("suggestion " + std::to_string(i + 1) + ": kp " + std::to_string(g.kp) +
                                                 " ki " + std::to_string(g.ki) + " kd " + std::to_string(g.kd) + " ",
                                             0),
                      0u)
                << tuning::label(c);
            EXPECT_EQ(c.points.size(), best[i].response.size());
            EXPECT_EQ(c.figures.peak_error, best[i].figures.peak_error);
            EXPECT_EQ(c.figures.overshoot, best[i].figures.overshoot);
            EXPECT_EQ(c.figures.settling_time, best[i].figures.settling_time);
        }
    }
}

TEST(Fit, TooShortOrTooQuietFitsNothing) {
    tuning::Capture c;
    c.points.assign(100, tuning::Point{{}, 0, 0});
    const tuning::Capture* one[] = {&c};
    EXPECT_EQ(std::get<std::string>(tuning::fit(one, simulator::machine_parameters[0].plant)),
              "capture 1 is too short to fit (100 samples; at least 500)");
    c.points.assign(5000, tuning::Point{{}, 0, 0});
    c.points.back().real = 40;
    EXPECT_EQ(std::get<std::string>(tuning::fit(one, simulator::machine_parameters[0].plant)),
              "the captures are too quiet to fit: the axis moved 40 counts (at least 100)");
    EXPECT_EQ(std::get<std::string>(tuning::fit({}, simulator::machine_parameters[0].plant)), "no capture chosen to fit");
}

}  // namespace
