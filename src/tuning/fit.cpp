#include "tuning/fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "simulator/servo_filter.h"

namespace tuning {

namespace {

using simulator::PlantParameters;
// Drive gain, viscous and dry friction. Static friction is taken equal to dry: it acts only
// at the instant a resting load starts, which the captures' whole counts barely show.
constexpr std::size_t unknowns = 3;
using Vec = std::array<double, unknowns>;

// The search runs on logarithms: every parameter stays positive and steps are relative.
Vec logs_of(const PlantParameters& p) {
    return {std::log(p.gain), std::log(p.damping), std::log(p.dry_friction)};
}
PlantParameters plant_of(const Vec& v) { return {std::exp(v[0]), std::exp(v[1]), std::exp(v[2]), std::exp(v[2])}; }

simulator::FilterCoefficients coefficients(const controller::Filter& g) {
    return {static_cast<std::uint16_t>(g.kp), static_cast<std::uint16_t>(g.ki), static_cast<std::uint16_t>(g.kd),
            static_cast<std::uint16_t>(g.il), g.interval};
}

// Plays the desired positions through `gains`, telling `each` of every sample's model real position.
template <typename Each>
void play(std::span<const Point> points, const controller::Filter& gains, const PlantParameters& p, Each&& each) {
    simulator::ServoFilter filter;
    filter.load(coefficients(gains));
    simulator::AxisPlant plant(p);
    const std::int32_t start = points.front().real;
    std::int32_t real = start;
    for (std::size_t k = 1; k < points.size(); ++k) {
        plant.step(filter.step(points[k].desired, real));
        real = start + static_cast<std::int32_t>(std::floor(plant.position()));
        each(k, real);
    }
}

template <typename Each>
void play(const Capture& c, const PlantParameters& p, Each&& each) {
    play(c.points, c.gains, p, each);
}

struct Objective {
    std::span<const Capture* const> captures;
    int runs = 0;
    double operator()(const Vec& v) {
        const PlantParameters p = plant_of(v);
        double sum = 0;
        for (const Capture* c : captures) {
            ++runs;
            play(*c, p, [&](std::size_t k, std::int32_t real) {
                const double r = real - c->points[k].real;
                sum += r * r;
            });
        }
        return sum;
    }
};

// Nelder and Mead's simplex search from `x`, steps `step` wide at first.
Vec simplex_search(Objective& f, Vec x, double step, int most_runs, double& best) {
    std::array<Vec, unknowns + 1> s;
    std::array<double, unknowns + 1> fs;
    for (std::size_t i = 0; i <= unknowns; ++i) {
        s[i] = x;
        if (i > 0) s[i][i - 1] += step;
        fs[i] = f(s[i]);
    }
    const auto toward = [](const Vec& a, const Vec& b, double t) {
        Vec r;
        for (std::size_t i = 0; i < unknowns; ++i) r[i] = a[i] + t * (b[i] - a[i]);
        return r;
    };
    for (int n = 0; n < most_runs; ++n) {
        std::array<std::size_t, unknowns + 1> order;
        for (std::size_t i = 0; i <= unknowns; ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return fs[a] < fs[b]; });
        const std::size_t lo = order.front(), hi = order.back(), next = order[unknowns - 1];
        double size = 0;
        for (std::size_t i = 0; i <= unknowns; ++i)
            for (std::size_t j = 0; j < unknowns; ++j) size = std::max(size, std::abs(s[i][j] - s[lo][j]));
        if (size < 1e-4) break;
        Vec centre{};
        for (std::size_t i = 0; i <= unknowns; ++i)
            if (i != hi)
                for (std::size_t j = 0; j < unknowns; ++j) centre[j] += s[i][j] / unknowns;
        const Vec reflected = toward(centre, s[hi], -1.0);
        const double fr = f(reflected);
        if (fr < fs[lo]) {
            const Vec expanded = toward(centre, s[hi], -2.0);
            const double fe = f(expanded);
            if (fe < fr) s[hi] = expanded, fs[hi] = fe;
            else s[hi] = reflected, fs[hi] = fr;
        } else if (fr < fs[next]) {
            s[hi] = reflected, fs[hi] = fr;
        } else {
            const Vec contracted = fr < fs[hi] ? toward(centre, reflected, 0.5) : toward(centre, s[hi], 0.5);
            const double fc = f(contracted);
            if (fc < std::min(fr, fs[hi])) {
                s[hi] = contracted, fs[hi] = fc;
            } else {
                for (std::size_t i = 0; i <= unknowns; ++i)
                    if (i != lo) s[i] = toward(s[lo], s[i], 0.5), fs[i] = f(s[i]);
            }
        }
    }
    const std::size_t lo = static_cast<std::size_t>(std::min_element(fs.begin(), fs.end()) - fs.begin());
    best = fs[lo];
    return s[lo];
}

// The residuals of every sample, in one vector.
std::vector<double> residuals(Objective& f, const Vec& v) {
    std::vector<double> r;
    const PlantParameters p = plant_of(v);
    for (const Capture* c : f.captures) {
        ++f.runs;
        play(*c, p, [&](std::size_t k, std::int32_t real) { r.push_back(real - c->points[k].real); });
    }
    return r;
}

// One standard deviation of each logarithm: s^2 (J'J)^-1 from central differences.
Vec log_deviations(Objective& f, const Vec& at, double sum_of_squares) {
    constexpr double h = 0.02;
    std::array<std::vector<double>, unknowns> jacobian;
    for (std::size_t i = 0; i < unknowns; ++i) {
        Vec up = at, down = at;
        up[i] += h;
        down[i] -= h;
        const std::vector<double> a = residuals(f, up), b = residuals(f, down);
        jacobian[i].resize(a.size());
        for (std::size_t k = 0; k < a.size(); ++k) jacobian[i][k] = (a[k] - b[k]) / (2 * h);
    }
    const std::size_t n = jacobian[0].size();
    // J'J with the unit matrix beside it, inverted by Gauss-Jordan elimination.
    std::array<std::array<double, 2 * unknowns>, unknowns> m{};
    for (std::size_t i = 0; i < unknowns; ++i) {
        for (std::size_t j = 0; j < unknowns; ++j)
            for (std::size_t k = 0; k < n; ++k) m[i][j] += jacobian[i][k] * jacobian[j][k];
        m[i][unknowns + i] = 1;
    }
    Vec deviation;
    deviation.fill(std::numeric_limits<double>::infinity());
    for (std::size_t c = 0; c < unknowns; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < unknowns; ++r)
            if (std::abs(m[r][c]) > std::abs(m[pivot][c])) pivot = r;
        if (std::abs(m[pivot][c]) < 1e-300) return deviation;  // a parameter the captures do not show
        std::swap(m[c], m[pivot]);
        const double d = m[c][c];
        for (double& x : m[c]) x /= d;
        for (std::size_t r = 0; r < unknowns; ++r)
            if (r != c) {
                const double t = m[r][c];
                for (std::size_t j = 0; j < 2 * unknowns; ++j) m[r][j] -= t * m[c][j];
            }
    }
    const double variance = sum_of_squares / static_cast<double>(std::max<std::size_t>(n - unknowns, 1));
    for (std::size_t i = 0; i < unknowns; ++i) deviation[i] = std::sqrt(std::max(0.0, variance * m[i][unknowns + i]));
    return deviation;
}

