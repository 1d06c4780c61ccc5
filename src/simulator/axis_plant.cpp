#include "simulator/axis_plant.h"

#include <bit>
#include <cmath>
#include <map>
#include <mutex>

namespace simulator {

const AxisPlant::DriveForces* AxisPlant::forces_for(double gain) {
    static std::mutex guard;
    static std::map<std::uint64_t, DriveForces> tables;  // by the gain's bits; nodes never move
    const std::lock_guard lock(guard);
    const auto [it, made] = tables.try_emplace(std::bit_cast<std::uint64_t>(gain));
    if (made)
        for (int dac = -128; dac < 128; ++dac) it->second[static_cast<std::size_t>(dac + 128)] = gain * dac;
    return &it->second;
}

bool AxisPlant::at_rest(std::int16_t dac) const {
    return velocity_ == 0 && std::abs(force(dac)) <= p_.static_friction;
}

void AxisPlant::step(std::int16_t dac) {
    if (at_rest(dac)) return;
    // The drive mostly stays from one sample to the next. Behind a predicted branch, the
    // force of the last one lets the processor go on with the next samples before this
    // sample's drive is worked out from the encoder through the filter.
    if (dac != dac_) [[unlikely]] {
        dac_ = dac;
        dac_force_ = force(dac);
    }
    const double free = velocity_ + dac_force_ - p_.damping * velocity_;
    // Friction brakes the load to rest within the sample but never reverses it.
    velocity_ = std::abs(free) <= p_.dry_friction ? 0.0 : free - std::copysign(p_.dry_friction, free);
    position_ += velocity_;
}

}  // namespace simulator
