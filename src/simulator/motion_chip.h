#pragma once
#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "simulator/registers.h"
#include "simulator/servo_filter.h"
#include "simulator/trajectory_generator.h"

namespace simulator {

// One LM628-like motion chip: the host interface (status, commands, data words,
// busy, reset), the trajectory and filter buffers, and per sample the profile
// generator and the filter. It sees the axis only through its encoder count.
class MotionChip {
public:
    using Time = platform::Duration;
    // Busy after a command byte and after the second byte of each data word.
    static constexpr Time busy_time = std::chrono::microseconds(20);
    // From the release of reset until the status shows the reset values.
    static constexpr Time reset_time = std::chrono::microseconds(1500);

    explicit MotionChip(Time power_on);

    // Host side. `data` selects the data port, otherwise the command port.
    void hold_reset(Time now);
    void release_reset(Time now, bool stays_in_reset);
    // The end of a write strobe: the chip takes `value` from the bus.
    void write(bool data, std::uint8_t value, Time now);
    // The read strobe asserted and released; in between the chip drives driven().
    void begin_read(bool data, Time now);
    void end_read(bool data, Time now);
    std::uint8_t driven(bool data, Time now) const;
    std::uint8_t status(Time now) const;

    void set_stuck_busy(bool on) { stuck_busy_ = on; }
    void set_never_completes(bool on) { never_completes_ = on; }

    // Motion side, once per sample: the drive, -128 to 127.
    std::int16_t step();
    // The encoder's count, whenever it changes; and the count at an index pulse.
    void encoder(std::int32_t count) { encoder_ = count; }
    void index_pulse(std::int32_t count);
    // True when a sample now would change nothing (the idle stretches to skip),
    // and the skip of `samples` such samples.
    bool quiet() const;
    void skip(std::int64_t samples);
    std::int16_t output() const;

    std::int32_t real_position() const { return wrapped_difference(encoder_, home_); }
    bool motor_on() const { return !held_ && !motor_off_; }
    std::int32_t desired_position() const { return profile_.position(); }

private:
    struct TrajectoryBuffer {
        std::uint16_t control = 0;
        std::int32_t acceleration = 0;
        std::int32_t velocity = 0;
        std::int32_t position = 0;
    };

    bool ready(Time now) const { return !held_ && now >= ready_at_; }
    bool busy(Time now) const { return stuck_busy_ || now < busy_until_; }
    void clear(Time now);
    void begin_command(std::uint8_t code, Time now);
    void take_word(std::uint16_t word);
    void execute();
    void start_trajectory();
    void define_home();
    void load_filter();
    void load_trajectory();
    std::int32_t read_value(std::uint8_t code) const;
    std::uint16_t signals() const;
    void prepare_read(std::int32_t value, int words);
    void complete();

    // Host interface
    Time busy_until_{};
    Time ready_at_{};
    bool held_ = false;
    bool stuck_busy_ = false;
    bool never_completes_ = false;
    std::uint8_t code_ = 0;
    int words_due_ = 0;         // data words still to be written
    bool control_word_first_ = false;  // the command's first data word announces the rest
    bool high_byte_taken_ = false;
    std::uint8_t high_byte_ = 0;
    std::array<std::uint16_t, 7> words_{};  // LTRJ: control word and three 32-bit values
    std::size_t word_count_ = 0;
    std::array<std::uint8_t, 4> read_bytes_{};
    int read_due_ = 0;          // bytes still to be read
    std::size_t read_next_ = 0;
    bool reading_byte_ = false;  // a byte was put out at the start of this read strobe
    std::uint8_t out_ = 0;       // the data output buffer
    std::uint8_t flags_ = 0;     // latched status bits 1 to 6
    bool motor_off_ = true;

    // Buffers and working registers
    TrajectoryBuffer trajectory_;
    // An acceleration was loaded during the move in progress (not during a stop): an STT
    // that would start a new move is refused until that move completes or a stop is started.
    bool acceleration_loaded_in_move_ = false;
    FilterCoefficients filter_buffer_;
    bool filter_update_due_ = false;
    TrajectoryGenerator profile_;
    ServoFilter filter_;
    std::int32_t encoder_ = 0;
    std::int32_t sampled_encoder_ = 0;  // the count at the last sample
    std::int32_t real_velocity_ = 0;    // counts moved in the last sample
    std::int32_t home_ = 0;  // encoder count of position 0
    bool index_armed_ = false;
    std::int32_t index_position_ = 0;
};

}  // namespace simulator
