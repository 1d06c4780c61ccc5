#pragma once
// How the design's fonts and colours look on this system.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <optional>

#include "machine/window_model/layout.h"
#include "machine/window_model/window.h"

namespace windows {

// "MS Sans Serif" does not exist here: a narrow sans-serif of the same size stands in.
QFont font_of(machine::layout::Font f);

// A label's fill, or nullopt when it shows the window's own background.
std::optional<QColor> background_of(machine::layout::Back b, const QPalette& system);

// A state button's face: pure red while on, the system's button face while off.
QColor face_of(machine::Colour c, const QPalette& system);

}  // namespace windows
