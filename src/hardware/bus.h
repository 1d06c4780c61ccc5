#pragma once
#include <array>
#include <optional>
#include <cstdint>
#include <functional>
#include <string_view>

#include "hardware/bus_trace.h"
#include "hardware/port.h"
#include "hardware/ports.h"
#include "hardware/types.h"
#include "platform/clock.h"

namespace hardware {

// One port access as a trace line records it ("W 181 FB" / "R 180 C4").
struct PortAccess {
    bool write;
    std::uint16_t address;
    Byte value;
};

// What the program has seen go wrong with a chip, for the windows' status lines.
struct ChipHealth {
    bool responding = true;        // false once busy on every read for busy_bound, until a read finds it ready
    unsigned busy_timeouts = 0;    // times it was found busy for busy_bound
    unsigned trajectory_timeouts = 0;  // Motor_Off waits for trajectory complete that gave up
    bool command_error = false;    // a status read showed the command-error bit, until a reset of the chip's interrupts
    bool operator==(const ChipHealth&) const = default;
};

// The card's bus: the port images, the line setters, bus cycles, status reads,
// the bounded busy wait, the delay loop, the auxiliary outputs and the word transfers.
class Bus {
public:
    // A busy wait gives up after this much time; a healthy chip is busy for at most 100 us.
    static constexpr platform::Duration busy_bound = std::chrono::milliseconds(10);
    // Nominal cost of one Delay iteration, spent on a virtual clock.
    static const platform::Duration delay_iteration;

    Bus(Port& port, platform::Clock& clock);

    // The port images and the transfer buffer, changed only by the operations below.
    Byte Control_Byte() const { return control_byte_; }
    Byte Aux_Output_Byte() const { return aux_output_byte_; }
    const std::array<Byte, 4>& Long_Bytes() const { return long_bytes_; }  // index 3 most significant
    Flag Rotary_Drive_Flag() const { return rotary_drive_flag_; }

    // Start-up's first step: every control line inactive, the drive flag false.
    void Start_Values();
    // Takes on `other`'s control and output images: for a second bus that drives a copy of the same card.
    void take_images(const Bus& other) {
        control_byte_ = other.control_byte_;
        aux_output_byte_ = other.aux_output_byte_;
    }
    void Init_Ports();
    void Set_Read_Line(std::string_view word);
    void Set_Write_Line(std::string_view word);
    void Select_Port(std::string_view word);
    void Set_Chip_Select(Byte chip, std::string_view word);
    void Pulse_Read_Latch();
    void Set_Write_Enable(std::string_view word);
    void Write_Bus_Byte(Byte chip, Byte value);
    Byte Read_Bus_Byte(Byte chip);
    Byte Read_Status(Byte chip);
    // Returns the last status read (not busy, unless the wait gave up).
    Byte Wait_Until_Ready(Byte chip);
    void Write_Command(Byte chip, Byte code);
    void Delay(Long n);
    void Set_Abrasive(std::string_view word);
    void Set_Rotary_Drive(std::string_view word);

    void Write_Data_Word(Byte chip, Long value);
    void Split_Long(Long value);
    void Write_Data_Long(Byte chip);
    Long Read_Data_Long(Byte chip);

    // A direct write of the control port, bypassing the image (the reset pulse).
    void Write_Control_Port(Byte value);

    // Told of port accesses right after they are made (one watcher; empty to stop): of the
    // writes to the auxiliary port and of the first access after a hand-out of a chip's
    // health (see health_touches()).
    void watch(std::function<void(const PortAccess&)> watcher) {
        watcher_ = std::move(watcher);
        see_to_attention();
    }
    // Every port access from now on decoded into bus events for `sink`, after the watcher is
    // told of it (empty: no longer); decoding starts from the lines as last written.
    void decode(BusDecoder::Sink sink) {
        if (sink) decoder_.emplace(std::move(sink));
        else decoder_.reset();
    }
    // What was last written to the data port and to the control port (all ones before any write).
    Byte data_written() const { return data_written_; }
    Byte control_written() const { return control_written_; }
    // While a seal is held, a port access is a programming error: it throws
    // std::logic_error before reaching the port. Seals nest.
    class Seal {
    public:
        explicit Seal(Bus& bus) : bus_(bus) {
            ++bus_.seals_;
            bus_.attention_ = true;
        }
        ~Seal() {
            if (--bus_.seals_ == 0) bus_.see_to_attention();
        }
        Seal(const Seal&) = delete;
        Seal& operator=(const Seal&) = delete;

