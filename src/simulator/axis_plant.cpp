#include "simulator/axis_plant.h"

#include <cmath>

namespace simulator {

bool AxisPlant::at_rest(std::int16_t dac) const {
    return velocity_ == 0 && std::abs(p_.gain * dac) <= p_.static_friction;
}

void AxisPlant::step(std::int16_t dac) {
    if (at_rest(dac)) return;
    const double free = velocity_ + p_.gain * dac - p_.damping * velocity_;
    // Friction brakes the load to rest within the sample but never reverses it.
    velocity_ = std::abs(free) <= p_.dry_friction ? 0.0 : free - std::copysign(p_.dry_friction, free);
    position_ += velocity_;
}

}  // namespace simulator
