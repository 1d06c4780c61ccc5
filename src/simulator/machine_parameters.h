#pragma once
#include <array>
#include <cstdint>

#include "simulator/axis_plant.h"

namespace simulator {

// The simulated machine, one entry per axis (main = chip 0, polish = chip 1),
// in counts and 512 us samples. Chosen so that the machine's default filters
// follow its default strokes well inside their following-error limits and a
// badly tuned filter visibly does not; tests/simulator measures them.
struct AxisParameters {
    PlantParameters plant;
    double switch_position;      // counts from the power-on position
    double switch_hysteresis;    // counts
    std::int32_t counts_per_revolution;
    bool operator==(const AxisParameters&) const = default;
};

// Main axis first.
using MachineParameters = std::array<AxisParameters, 2>;

// The built-in machine.
inline constexpr MachineParameters machine_parameters{{
    // Main stroke axis: 0.333 counts/sample of speed per drive step, 100-sample time constant.
    {{3.33e-3, 0.01, 0.006, 0.006}, 30000.0, 150.0, 4000},
    // Polish axis: 1.28 counts/sample per drive step, 60-sample time constant.
    {{2.13e-2, 0.0167, 0.012, 0.012}, 50000.0, 150.0, 4000},
}};

}  // namespace simulator
