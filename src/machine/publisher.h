#pragma once
// Publishes what the machine's parts do not announce themselves: the bus
// transactions and output switches seen on the port, chip health changes (looked
// for at every port access and after each step), and the changes of homing phase
// and serial fault found after each step.
#include <array>
#include <string>

#include "hardware/bus.h"
#include "machine/events.h"

namespace machine {

class Publisher {
public:
    // Watches the bus until destroyed.
    Publisher(hardware::Bus& bus, EventStream& events);
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    void check_health() {
        if (bus_.health_touches() != health_touches_) compare_health();
    }
    // `home_position` and `seek_bound` go with a change of phase (see HomingPhaseChanged).
    void check_homing(Axis axis, HomingPhase phase, Long home_position, platform::Duration seek_bound);
    void check_serial(const std::string& fault);

private:
    void compare_health();
    void follow_subscriptions();
    void port_access(const hardware::PortAccess& a);
    void bus_event(const hardware::BusEvent& e);
    void aux_written(Byte value);

    hardware::Bus& bus_;
    EventStream& events_;
    bool decoding_ = false;  // someone wants the bus transactions: the bus decodes every access
    Byte aux_;
    std::array<hardware::ChipHealth, 2> health_{};
    std::uint64_t health_touches_ = ~std::uint64_t{0};  // of the bus at the last comparison
    std::array<HomingPhase, 2> homing_{HomingPhase::Idle, HomingPhase::Idle};
    std::string serial_fault_;
};

}  // namespace machine
