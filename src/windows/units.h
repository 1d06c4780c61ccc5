#pragma once
#include <QRect>

#include "machine/window_model/layout.h"

namespace windows {

// 1440 twips make an inch, so 15 twips are one pixel at 96 dots per inch.
int to_pixels(int twips, double dots_per_inch);

// A control's place and size on its window, in pixels.
QRect place_of(const machine::layout::Control& c, double dpi_x, double dpi_y);

}  // namespace windows
