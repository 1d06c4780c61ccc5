/*
 * Converts design measures from twips to whole pixels, with separate horizontal and vertical
 * resolutions.
 */
#include "windows/units.h"

#include <cmath>

namespace windows {

namespace {
constexpr double twips_per_inch = 1440.0;
}

int to_pixels(int twips, double dots_per_inch) {
    // Rounds to the nearest pixel: 100 twips at 96 dots per inch are 6.67, so 7.
    return static_cast<int>(std::lround(twips * dots_per_inch / twips_per_inch));
}

QRect place_of(const machine::layout::Control& c, double dpi_x, double dpi_y) {
    return QRect(to_pixels(c.left, dpi_x), to_pixels(c.top, dpi_y), to_pixels(c.width, dpi_x),
                 to_pixels(c.height, dpi_y));
}

}  // namespace windows
