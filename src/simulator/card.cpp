#include "simulator/card.h"

#include "hardware/ports.h"
#include "simulator/card_impl.h"
#include "simulator/machine_parameters.h"

namespace simulator {

namespace ln = hardware::line;

namespace {

constexpr std::uint16_t bus_base = hardware::Data_Port;
constexpr std::uint16_t aux_base = hardware::Aux_Port;
constexpr std::uint16_t port_span = 4;

constexpr std::array<Fault, 2> stuck_busy{Fault::Chip0_Stuck_Busy, Fault::Chip1_Stuck_Busy};
constexpr std::array<Fault, 2> never_completes{Fault::Chip0_Never_Completes, Fault::Chip1_Never_Completes};
constexpr std::array<Fault, 2> no_reset{Fault::Chip0_No_Reset, Fault::Chip1_No_Reset};
constexpr std::array<Fault, 2> encoder_lost{Fault::Main_Encoder_Lost, Fault::Polish_Encoder_Lost};
constexpr std::array<Fault, 2> switch_stuck{Fault::Main_Switch_Stuck, Fault::Polish_Switch_Stuck};

bool in_block(std::uint16_t address, std::uint16_t base) { return address >= base && address < base + port_span; }

// All of `mask`'s lines asserted (low).
bool asserted(std::uint8_t lines, std::uint8_t mask) { return (lines & mask) == 0; }

std::size_t index(Axis axis) { return axis == Axis::Main ? 0 : 1; }

}  // namespace

MachineAxis::MachineAxis(int i)
    : plant(machine_parameters[i].plant),
      encoder(machine_parameters[i].counts_per_revolution),
      home_switch(machine_parameters[i].switch_position, machine_parameters[i].switch_hysteresis) {
    home_switch.update(plant.position(), false);
}

Card::Impl::Impl(Card& card, platform::Clock& c)
    : clock(c),
      next_sample(c.now() + sample_period),
      chips{MotionChip(c.now()), MotionChip(c.now())},
      axes{MachineAxis(0), MachineAxis(1)},
      serial(card) {}

// Idle stretches are skipped only where a sample would change nothing, so the
// result is exactly that of stepping through them.
platform::Duration Card::Impl::advance() {
    const Time now = clock.now();
    while (next_sample <= now) {
        if (skip_idle && quiet()) {
            const std::int64_t samples = (now - next_sample) / sample_period + 1;
            for (MotionChip& chip : chips) chip.skip(samples);
            next_sample += samples * sample_period;
            break;
        }
        step_sample();
        next_sample += sample_period;
    }
    return now;
}

bool Card::Impl::quiet() const {
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const MachineAxis& axis = axes[i];
        if (!chips[i].quiet() || !axis.plant.at_rest(chips[i].output()) ||
            !axis.home_switch.settled(axis.plant.position(), has(switch_stuck[i])))
            return false;
    }
    return true;
}

void Card::Impl::step_sample() {
    for (std::size_t i = 0; i < chips.size(); ++i) {
        MachineAxis& axis = axes[i];
        axis.plant.step(chips[i].step());
        sense_encoder(i);
        axis.home_switch.update(axis.plant.position(), has(switch_stuck[i]));
    }
}

void Card::Impl::sense_encoder(std::size_t i) {
    Encoder& encoder = axes[i].encoder;
    if (encoder.update(axes[i].plant.position(), has(encoder_lost[i]))) chips[i].index_pulse(encoder.pulse_count());
    chips[i].encoder(encoder.count());
}

std::uint8_t Card::Impl::control_lines() const { return bus_port.drive(ParallelPort::B).value_or(0xFF); }

// What the data bus carries: port A's output latch while write enable lets it
// through, and the chips whose chip select and read strobe are both asserted.
// Undriven lines are pulled high.
std::uint8_t Card::Impl::bus(std::uint8_t lines, Time now) const {
    std::uint8_t value = 0xFF;
    if (const auto a = bus_port.drive(ParallelPort::A); a && (!bus_port.bidirectional() || asserted(lines, ln::Write_Enable)))
        value &= *a;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const auto chip = static_cast<hardware::Byte>(i);
        if (asserted(lines, ln::chip_select(chip) | ln::Read_Strobe)) value &= chips[i].driven(lines & ln::Port_Select, now);
    }
    return value;
}