std::string why_not(std::span<const Capture* const> captures) {
    if (captures.empty()) return "no capture chosen to fit";
    std::int64_t travel = 0;
    for (std::size_t i = 0; i < captures.size(); ++i) {
        const Capture& c = *captures[i];
        const std::string which = "capture " + std::to_string(i + 1);
        if (c.axis != captures[0]->axis) return "the captures are of both axes: fit one axis at a time";
        if (c.read_rate != 0) return which + " holds the positions read, not every sample: it cannot be fitted";
        if (c.how == machine::TestEnd::Following_Error || c.how == machine::TestEnd::Chip_Not_Responding)
            return which + " ended by a trip: the drive was off at its end";
        if (c.points.size() < fewest_points)
            return which + " is too short to fit (" + std::to_string(c.points.size()) + " samples; at least " +
                   std::to_string(fewest_points) + ")";
        const auto [lo, hi] = std::minmax_element(c.points.begin(), c.points.end(),
                                                  [](const Point& a, const Point& b) { return a.real < b.real; });
        travel = std::max<std::int64_t>(travel, std::int64_t{hi->real} - lo->real);
    }
    if (travel < least_travel)
        return "the captures are too quiet to fit: the axis moved " + std::to_string(travel) + " counts (at least " +
               std::to_string(least_travel) + ")";
    return {};
}

}  // namespace

std::string fitted_figure_list() {
    std::string list;
    for (const std::string_view n : fitted_figures) list += (list.empty() ? "" : ", ") + std::string(n);
    return list;
}

double fitted_figure(const Fit& f, std::string_view name) {
    if (name == "drive-gain") return f.plant.gain;
    if (name == "viscous-friction") return f.plant.damping;
    if (name == "dry-friction") return f.plant.dry_friction;
    if (name == "rms-residual") return f.rms_residual;
    if (name == "peak-residual") return static_cast<double>(f.peak_residual);
    return f.model_runs;
}

