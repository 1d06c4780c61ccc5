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

// In these tables entry 0 belongs to the main axis and its chip and entry 1 to the polishing axis,
// the order that index() gives.
constexpr std::array<Fault, 2> stuck_busy{Fault::Chip0_Stuck_Busy, Fault::Chip1_Stuck_Busy};
constexpr std::array<Fault, 2> never_completes{Fault::Chip0_Never_Completes, Fault::Chip1_Never_Completes};
constexpr std::array<Fault, 2> no_reset{Fault::Chip0_No_Reset, Fault::Chip1_No_Reset};
constexpr std::array<Fault, 2> encoder_lost{Fault::Main_Encoder_Lost, Fault::Polish_Encoder_Lost};
constexpr std::array<Fault, 2> switch_stuck{Fault::Main_Switch_Stuck, Fault::Polish_Switch_Stuck};
constexpr std::array<Fault, 2> jammed{Fault::Main_Jammed, Fault::Polish_Jammed};
constexpr std::array<Fault, 2> drive_lost{Fault::Main_Drive_Lost, Fault::Polish_Drive_Lost};

constexpr std::size_t max_unread_edges = 64;

constexpr bool in_block(std::uint16_t address, std::uint16_t base) { return address >= base && address < base + port_span; }

// All of `mask`'s lines asserted (low).
constexpr bool asserted(std::uint8_t lines, std::uint8_t mask) { return (lines & mask) == 0; }

// What of the control lines can make an edge that counts, one bit each: a chip's strobe
// (its chip select and the strobe both asserted), the reset and the read latch asserted.
namespace state {
constexpr std::uint8_t read(std::size_t chip) { return static_cast<std::uint8_t>(1u << (2 * chip)); }
constexpr std::uint8_t write(std::size_t chip) { return static_cast<std::uint8_t>(2u << (2 * chip)); }
constexpr std::uint8_t strobes = 0x0F;
constexpr std::uint8_t reads = read(0) | read(1);
constexpr std::uint8_t reset = 0x10;
constexpr std::uint8_t latch = 0x20;
// Counted when they end: a chip takes a byte when its write strobe ends, a read ends. When
// they begin: a read, the latch's pulse. Both ways: the reset.
constexpr std::uint8_t ends = strobes | reset;
constexpr std::uint8_t begins = reads | latch | reset;
}  // namespace state
constexpr std::array<std::uint8_t, 256> line_states = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned l = 0; l < table.size(); ++l) {
        const auto lines = static_cast<std::uint8_t>(l);
        std::uint8_t s = 0;
        for (std::size_t chip = 0; chip < 2; ++chip) {
            const std::uint8_t select = ln::chip_select(static_cast<hardware::Byte>(chip));
            if (asserted(lines, select | ln::Read_Strobe)) s |= state::read(chip);
            if (asserted(lines, select | ln::Write_Strobe)) s |= state::write(chip);
        }
        if (asserted(lines, ln::Reset)) s |= state::reset;
        if (asserted(lines, ln::Read_Latch)) s |= state::latch;
        table[l] = s;
    }
    return table;
}();

}  // namespace

MachineAxis::MachineAxis(const AxisParameters& p)
    : parameters(p), plant(p.plant), encoder(p.counts_per_revolution), home_switch(p.switch_position, p.switch_hysteresis) {
    home_switch.update(plant.position(), false);
}

Card::Impl::Impl(Card& card, platform::Clock& c, const MachineParameters& machine)
    : clock(c),
      virtual_clock(dynamic_cast<platform::VirtualClock*>(&c)),
      next_sample(c.now() + sample_period),
      chips{MotionChip(c.now()), MotionChip(c.now())},
      axes{MachineAxis(machine[0]), MachineAxis(machine[1])},
      serial(card) {}

// Idle stretches are skipped only where a sample would change nothing, so the
// result is exactly that of stepping through them.
platform::Duration Card::Impl::advance() {
    const Time now = clock.now();
    // Most port accesses fall between two samples.
    if (next_sample <= now) advance_until(now);
    // Callers use this same instant for their own work, since a real clock may have moved on
    // meanwhile.
    return now;
}