    private:
        Bus& bus_;
    };
    bool sealed() const { return seals_ > 0; }

    const ChipHealth& health(Byte chip) const { return health_[chip & 1]; }
    // What the chip commands see for themselves: a reset of the chip's interrupts clears
    // its command error; a wait for trajectory complete gave up.
    void clear_command_error(Byte chip);
    void count_trajectory_timeout(Byte chip);
    // Counts the changes of a chip's health (or the calls that may change it), so that a
    // watcher compares the health only when it may have changed.
    std::uint64_t health_touches() const { return health_touches_; }
    platform::Clock& clock() { return clock_; }
    // The clock's reading, bound at compile time on the virtual clock (every status read and bus byte asks).
    platform::Duration now() const { return virtual_clock_ ? virtual_clock_->now() : clock_.now(); }
    Port& port() { return port_; }

private:
    Port& port_;
    platform::Clock& clock_;
    platform::VirtualClock* virtual_clock_;  // the same clock where it is the virtual one
    bool spend(platform::Duration d) { return virtual_clock_ ? virtual_clock_->spend(d) : clock_.spend(d); }
    Byte control_byte_ = 0xFF;
    Byte aux_output_byte_ = 0;
    std::array<Byte, 4> long_bytes_{};
    Flag rotary_drive_flag_ = False;
    std::array<ChipHealth, 2> health_{};
    std::uint64_t health_touches_ = 0;
    std::array<std::optional<platform::Duration>, 2> busy_since_{};  // start of the chip's busy readings
    // `asked`: when the read began (a busy wait counts from its first read).
    void note_busy(Byte chip, bool busy, platform::Duration asked);
    std::function<void(const PortAccess&)> watcher_;
    std::optional<BusDecoder> decoder_;
    std::uint64_t touches_told_ = 0;  // health_touches_ at the last access the watcher was told of
    Byte data_written_ = 0xFF;
    Byte control_written_ = 0xFF;
    int seals_ = 0;

    // Anything to see to at an access besides the port, the images and the decoder: a seal,
    // or a health hand-out the watcher has not heard of.
    bool attention_ = false;
    void see_to_attention() { attention_ = seals_ > 0 || (watcher_ && health_touches_ != touches_told_); }
    void touch_health() {
        ++health_touches_;
        see_to_attention();
    }

    // Every port access goes through these two. The decoder hears only of the accesses that
    // can make an event; the lines it needs are the images kept here.
    [[gnu::always_inline]] void out(std::uint16_t address, Byte value) {
        if (attention_) [[unlikely]]
            return out_attended(address, value);
        port_.Out32(address, value);
        const Byte before = control_written_;
        if (address == Data_Port) data_written_ = value;
        if (address == Control_Port) control_written_ = value;
        if (address == Aux_Port && watcher_) watcher_({true, address, value});
        if (decoder_ && (address == Control_Port ? BusDecoder::makes_event(before, value) : address == Aux_Port)) [[unlikely]]
            decode_write(address, value, before);
    }
    [[gnu::always_inline]] Byte in(std::uint16_t address) {
        if (attention_) [[unlikely]]
            return in_attended(address);
        const Byte value = port_.Inp32(address);
        if (decoder_ && address == Data_Port) [[unlikely]]
            decoder_->data_read(control_written_, value);
        return value;
    }
    // The same in full: a seal refuses, the watcher hears of the first access after a hand-out.
    [[gnu::noinline]] void out_attended(std::uint16_t address, Byte value);
    [[gnu::noinline]] Byte in_attended(std::uint16_t address);
    [[gnu::noinline]] void decode_write(std::uint16_t address, Byte value, Byte before) {
        if (address == Aux_Port) decoder_->aux_written(value);
        else decoder_->control_written(before, value, data_written_);
    }
    // Whether the watcher is told of this access (aux writes apart).
    bool watched() {
        if (health_touches_ == touches_told_) return false;
        touches_told_ = health_touches_;
        return true;
    }
    [[noreturn]] static void refuse_sealed(const char* what);

    // One line change: the bit to its level in the image, then the image to the port.
    [[gnu::always_inline]] void drive(Byte mask, bool high) {
        control_byte_ = high ? static_cast<Byte>(control_byte_ | mask) : static_cast<Byte>(control_byte_ & ~mask);
        out(Control_Port, control_byte_);
    }
    // A line setter: `low` clears the bit, `high` sets it, any other word leaves it;
    // the image is written in every case.
    void drive_word(Byte mask, std::string_view word, std::string_view low, std::string_view high);
};

}  // namespace hardware
