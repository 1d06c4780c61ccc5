/*
 * Models the host protocol and the per-sample motion of one motion chip. Bytes given to write()
 * build up a command and its data words, and execute() runs the command once no more words are
 * due; commands that read fill a small buffer, which begin_read() and end_read() drain a byte at a
 * time. Coefficients and trajectory values wait in buffers: UDF has the next step() load the
 * filter, while STT hands the trajectory to the profile at once. step() then takes in the encoder,
 * advances the profile and lets the filter turn desired and real position into the drive.
 */
#include "simulator/motion_chip.h"

#include <algorithm>

#include "controller/commands.h"
#include "hardware/ports.h"

namespace simulator {

namespace st = hardware::status;
namespace tr = controller::trajectory;

namespace {

constexpr std::uint8_t reset_command = 0x00;
constexpr std::uint8_t latched_flags = 0x7E;  // status bits 1 to 6
constexpr std::uint8_t status_after_reset = st::Breakpoint | st::Trajectory_Complete;

namespace fl = controller::filter;
constexpr std::uint16_t trajectory_modes = tr::Stop_Smoothly | tr::Stop_Abruptly | tr::Motor_Off;

}  // namespace

MotionChip::MotionChip(Time power_on) { clear(power_on); }

// The encoder count survives, as it belongs to the machine; home_ moves to it instead, so the
// position reads 0 wherever the axis stands. held_ and the two fault switches are left alone as
// well, so the callers set held_ themselves.
void MotionChip::clear(Time now) {
    ready_at_ = now + reset_time;
    busy_until_ = {};
    code_ = reset_command;
    words_due_ = 0;
    high_byte_taken_ = false;
    word_count_ = 0;
    read_due_ = 0;
    reading_byte_ = false;
    flags_ = status_after_reset;
    motor_off_ = true;
    trajectory_ = {};
    acceleration_loaded_in_move_ = false;
    filter_buffer_ = {};
    filter_update_due_ = false;
    filter_.load({});
    filter_.clear();
    home_ = encoder_;
    sampled_encoder_ = encoder_;
    real_velocity_ = 0;
    profile_.hold_at(0);
    index_armed_ = false;
    index_position_ = 0;
}

void MotionChip::hold_reset(Time now) {
    clear(now);
    held_ = true;
}

// Clears a second time so that reset_time runs from the release and not from the moment the chip
// was held.
void MotionChip::release_reset(Time now, bool stays_in_reset) {
    clear(now);
    held_ = stays_in_reset;
}

std::uint8_t MotionChip::status(Time now) const {
    // Comes before the busy test, so a chip still in reset shows no Busy bit even when it is stuck
    // busy.
    if (!ready(now)) return 0x00;
    std::uint8_t s = flags_;
    if (motor_off_) s |= st::Motor_Off;
    if (busy(now)) s |= st::Busy;
    return s;
}

std::uint8_t MotionChip::driven(bool data, Time now) const { return data ? out_ : status(now); }

// The acceleration lock is lifted even when the fault withholds the status bit; otherwise the next
// STT for a move would be refused too.
void MotionChip::complete() {
    acceleration_loaded_in_move_ = false;
    if (!never_completes_) flags_ |= st::Trajectory_Complete;
}

void MotionChip::write(bool data, std::uint8_t value, Time now) {
    if (!ready(now) || busy(now)) return;  // the byte is lost
    if (!data) {
        begin_command(value, now);
        return;
    }
    // A data byte that no command is waiting for is dropped and shows as a command error.
    if (words_due_ == 0) {
        flags_ |= st::Command_Error;
        return;
    }
    if (!high_byte_taken_) {
        high_byte_ = value;
        high_byte_taken_ = true;
        return;
    }
    // Only the second byte of a word makes the chip busy, so the low byte may follow the high one
    // at once: 0x12 and then 0x34 give 0x1234.
    high_byte_taken_ = false;
    busy_until_ = now + busy_time;
    take_word(static_cast<std::uint16_t>(high_byte_ << 8 | value));
}

void MotionChip::begin_command(std::uint8_t code, Time now) {
    busy_until_ = now + busy_time;
    code_ = code;
    // A new command abandons an unfinished one: words still due, half a word and unread bytes are
    // all forgotten.
    words_due_ = 0;
    high_byte_taken_ = false;
    word_count_ = 0;
    read_due_ = 0;
    // clear() also wipes the busy time set above; from here the zero status of a chip not yet
    // ready tells the host to wait.
    if (code == reset_command) {
        clear(now);
        return;
    }
    const auto command = controller::command(code);
    if (!command) return;  // not a command of this chip: ignored
    // A negative count marks a command whose length depends on its first word, so one word is
    // asked for and take_word() sets the rest.
    control_word_first_ = command->words_written < 0;
    if (command->words_written != 0) {
        words_due_ = control_word_first_ ? 1 : command->words_written;
        return;
    }
    if (command->words_read > 0) {
        prepare_read(read_value(code), command->words_read);
        return;
    }
    execute();
}

std::int32_t MotionChip::read_value(std::uint8_t code) const {
    switch (code) {
    case controller::code::RDDP: return profile_.position();
    case controller::code::RDRP: return real_position();
    case controller::code::RDIP: return index_position_;
    case controller::code::RDDV: return static_cast<std::int32_t>(profile_.velocity());
    case controller::code::RDRV: return real_velocity_;
    // The sum is read as a single 16-bit word, so it is limited rather than cut: 40000 reads as
    // 32767.
    case controller::code::RDSUM: return static_cast<std::int32_t>(std::clamp<std::int64_t>(filter_.sum(), -32768, 32767));
    case controller::code::RDSIGS: return signals();
    default: return 0;
    }
}

constexpr std::uint16_t signals_index_armed = 0x0001;  // bit 0 of the signals word

// The signals word as far as this model keeps it: the status bits 1 to 7, and in
// bit 0 an index capture still armed.
std::uint16_t MotionChip::signals() const {
    std::uint16_t s = flags_;
    if (motor_off_) s |= st::Motor_Off;
    if (index_armed_) s |= signals_index_armed;
    return s;
}

void MotionChip::take_word(std::uint16_t word) {
    if (word_count_ < words_.size()) words_[word_count_++] = word;
    --words_due_;
    // Replaces the count just decremented. A control word that announces nothing leaves 0 due, and
    // the command executes straight away.
    if (word_count_ == 1 && control_word_first_) words_due_ = controller::words_announced(code_, word);
    if (words_due_ == 0) execute();
}

// Words go out high byte first, a 32-bit value high word first.
void MotionChip::prepare_read(std::int32_t value, int words) {
    const auto v = static_cast<std::uint32_t>(value);
    read_bytes_ = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                   static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    // A one-word value sits in the last two bytes, so reading starts at index 2: -5 goes out as
    // 0xFF, 0xFB. Two words start at index 0.
    read_due_ = 2 * std::min(words, 2);
    read_next_ = read_bytes_.size() - static_cast<std::size_t>(read_due_);
}

void MotionChip::begin_read(bool data, Time now) {
    reading_byte_ = false;
    if (!data || !ready(now) || busy(now)) return;  // a busy chip leaves the old buffer out
    // Reading with nothing due raises the command error and leaves the previous byte in out_.
    if (read_due_ == 0) {
        flags_ |= st::Command_Error;
        return;
    }
    out_ = read_bytes_[read_next_];
    reading_byte_ = true;
}

// The byte counts as taken only when the strobe ends, and only if begin_read() put one out; a
// strobe that met a busy chip uses up nothing.
void MotionChip::end_read(bool data, Time now) {
    if (!data || !reading_byte_) return;
    reading_byte_ = false;
    ++read_next_;
    --read_due_;
    if (read_next_ % 2 == 0) busy_until_ = now + busy_time;  // fetching the next word
}

void MotionChip::execute() {
    switch (code_) {
    case controller::code::STT: start_trajectory(); break;
    case controller::code::DFH: define_home(); break;
    case controller::code::SIP: index_armed_ = true; break;
    case controller::code::UDF: filter_update_due_ = true; break;
    // A 0 bit in the word clears its flag and a 1 keeps it: 0xFFFD clears bit 1 alone. Bits
    // outside 1 to 6 are forced to 1 and so stay untouched.
    case controller::code::RSTI: flags_ &= static_cast<std::uint8_t>(words_[0] | ~latched_flags); break;
    case controller::code::LFIL: load_filter(); break;
    case controller::code::LTRJ: load_trajectory(); break;
    default: break;
    }
}

// The stop and motor-off bits of the last control word act at this STT only;
// without them STT (re)starts the move to the target held in the buffer.
// A new move while an acceleration loaded during the present one waits is refused
// with the command-error bit; a stop is always obeyed.
void MotionChip::start_trajectory() {
    const std::uint16_t mode = trajectory_.control & trajectory_modes;
    if (!mode && acceleration_loaded_in_move_) {
        flags_ |= st::Command_Error;
        return;
    }
    acceleration_loaded_in_move_ = false;
    flags_ &= static_cast<std::uint8_t>(~st::Trajectory_Complete);
    // The mode bits are used up here, so a further STT without a new LTRJ starts a move instead of
    // repeating the stop.
    trajectory_.control &= static_cast<std::uint16_t>(~trajectory_modes);
    // With several mode bits set, motor off wins over an abrupt stop, and that over a smooth one.
    if (mode & tr::Motor_Off) {
        motor_off_ = true;
        profile_.hold_at(real_position());
        filter_.clear();
        complete();
    } else if (mode & tr::Stop_Abruptly) {
        profile_.stop_abruptly();
    } else if (mode & tr::Stop_Smoothly) {
        profile_.stop_smoothly(trajectory_.acceleration);
    } else {
        motor_off_ = false;
        profile_.start_move(trajectory_.position, trajectory_.acceleration, trajectory_.velocity);
    }
}

// The present position becomes 0; the profile moves with it, so the error and
// the physical end of a move in progress stay as they were.
void MotionChip::define_home() {
    // With home_ at 1000 and the encoder at 1500 the shift is 500: home_ becomes 1500 and the real
    // position 0. It must be read before home_ changes.
    const std::int32_t shift = real_position();
    home_ = wrapped_sum(home_, shift);
    profile_.shift(shift);
}

void MotionChip::load_filter() {
    const std::uint16_t control = words_[0];
    // The interval is replaced by every LFIL, whereas a coefficient whose bit is not set keeps its
    // buffered value and takes no word.
    filter_buffer_.derivative_interval = static_cast<std::uint8_t>(control >> 8);
    std::size_t next = 1;
    if (control & fl::Kp_Follows) filter_buffer_.kp = words_[next++];
    if (control & fl::Ki_Follows) filter_buffer_.ki = words_[next++];
    if (control & fl::Kd_Follows) filter_buffer_.kd = words_[next++];
    if (control & fl::Il_Follows) filter_buffer_.il = words_[next++];
}

void MotionChip::load_trajectory() {
    trajectory_.control = words_[0];
    std::size_t next = 1;
    // Values come high word first, in the fixed order acceleration, velocity, position; `next`
    // passes only those announced, so the three tests below must keep that order.
    const auto value = [&] {
        const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(words_[next]) << 16 | words_[next + 1]);
        next += 2;
        return v;
    };
    if (trajectory_.control & tr::Acceleration_Follows) {
        trajectory_.acceleration = value();
        if (profile_.moving()) acceleration_loaded_in_move_ = true;
    }
    if (trajectory_.control & tr::Velocity_Follows) trajectory_.velocity = value();
    if (trajectory_.control & tr::Position_Follows) trajectory_.position = value();
}

