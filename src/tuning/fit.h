#pragma once
// The machine's own model: one axis's drive and load fitted to what the machine did in
// captured tests, by playing each capture's desired positions through its gains on a
// model of the axis (the chip's sampled filter law, the plant, the encoder's whole counts)
// and making the model's real positions match the captured ones (least squares over the
// samples, from a few starting points).
#include <array>
#include <span>
#include <string_view>
#include <string>
#include <variant>
#include <vector>

#include "simulator/axis_plant.h"
#include "tuning/capture.h"

namespace tuning {

struct Fit {
    simulator::PlantParameters plant;        // per unit of mass; static friction taken as dry
    simulator::PlantParameters uncertainty;  // one standard deviation of each, from the fit's curvature
    double rms_residual = 0;                 // counts, model real - captured real, over every sample
    std::int64_t peak_residual = 0;
    int model_runs = 0;                          // plays of one capture on the model
};

// A fitted model's figures as scripts name them: drive-gain, viscous-friction,
// dry-friction, rms-residual, peak-residual, model-runs.
inline constexpr std::array<std::string_view, 6> fitted_figures{"drive-gain",   "viscous-friction", "dry-friction",
                                                                 "rms-residual", "peak-residual",    "model-runs"};
std::string fitted_figure_list();
double fitted_figure(const Fit& f, std::string_view name);
// "drive gain 0.00165 ± 0.0000005, viscous friction ..., residual 4.6 counts RMS, 35 peak"
std::string fit_words(const Fit& f);

// The least a capture must hold, and the least the axis must move in the captures.
inline constexpr std::size_t fewest_points = 500;
inline constexpr std::int64_t least_travel = 100;

// The real positions of the model with `plant` driven by `c`'s desired positions through its gains.
std::vector<Point> replay(const Capture& c, const simulator::PlantParameters& plant);
// The same for any desired positions (from where points.front() stands) and gains.
std::vector<Point> replay(std::span<const Point> points, const controller::Filter& gains,
                          const simulator::PlantParameters& plant);

// How far a capture on the machine is from the fitted model's prediction of it.
struct Apart {
    std::int64_t predicted_peak = 0, measured_peak = 0;  // following error
    double rms = 0;                                      // real positions, counts
    std::int64_t most = 0;
};
Apart apart(const Capture& c, const simulator::PlantParameters& plant);
// "predicted peak 130, measured 128 (1.6 % apart); real 2.1 RMS apart, 12 at most" (counts)
std::string apart_words(const Apart& a);

// Fitted from `captures` (of one axis, every sample), starting from `start`; or why not.
std::variant<Fit, std::string> fit(std::span<const Capture* const> captures, const simulator::PlantParameters& start);

}  // namespace tuning