// The chips see edges between successive levels of the control lines.
void Card::Impl::lines_changed(std::uint8_t after, Time now) {
    const std::uint8_t before = lines;
    if (after == before) return;
    lines = after;
    const auto fell = static_cast<std::uint8_t>(before & ~after);
    const auto rose = static_cast<std::uint8_t>(~before & after);
    if (fell & ln::Reset)
        for (MotionChip& chip : chips) chip.hold_reset(now);
    if (rose & ln::Reset)
        for (std::size_t i = 0; i < chips.size(); ++i) chips[i].release_reset(now, has(no_reset[i]));
    constexpr std::uint8_t strobes = ln::Read_Strobe | ln::Write_Strobe | ln::Chip_Select_0 | ln::Chip_Select_1;
    for (std::size_t i = 0; i < chips.size() && ((fell | rose) & strobes); ++i) {
        const std::uint8_t select = ln::chip_select(static_cast<hardware::Byte>(i));
        const std::uint8_t write = select | ln::Write_Strobe;
        const std::uint8_t read = select | ln::Read_Strobe;
        if (asserted(before, write) && !asserted(after, write)) chips[i].write(before & ln::Port_Select, bus(before, now), now);
        if (!asserted(before, read) && asserted(after, read)) chips[i].begin_read(after & ln::Port_Select, now);
        if (asserted(before, read) && !asserted(after, read)) chips[i].end_read(before & ln::Port_Select, now);
    }
    if ((fell & ln::Read_Latch) && bus_port.bidirectional()) bus_port.strobe(bus(after, now));
}

void Card::Impl::aux_changed(Time now) {
    const auto pins = aux_port.drive(ParallelPort::A);
    const bool valve = pins && (*pins & hardware::aux::Abrasive_Valve);
    const bool rotary = pins && !(*pins & hardware::aux::Rotary_Drive);
    if (valve != valve_open) {
        valve_open = valve;
        valve_switched_at = now;
    }
    if (rotary != rotary_on) {
        rotary_on = rotary;
        rotary_switched_at = now;
    }
}

void Card::Impl::write(std::uint16_t address, std::uint8_t value, Time now) {
    if (in_block(address, bus_base)) {
        bus_port.write(address - bus_base, value);
        lines_changed(control_lines(), now);
    } else if (in_block(address, aux_base)) {
        aux_port.write(address - aux_base, value);
        aux_changed(now);
    }
}

std::uint8_t Card::Impl::read(std::uint16_t address, Time now) {
    constexpr std::uint8_t floating = 0xFF;
    if (in_block(address, bus_base)) {
        const unsigned port = address - bus_base;
        return bus_port.read(port, port == ParallelPort::A ? bus(lines, now) : floating);
    }
    if (in_block(address, aux_base)) return aux_port.read(address - aux_base, floating);
    return floating;
}

Card::Card(platform::Clock& clock) : impl_(std::make_unique<Impl>(*this, clock)) {}
Card::~Card() = default;

void Card::Out32(std::uint16_t address, std::uint8_t value) {
    impl_->clock.spend(Impl::bus_access_time);
    const platform::Duration now = impl_->advance();
    if (impl_->has(Fault::Card_Absent)) return;
    impl_->write(address, value, now);
}

std::uint8_t Card::Inp32(std::uint16_t address) {
    impl_->clock.spend(Impl::bus_access_time);
    const platform::Duration now = impl_->advance();
    if (impl_->has(Fault::Card_Absent)) return 0xFF;
    return impl_->read(address, now);
}

void Card::set_fault(Fault f, bool on) {
    impl_->advance();
    impl_->faults[static_cast<std::size_t>(f)] = on;
    for (std::size_t i = 0; i < impl_->chips.size(); ++i) {
        impl_->chips[i].set_stuck_busy(impl_->has(stuck_busy[i]));
        impl_->chips[i].set_never_completes(impl_->has(never_completes[i]));
    }
}

bool Card::fault(Fault f) const { return impl_->has(f); }

void Card::push(Axis axis, std::int32_t counts) {
    impl_->advance();
    const std::size_t i = index(axis);
    impl_->axes[i].plant.push(counts);
    impl_->sense_encoder(i);
}

bool Card::valve_open() {
    impl_->advance();
    return impl_->valve_open;
}
bool Card::rotary_on() {
    impl_->advance();
    return impl_->rotary_on;
}
platform::Duration Card::valve_switched_at() {
    impl_->advance();
    return impl_->valve_switched_at;
}
platform::Duration Card::rotary_switched_at() {
    impl_->advance();
    return impl_->rotary_switched_at;
}

std::int32_t Card::real_position(Axis axis) {
    impl_->advance();
    return impl_->chips[index(axis)].real_position();
}
std::int32_t Card::desired_position(Axis axis) {
    impl_->advance();
    return impl_->chips[index(axis)].desired_position();
}
bool Card::home_switch(Axis axis) {
    impl_->advance();
    return impl_->axes[index(axis)].home_switch.closed();
}

double Card::machine_position(Axis axis) {
    impl_->advance();
    return impl_->axes[index(axis)].plant.position() - AxisPlant::start_position;
}

platform::ModemLinesFactory& Card::serial() { return impl_->serial; }

void Card::skip_idle(bool on) { impl_->skip_idle = on; }

platform::LineCounts Card::switch_edges() {
    impl_->advance();
    return {impl_->axes[0].home_switch.edges(), impl_->axes[1].home_switch.edges()};
}

}  // namespace simulator