void Card::Impl::advance_until(Time now, bool to_edge) {
    bool edge = false;
    // An axis at rest stays so until the next port access or probe: nothing in between moves it.
    // Its samples are only counted, and skipped in one go on the way out (nothing else reads
    // what a skip changes).
    std::array<bool, 2> resting{};
    std::array<std::int64_t, 2> rested{};
    while (next_sample <= now && !(to_edge && edge)) {
        for (std::size_t i = 0; i < resting.size(); ++i) resting[i] = resting[i] || (skip_idle && axis_quiet(i));
        if (resting[0] && resting[1]) {
            const std::int64_t samples = (now - next_sample) / sample_period + 1;
            for (std::int64_t& r : rested) r += samples;
            next_sample += samples * sample_period;
            break;
        }
        // The usual case (one axis stroking) in a loop of its own.
        if (resting[0] != resting[1]) {
            const std::size_t moving = resting[0] ? 1 : 0;
            const std::int64_t samples = step_alone(moving, now, to_edge, edge);
            stepped[moving] += samples;
            rested[1 - moving] += samples;
            continue;
        }
        edge = step_sample(resting);
        for (std::size_t i = 0; i < resting.size(); ++i) {
            rested[i] += resting[i];
            stepped[i] += !resting[i];
        }
        if (watch)
            note_sample(next_sample, 0, chips[0].desired_position(), chips[0].real_position(), chips[1].desired_position(),
                        chips[1].real_position());
        next_sample += sample_period;
    }
    if (watch) hand_on_samples();
    for (std::size_t i = 0; i < chips.size(); ++i)
        if (rested[i] > 0) chips[i].skip(rested[i]);
}

// Everything it calls is inlined, so that the copies live in registers.
[[gnu::flatten]] std::int64_t Card::Impl::step_alone(std::size_t i, Time now, bool to_edge, bool& edge) {
    MotionChip chip = chips[i];
    MachineAxis axis = axes[i];
    const AxisFaults f = axis_faults(i);
    Time t = next_sample;
    std::int64_t samples = 0;
    // The resting axis stays where it is.
    const MotionChip& other = chips[1 - i];
    const std::int32_t other_desired = other.desired_position(), other_real = other.real_position();
    while (t <= now && !axis_quiet(chip, axis, f)) {
        ++samples;
        const bool changed = step_axis(chip, axis, f);
        if (changed) {
            edge = true;
            note_edge(t);
        }
        if (watch) note_sample(t, i, chip.desired_position(), chip.real_position(), other_desired, other_real);
        t += sample_period;
        if (changed && to_edge) break;
    }
    chips[i] = chip;
    axes[i] = axis;
    next_sample = t;
    return samples;
}

bool Card::Impl::quiet() const { return axis_quiet(0) && axis_quiet(1); }

AxisFaults Card::Impl::axis_faults(std::size_t i) const {
    return {has(jammed[i]), has(drive_lost[i]), has(encoder_lost[i]), has(switch_stuck[i])};
}

// Tells whether a further sample would leave chip, load and switch unchanged. It takes its objects
// as arguments so that step_alone() can ask about its local copies.
bool Card::Impl::axis_quiet(const MotionChip& chip, const MachineAxis& axis, AxisFaults f) {
    // The chip first: while it moves (most samples asked) that answers at once.
    if (!chip.quiet()) return false;
    // A held load rests once its first held sample has stopped it; a lost drive gives the load nothing.
    const bool resting = f.jammed ? axis.plant.velocity() == 0 : axis.plant.at_rest(f.drive_lost ? 0 : chip.output());
    return resting && axis.home_switch.settled(axis.plant.position(), f.switch_stuck);
}

bool Card::Impl::step_sample(std::array<bool, 2> resting) {
    bool edge = false;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        // Both axes may switch in the same sample; each then adds its own entry with the same
        // time.
        if (resting[i] || !step_axis(chips[i], axes[i], axis_faults(i))) continue;
        edge = true;
        note_edge(next_sample);
    }
    return edge;
}

