#include "tuning/suggest.h"

#include <algorithm>
#include <cmath>

#include "tuning/fit.h"

namespace tuning {

namespace {

// Hunting at rest: the real position turning back more than once in the capture's last half second.
bool hunts(std::span<const Point> points) {
    const auto tail_from = points.back().t - std::chrono::milliseconds(500);
    int turns = 0, direction = 0;
    std::int32_t last = points.front().real;
    for (const Point& p : points) {
        if (p.t < tail_from) {
            last = p.real;
            continue;
        }
        const int d = (p.real > last) - (p.real < last);
        if (d != 0 && direction != 0 && d != direction) ++turns;
        if (d != 0) direction = d;
        last = p.real;
    }
    return turns > 1;
}

struct Tried {
    bool within = false;
    Figures figures;
};

Tried tried(const Capture& stroke, const controller::Filter& g, const simulator::PlantParameters& p,
            const Limits& limits, int& runs) {
    ++runs;
    const std::vector<Point> r = replay(stroke.points, g, p);
    Tried t;
    t.figures = figures(r, stroke.move, stroke.limit, limits.band);
    t.within = t.figures.trip_margin > 0 && t.figures.overshoot_percent <= limits.overshoot_percent &&
               t.figures.settling_time && *t.figures.settling_time <= limits.settling && !hunts(r);
    return t;
}

}  // namespace

simulator::PlantParameters heavier(const simulator::PlantParameters& p) {
    return {p.gain / 1.3, p.damping / 1.3, p.dry_friction / 1.3, p.static_friction / 1.3};
}

simulator::PlantParameters stiffer(const simulator::PlantParameters& p) {
    return {p.gain, p.damping * 1.5, p.dry_friction * 1.5, p.static_friction * 1.5};
}

Suggested suggest(const Capture& stroke, const simulator::PlantParameters& plant, const Limits& limits,
                  const controller::Filter& current, const controller::Filter& lowest,
                  const controller::Filter& highest, const std::function<bool(double)>& progress) {
    Suggested out;
    struct Found {
        controller::Filter gains;
        Figures figures;
    };
    std::vector<Found> found;
    // Values spread evenly on a logarithmic scale between the limits, each ends included.
    const auto spread = [](hardware::Long lo, hardware::Long hi, int n) {
        std::vector<hardware::Long> v;
        const double a = std::log(std::max<double>(lo, 1)), b = std::log(std::max<double>(hi, 1));
        for (int i = 0; i < n; ++i) v.push_back(static_cast<hardware::Long>(std::lround(std::exp(a + (b - a) * i / (n - 1)))));
        if (lo == 0) v.front() = 0;
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    const auto kps = spread(lowest.kp, highest.kp, 12), kis = spread(lowest.ki, highest.ki, 6),
               kds = spread(lowest.kd, highest.kd, 12);
    const double total = static_cast<double>(kps.size() * kis.size() * kds.size());
    double done = 0;
    for (const hardware::Long kp : kps)
        for (const hardware::Long ki : kis)
            for (const hardware::Long kd : kds) {
                if (progress && !progress(done / total)) {
                    out.cancelled = true;
                    goto ranked;
                }
                ++done;
                controller::Filter g = current;
                g.kp = kp, g.ki = ki, g.kd = kd;
                const Tried t = tried(stroke, g, plant, limits, out.model_runs);
                if (!t.within) continue;
                if (!tried(stroke, g, heavier(plant), limits, out.model_runs).within) continue;
                if (!tried(stroke, g, stiffer(plant), limits, out.model_runs).within) continue;
                found.push_back({g, t.figures});
            }
ranked:
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.figures.peak_error < b.figures.peak_error; });
    for (const Found& f : found) {
        if (out.best.size() == 3) break;
        ++out.model_runs;
        out.best.push_back({f.gains, f.figures, replay(stroke.points, f.gains, plant)});
    }
    if (progress) progress(1);
    return out;
}

}  // namespace tuning
