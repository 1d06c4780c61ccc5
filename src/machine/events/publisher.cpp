#include "machine/events/publisher.h"

#include <utility>

#include "hardware/ports.h"

namespace machine {

namespace {

// Outputs as Init_Ports leaves them: valve closed, drive off.
constexpr Byte outputs_off = hardware::aux::Rotary_Drive;

bool output_on(Output o, Byte aux) {
    if (o == Output::Abrasive_Valve) return (aux & hardware::aux::Abrasive_Valve) != 0;
    return (aux & hardware::aux::Rotary_Drive) == 0;  // active low
}

}  // namespace

Publisher::Publisher(hardware::Bus& bus, EventStream& events)
    : bus_(bus), events_(events), aux_(outputs_off) {
    bus_.watch([this](const hardware::PortAccess& a) { port_access(a); });
    events_.on_subscriptions_changed([this] { follow_subscriptions(); });
    follow_subscriptions();
}

Publisher::~Publisher() {
    events_.on_subscriptions_changed(nullptr);
    bus_.decode(nullptr);
    bus_.watch(nullptr);
}

// The bus decodes its accesses only while someone wants the bus transactions; the
// accesses that may change what else is published (the auxiliary writes and those after
// a health change) come to port_access() first in any case.
void Publisher::follow_subscriptions() {
    const bool all = events_.wanted<BusTransaction>();
    if (all == decoding_) return;
    decoding_ = all;
    if (all)
        bus_.decode([this](const hardware::BusEvent& e) { bus_event(e); });
    else
        bus_.decode(nullptr);
}

// Health changes inside bus operations (a wait giving up) show at the next access already.
void Publisher::port_access(const hardware::PortAccess& a) {
    check_health();
    // While decoding, the auxiliary write comes back as a bus event.
    if (!decoding_ && a.write && a.address == hardware::Aux_Port) aux_written(a.value);
}

void Publisher::bus_event(const hardware::BusEvent& e) {
    if (e.kind == hardware::BusEventKind::Aux) aux_written(e.value);
    events_.publish(BusTransaction{e});
}

void Publisher::aux_written(Byte value) {
    for (Output o : {Output::Abrasive_Valve, Output::Rotary_Drive})
        if (output_on(o, value) != output_on(o, aux_))
            events_.publish(OutputSwitched{o, output_on(o, value), exiting_ ? std::string() : by_hand_});
    aux_ = value;
}

Outputs Publisher::outputs() const {
    return {output_on(Output::Abrasive_Valve, aux_), output_on(Output::Rotary_Drive, aux_)};
}

void Publisher::compare_health() {
    health_touches_ = bus_.health_touches();
    for (Byte chip = 0; chip < 2; ++chip) {
        const hardware::ChipHealth& now = bus_.health(chip);
        if (now == health_[chip]) continue;
        const hardware::ChipHealth before = health_[chip];
        health_[chip] = now;
        events_.publish(ChipHealthChanged{chip, now, before});
    }
}

void Publisher::check_homing(Axis axis, HomingPhase phase, Long home_position, platform::Duration seek_bound) {
    const Byte i = hardware::chip_of(axis);
    HomingPhase& last = homing_[i];
    if (phase == last) return;
    const HomingPhase before = last;
    last = phase;
    const bool tripped = phase == HomingPhase::Idle && tripped_[i];
    if (phase == HomingPhase::Idle) tripped_[i] = false;
    events_.publish(HomingPhaseChanged{axis, phase, before, home_position, seek_bound, tripped});
}

void Publisher::homing_tripped(const HomingTripped& trip) {
    tripped_[hardware::chip_of(trip.axis)] = true;
    events_.publish(trip);
}

void Publisher::exit_begun(std::string how) {
    exiting_ = true;
    events_.publish(ExitBegun{std::move(how)});
}

void Publisher::check_serial(const std::string& fault) {
    if (fault == serial_fault_) return;
    serial_fault_ = fault;
    events_.publish(SerialFaultChanged{fault});
}

}  // namespace machine