// The order makes the control loop: the chip computes its drive from the count it was given at the
// end of the previous sample, the load moves, and only then are encoder and switch read at the new
// position.
bool Card::Impl::step_axis(MotionChip& chip, MachineAxis& axis, AxisFaults f) {
    const std::int16_t output = chip.step();
    if (f.jammed)
        axis.plant.hold();
    else
        axis.plant.step(f.drive_lost ? 0 : output);
    sense_encoder(chip, axis, f.encoder_lost);
    return axis.home_switch.update(axis.plant.position(), f.switch_stuck);
}

void Card::Impl::note_edge(Time at) {
    unread_edges.push_back(at);
    // Foresight reads each edge within a poll interval; where nobody looks ahead the
    // list stays short all the same.
    if (unread_edges.size() > max_unread_edges) {
        unread_edges.pop_front();
        // A dropped edge counts as read, which keeps edges_read in step with the totals that
        // next_switch_edge() compares it with.
        ++edges_read;
    }
}

// Shared by step_axis() and push(), so a load moved by hand reaches the chip the same way as a
// driven one.
void Card::Impl::sense_encoder(MotionChip& chip, MachineAxis& axis, bool lost) {
    Encoder& encoder = axis.encoder;
    if (encoder.update(axis.plant.position(), lost)) chip.index_pulse(encoder.pulse_count());
    chip.encoder(encoder.count());
}

// While port B drives nothing, all lines read high, which for these active-low lines means none is
// asserted.
std::uint8_t Card::Impl::control_lines() const { return bus_port.drive(ParallelPort::B).value_or(0xFF); }

// What the data bus carries: port A's output latch while write enable lets it
// through, and the chips whose chip select and read strobe are both asserted.
// Undriven lines are pulled high.
std::uint8_t Card::Impl::bus(std::uint8_t control, Time now) const {
    std::uint8_t value = 0xFF;
    if (const auto a = bus_port.drive(ParallelPort::A); a && (!bus_port.bidirectional() || asserted(control, ln::Write_Enable)))
        value &= *a;
    const std::uint8_t s = line_states[control];
    for (std::size_t i = 0; i < chips.size(); ++i)
        if (s & state::read(i)) value &= chips[i].driven(control & ln::Port_Select, now);
    return value;
}

// The chips see edges between successive levels of the control lines. Most changes of a
// bus cycle (a select, the write enable, a write strobe falling, the read latch rising)
// make none that counts: those only note the lines.
inline void Card::Impl::lines_changed(std::uint8_t after, Time now) {
    const std::uint8_t before = lines;
    const std::uint8_t was = line_state;
    const std::uint8_t is = line_states[after];
    lines = after;
    line_state = is;
    if ((was & ~is & state::ends) | (is & ~was & state::begins)) [[unlikely]]
        edges(before, after, was, is, now);
}

void Card::Impl::edges(std::uint8_t before, std::uint8_t after, std::uint8_t was, std::uint8_t is, Time now) {
    const auto ended = static_cast<std::uint8_t>(was & ~is);
    const auto begun = static_cast<std::uint8_t>(is & ~was);
    if ((was ^ is) & state::reset) [[unlikely]]
        reset_changed(after, now);
    // The read latch's pulse alone is the most common edge of all: a byte of every read.
    if ((ended | begun) & state::strobes)
        for (std::size_t i = 0; i < chips.size(); ++i) {
            if (ended & state::write(i)) chips[i].write(before & ln::Port_Select, bus(before, now), now);
            if (begun & state::read(i)) chips[i].begin_read(after & ln::Port_Select, now);
            if (ended & state::read(i)) chips[i].end_read(before & ln::Port_Select, now);
        }
    if ((begun & state::latch) && bus_port.bidirectional()) bus_port.strobe(bus(after, now));
}

// Low holds both chips in reset; the rising edge lets them go, and only then is the no-reset fault
// looked up.
void Card::Impl::reset_changed(std::uint8_t after, Time now) {
    if (!(after & ln::Reset))
        for (MotionChip& chip : chips) chip.hold_reset(now);
    else
        for (std::size_t i = 0; i < chips.size(); ++i) chips[i].release_reset(now, has(no_reset[i]));
}

