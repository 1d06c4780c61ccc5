#pragma once
// Publishes what the machine's parts do not announce themselves: the bus
// transactions and output switches seen on the port, chip health changes (looked
// for at every port access and after each step), the changes of homing phase
// and serial fault found after each step, and the beginning of the exit sequence.
#include <array>
#include <string>

#include "hardware/bus.h"
#include "machine/events/events.h"

namespace machine {

class Publisher {
public:
    // Watches the bus until destroyed.
    Publisher(hardware::Bus& bus, EventStream& events);
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // The outputs as last written.
    Outputs outputs() const;
    void check_health() {
        if (bus_.health_touches() != health_touches_) compare_health();
    }
    // `home_position` and `seek_bound` go with a change of phase (see HomingPhaseChanged).
    void check_homing(Axis axis, HomingPhase phase, Long home_position, platform::Duration seek_bound);
    // A homing tripped: told now, and the end of that homing that follows is told as the trip's.
    void homing_tripped(const HomingTripped& trip);
    void check_serial(const std::string& fault);
    // While the click on `control` is handled, an output it switches is switched by hand
    // (empty: by the program).
    void by_hand(std::string control) { by_hand_ = std::move(control); }
    // The exit sequence begins, asked for by `how`: from now on the program switches the outputs.
    void exit_begun(std::string how);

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
    std::array<bool, 2> tripped_{};  // the axis's homing tripped and its end is still to be told
    std::string serial_fault_;
    std::string by_hand_;
    bool exiting_ = false;
};

}  // namespace machine