void MotionChip::index_pulse(std::int32_t count) {
    if (!index_armed_) return;
    // One pulse is captured per SIP. Its position is fixed against the home of this moment, so a
    // later DFH does not shift it.
    index_armed_ = false;
    index_position_ = wrapped_difference(count, home_);
    flags_ |= st::Index_Captured;
}

std::int16_t MotionChip::output() const { return held_ || motor_off_ ? 0 : filter_.output(); }

std::int16_t MotionChip::step() {
    if (held_) return 0;
    // Taken before sampled_encoder_ is overwritten, since the difference between the two is the
    // velocity in counts per sample.
    real_velocity_ = wrapped_difference(encoder_, sampled_encoder_);
    sampled_encoder_ = encoder_;
    if (filter_update_due_) {
        filter_.load(filter_buffer_);
        filter_update_due_ = false;
    }
    if (motor_off_) {
        // The profile follows the free axis; a stop asked for meanwhile ends at once.
        const bool stopping = !profile_.idle();
        profile_.hold_at(real_position());
        if (stopping) complete();
        return 0;
    }
    // The profile steps first so that the filter works against this sample's desired position, not
    // the last one.
    if (profile_.step()) complete();
    return filter_.step(profile_.position(), real_position());
}

bool MotionChip::quiet() const {
    if (held_) return true;
    // A nonzero velocity still needs a sample: after the last count is taken in, one more step()
    // brings real_velocity_ back to 0.
    if (filter_update_due_ || !profile_.idle() || real_velocity_ != 0 || encoder_ != sampled_encoder_) return false;
    return motor_off_ ? profile_.position() == real_position() : filter_.settled(profile_.position(), real_position());
}

void MotionChip::skip(std::int64_t samples) {
    // Follows step(), which leaves the filter alone while the chip is held or its motor is off.
    if (!held_ && !motor_off_) filter_.skip(samples);
}

}  // namespace simulator