void Card::Impl::aux_changed(Time now) {
    // If port A drives nothing, both outputs are off. The valve opens on a high bit, the rotary
    // drive runs on a low one.
    const auto pins = aux_port.drive(ParallelPort::A);
    const bool valve = pins && (*pins & hardware::aux::Abrasive_Valve);
    const bool rotary = pins && !(*pins & hardware::aux::Rotary_Drive);
    // The time is taken only on a real change, so writing the same value again keeps the earlier
    // switching time.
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
        // Data written to port A leaves the control lines as they are, so this returns at once;
        // the value waits on the latch until a strobe.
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
        // A bidirectional port A reads its input latch, which only the read latch strobe loads.
        const bool pins_read = port == ParallelPort::A && !bus_port.bidirectional();
        return bus_port.read(port, pins_read ? bus(lines, now) : floating);
    }
    if (in_block(address, aux_base)) return aux_port.read(address - aux_base, floating);
    return floating;
}

Card::Card(platform::Clock& clock, const MachineParameters& machine)
    : impl_(std::make_unique<Impl>(*this, clock, machine)) {}
Card::~Card() = default;

void Card::Impl::see_to_direct() {
    lines_direct = virtual_clock && !has(Fault::Card_Absent) && !port_written && bus_port.drives(ParallelPort::B);
}

inline void Card::Impl::write_lines(std::uint8_t value, Time now) {
    bus_port.write(ParallelPort::B, value);
    lines_changed(value, now);
}

void Card::Impl::write_lines_late(std::uint8_t value, Time now) {
    advance_until(now);
    write_lines(value, now);
}

void Card::Impl::out(std::uint16_t address, std::uint8_t value) {
    const Time now = access();
    if (port_written) port_written();
    if (has(Fault::Card_Absent)) return;
    write(address, value, now);
    see_to_direct();
}

// Nine accesses in ten move a control line: those are the access's time and the lines alone,
// the rest is called only where a sample is due or an edge counts.
void Card::Out32(std::uint16_t address, std::uint8_t value) {
    Impl& m = *impl_;
    if (address != hardware::Control_Port || !m.lines_direct) [[unlikely]]
        return m.out(address, value);
    m.virtual_clock->spend(Impl::bus_access_time);
    const platform::Duration now = m.virtual_clock->now();
    if (m.next_sample <= now) [[unlikely]]
        return m.write_lines_late(value, now);
    m.write_lines(value, now);
}

std::uint8_t Card::Inp32(std::uint16_t address) {
    Impl& m = *impl_;
    // The read of every bus byte: port A's input latch, which only the latch pulse loads.
    if (address == hardware::Data_Port && m.lines_direct && m.bus_port.bidirectional()) [[likely]] {
        m.virtual_clock->spend(Impl::bus_access_time);
        const platform::Duration now = m.virtual_clock->now();
        if (m.next_sample <= now) [[unlikely]]
            m.advance_until(now);
        return m.bus_port.input_latch();
    }
    const platform::Duration now = m.access();
    if (m.has(Fault::Card_Absent)) return 0xFF;
    return m.read(address, now);
}

void Card::set_fault(Fault f, bool on) {
    impl_->advance();
    impl_->faults[static_cast<std::size_t>(f)] = on;
    for (std::size_t i = 0; i < impl_->chips.size(); ++i) {
        impl_->chips[i].set_stuck_busy(impl_->has(stuck_busy[i]));
        impl_->chips[i].set_never_completes(impl_->has(never_completes[i]));
    }
    impl_->see_to_direct();
}

bool Card::fault(Fault f) const { return impl_->has(f); }

void Card::push(Axis axis, std::int32_t counts) {
    impl_->advance();
    const std::size_t i = hardware::chip_of(axis);
    impl_->axes[i].plant.push(counts);
    impl_->sense_encoder(impl_->chips[i], impl_->axes[i], impl_->has(encoder_lost[i]));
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
    return impl_->chips[hardware::chip_of(axis)].real_position();
}
std::int32_t Card::desired_position(Axis axis) {
    impl_->advance();
    return impl_->chips[hardware::chip_of(axis)].desired_position();
}
bool Card::home_switch(Axis axis) {
    impl_->advance();
    return impl_->axes[hardware::chip_of(axis)].home_switch.closed();
}

