#include "simulator/home_switch.h"

namespace simulator {

bool HomeSwitch::update(double load, bool stuck) {
    if (stuck) return false;
    const bool closed = closed_ ? load > position_ - half_band_ : load >= position_ + half_band_;
    if (closed == closed_) return false;
    closed_ = closed;
    ++edges_;
    return true;
}

}  // namespace simulator