std::string fit_words(const Fit& f) {
    const auto pm = [](std::string_view what, double v, double d) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %.4g \u00b1 %.2g", std::string(what).c_str(), v, d);
        return std::string(text);
    };
    char residual[96];
    std::snprintf(residual, sizeof residual, "residual %.3g counts RMS, %lld peak", f.rms_residual,
                  static_cast<long long>(f.peak_residual));
    return pm("drive gain", f.plant.gain, f.uncertainty.gain) + ", " +
           pm("viscous friction", f.plant.damping, f.uncertainty.damping) + ", " +
           pm("dry friction", f.plant.dry_friction, f.uncertainty.dry_friction) + ", " + residual;
}

Apart apart(const Capture& c, const PlantParameters& plant) {
    Apart a;
    if (c.points.empty()) return a;
    const std::vector<Point> predicted = replay(c, plant);
    double sum = 0;
    for (std::size_t k = 0; k < predicted.size(); ++k) {
        const Point& m = c.points[k];
        const Point& p = predicted[k];
        a.measured_peak = std::max<std::int64_t>(a.measured_peak, std::abs(std::int64_t{m.real} - m.desired));
        a.predicted_peak = std::max<std::int64_t>(a.predicted_peak, std::abs(std::int64_t{p.real} - p.desired));
        const std::int64_t d = std::abs(std::int64_t{p.real} - m.real);
        a.most = std::max(a.most, d);
        sum += static_cast<double>(d * d);
    }
    a.rms = std::sqrt(sum / static_cast<double>(predicted.size()));
    return a;
}

std::string apart_words(const Apart& a) {
    char text[200];
    const double percent = a.measured_peak == 0 ? 0.0
                                                : 100.0 * static_cast<double>(std::abs(a.predicted_peak - a.measured_peak)) /
                                                      static_cast<double>(a.measured_peak);
    std::snprintf(text, sizeof text,
                  "predicted peak %lld, measured %lld (%.1f %% apart); real %.3g RMS apart, %lld at most",
                  static_cast<long long>(a.predicted_peak), static_cast<long long>(a.measured_peak), percent, a.rms,
                  static_cast<long long>(a.most));
    return text;
}

std::vector<Point> replay(const Capture& c, const PlantParameters& plant) { return replay(c.points, c.gains, plant); }

std::vector<Point> replay(std::span<const Point> points, const controller::Filter& gains, const PlantParameters& plant) {
    std::vector<Point> out(points.begin(), points.end());
    if (out.empty()) return out;
    play(points, gains, plant, [&](std::size_t k, std::int32_t real) { out[k].real = real; });
    return out;
}

std::variant<Fit, std::string> fit(std::span<const Capture* const> captures, const PlantParameters& start) {
    if (std::string why = why_not(captures); !why.empty()) return why;
    Objective f{captures};
    // From the start and from a lighter and a heavier, freer and stiffer axis: the best found.
    const Vec from = logs_of(start);
    Vec best_at = from;
    double best = std::numeric_limits<double>::infinity();
    for (const Vec shift : {Vec{0, 0, 0}, Vec{0.5, -0.5, 0.5}, Vec{-0.5, 0.5, -0.5}}) {
        Vec x = from;
        for (std::size_t i = 0; i < unknowns; ++i) x[i] += shift[i];
        double value = 0;
        x = simplex_search(f, x, 0.3, 400, value);
        // Restarted where it stopped, with fresh steps: a simplex that collapsed early goes on.
        x = simplex_search(f, x, 0.05, 200, value);
        if (value < best) best = value, best_at = x;
    }
    Fit out;
    out.plant = plant_of(best_at);
    const Vec deviation = log_deviations(f, best_at, best);
    // A deviation of d in the logarithm: about d times the value.
    out.uncertainty = {out.plant.gain * deviation[0], out.plant.damping * deviation[1],
                       out.plant.dry_friction * deviation[2], out.plant.static_friction * deviation[2]};
    std::size_t samples = 0;
    for (const Capture* c : captures) {
        const std::vector<Point> response = replay(*c, out.plant);
        ++f.runs;
        for (std::size_t k = 1; k < c->points.size(); ++k, ++samples)
            out.peak_residual =
                std::max<std::int64_t>(out.peak_residual, std::abs(std::int64_t{response[k].real} - c->points[k].real));
    }
    out.rms_residual = std::sqrt(best / static_cast<double>(std::max<std::size_t>(samples, 1)));
    out.model_runs = f.runs;
    return out;
}

}  // namespace tuning
