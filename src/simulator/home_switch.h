#pragma once
#include <cstdint>

namespace simulator {

// A home switch at a fixed place on the axis, closed beyond it. It closes once the
// load passes position + hysteresis/2 and opens again below position - hysteresis/2,
// so a load resting on the switch point does not make it chatter.
class HomeSwitch {
public:
    HomeSwitch(double position, double hysteresis) : position_(position), half_band_(hysteresis / 2) {}

    // Follows the load; true when the switch changed. A stuck switch never changes.
    bool update(double load, bool stuck);
    // True when update() would change nothing.
    bool settled(double load, bool stuck) const { return stuck || closes(load) == closed_; }

    bool closed() const { return closed_; }
    // Every change so far, closing and opening alike.
    std::uint32_t edges() const { return edges_; }

private:
    bool closes(double load) const { return closed_ ? load > position_ - half_band_ : load >= position_ + half_band_; }

    double position_;
    double half_band_;
    bool closed_ = false;
    std::uint32_t edges_ = 0;
};

}  // namespace simulator
