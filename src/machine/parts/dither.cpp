#include "machine/parts/dither.h"

#include <cmath>
#include <cstdlib>

#include "machine/window_model/readouts.h"

namespace machine {

namespace {

constexpr double dither_scale = 2640;  // counts, one standard deviation
constexpr double angle_factor = 6.283;

// Nearest integer, halves to the even neighbour, whatever the rounding mode.
hardware::Long round_half_even(double v) {
    const double below = std::floor(v);
    const double fraction = v - below;
    double r = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0)) r = below + 1;
    return static_cast<hardware::Long>(r);
}

}  // namespace

// Box-Muller; a first draw of exactly 0 has no logarithm and is drawn again.
hardware::Long dither_offset(platform::Uniform& random, WindowControls& window) {
    for (;;) {
        float u1 = random.next();
        while (u1 == 0.0f) u1 = random.next();
        const double l = std::log(static_cast<double>(u1));
        const float u2 = random.next();
        const double c = std::cos(u2 * angle_factor);
        const double v = std::pow(-2 * l, 0.5) * dither_scale * c;
        const hardware::Long d = round_half_even(v);
        window.print(Number_Text(d), true);
        if (std::abs(d) <= dither_bound) return d;
    }
}

}  // namespace machine