double Card::machine_position(Axis axis) {
    impl_->advance();
    return impl_->axes[hardware::chip_of(axis)].plant.position() - AxisPlant::start_position;
}

bool Card::motor_on(Axis axis) {
    impl_->advance();
    return impl_->chips[hardware::chip_of(axis)].motor_on();
}

const AxisParameters& Card::parameters(Axis axis) const { return impl_->axes[hardware::chip_of(axis)].parameters; }

void Card::set_plant(Axis axis, const PlantParameters& p) {
    impl_->advance();
    MachineAxis& a = impl_->axes[hardware::chip_of(axis)];
    a.parameters.plant = p;
    a.plant.set_parameters(p);
}

double Card::home_switch_place(Axis axis) {
    impl_->advance();
    const std::size_t i = hardware::chip_of(axis);
    const double from_load = impl_->axes[i].parameters.switch_position - (impl_->axes[i].plant.position() - AxisPlant::start_position);
    return impl_->chips[i].real_position() + from_load;
}

std::int64_t Card::samples_stepped(Axis axis) {
    impl_->advance();
    return impl_->stepped[hardware::chip_of(axis)];
}

unsigned Card::watch_samples(std::function<void(std::span<const Sample>)> watch) {
    impl_->advance();  // what came before is not the new watcher's
    const unsigned id = impl_->next_watcher++;
    impl_->watchers.emplace_back(id, std::move(watch));
    impl_->watch = true;
    return id;
}

void Card::unwatch_samples(unsigned watcher) {
    std::erase_if(impl_->watchers, [&](const auto& w) { return w.first == watcher; });
    impl_->watch = !impl_->watchers.empty();
}

void Card::take_state_of(Card& other) {
    other.impl_->advance();
    Impl& m = *impl_;
    const Impl& o = *other.impl_;
    m.next_sample = o.next_sample;
    m.bus_port = o.bus_port;
    m.lines = o.lines;
    m.line_state = o.line_state;
    m.aux_port = o.aux_port;
    m.chips = o.chips;
    m.axes = o.axes;
    m.faults = o.faults;
    m.skip_idle = o.skip_idle;
    m.valve_open = o.valve_open;
    m.rotary_on = o.rotary_on;
    m.valve_switched_at = o.valve_switched_at;
    m.rotary_switched_at = o.rotary_switched_at;
    m.see_to_direct();
}

platform::ModemLinesFactory& Card::serial() { return impl_->serial; }

void Card::skip_idle(bool on) { impl_->skip_idle = on; }

// Gives the time of the first switch edge the caller has not counted yet, if it falls by
// `horizon`; `seen` holds the edge counts it already knows.
std::optional<platform::Duration> Card::next_switch_edge(platform::LineCounts seen, platform::Duration horizon) {
    Impl& m = *impl_;
    const std::uint64_t read = std::uint64_t{seen.carrier_detect} + seen.clear_to_send;
    // If the caller has seen 3 + 2 = 5 edges and edges_read is 3, the two oldest entries are
    // dropped.
    while (m.edges_read < read && !m.unread_edges.empty()) {
        m.unread_edges.pop_front();
        ++m.edges_read;
    }
    // Stepped no further than the first new edge: a read at a later time counts what
    // happened until then, no more.
    if (m.unread_edges.empty()) m.advance_until(std::max(horizon, m.clock.now()), true);
    // An edge beyond the horizon stays in the list for a later call.
    if (m.unread_edges.empty() || m.unread_edges.front() > horizon) return std::nullopt;
    return m.unread_edges.front();
}

void Card::on_port_write(std::function<void()> written) {
    impl_->port_written = std::move(written);
    impl_->see_to_direct();
}

// True when both axes are quiet, so that further samples change nothing until something acts on
// the card.
bool Card::at_rest() {
    impl_->advance();
    return impl_->quiet();
}

platform::LineCounts Card::switch_edges() {
    impl_->advance();
    return {impl_->axes[0].home_switch.edges(), impl_->axes[1].home_switch.edges()};
}

}  // namespace simulator
