/*
 * Flips the switch and counts an edge whenever the load unsettles it.
 */
#include "simulator/home_switch.h"

namespace simulator {

bool HomeSwitch::update(double load, bool stuck) {
    if (settled(load, stuck)) return false;
    closed_ = !closed_;
    ++edges_;
    return true;
}

}  // namespace simulator
