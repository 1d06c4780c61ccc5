#pragma once
// The machine as the monitor draws it, in numbers.
#include <array>
#include <cstdint>
#include <optional>

namespace monitor {

struct AxisPicture {
    double real = 0;                        // the carriage, in counts of the real position
    std::optional<double> home_mark;        // where the home switch sits, when known
    std::optional<bool> switch_made;
    std::optional<std::int64_t> stroke_end;  // the axis's last run stroked between -stroke_end and +stroke_end
    std::optional<std::int32_t> target;     // the position last loaded
    std::optional<bool> motor_on;
    bool operator==(const AxisPicture&) const = default;
};

struct MachinePicture {
    std::array<AxisPicture, 2> axes;  // main, polish
    bool valve_open = false;
    bool rotary_on = false;
    bool operator==(const MachinePicture&) const = default;
};

}  // namespace monitor
