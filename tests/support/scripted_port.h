#pragma once
// A stand-in card for bus tests: reads return scripted bytes, every access is recorded.
#include <cstdint>
#include <array>
#include <deque>
#include <initializer_list>
#include <string>

#include "hardware/bus.h"
#include "hardware/ports.h"
#include "hardware/recording_port.h"
#include "platform/clock.h"

namespace test_support {

// Reads of the data port return the selected chip's next scripted status byte while
// the control port selects a command port, and the next scripted data byte otherwise;
// the last byte of each script repeats. Every access spends 1 us on the clock, as a card does.
class ScriptedPort final : public hardware::Port {
public:
    explicit ScriptedPort(platform::Clock& clock) : clock_(clock) {}

    void statuses(std::initializer_list<std::uint8_t> bytes) {
        statuses(0, bytes);
        statuses(1, bytes);
    }
    void statuses(int chip, std::initializer_list<std::uint8_t> bytes) { statuses_[chip].assign(bytes); }
    void data(std::initializer_list<std::uint8_t> bytes) { data_.assign(bytes); }
    int reads = 0;
    int writes = 0;

    void Out32(std::uint16_t address, std::uint8_t value) override {
        clock_.spend(access_time);
        ++writes;
        if (address == hardware::Control_Port) control_ = value;
    }
    std::uint8_t Inp32(std::uint16_t address) override {
        clock_.spend(access_time);
        ++reads;
        if (address != hardware::Data_Port) return 0xFF;
        if (control_ & hardware::line::Port_Select) return next(data_);
        return next(statuses_[control_ & hardware::line::Chip_Select_0 ? 1 : 0]);
    }

    static constexpr platform::Duration access_time = std::chrono::microseconds(1);

private:
    static std::uint8_t next(std::deque<std::uint8_t>& script) {
        const std::uint8_t b = script.front();
        if (script.size() > 1) script.pop_front();
        return b;
    }

    platform::Clock& clock_;
    std::uint8_t control_ = 0xFF;
    std::array<std::deque<std::uint8_t>, 2> statuses_{{{0x84}, {0x84}}};  // ready, trajectory complete, motor off
    std::deque<std::uint8_t> data_{0x00};
};

// A bus over a scripted port, recorded, on a virtual clock.
struct BusRig {
    platform::VirtualClock clock;
    ScriptedPort card{clock};
    hardware::RecordingPort recorder{card};
    hardware::Bus bus{recorder, clock};

    std::string_view trace() const { return recorder.text(); }
    void clear() {
        recorder.clear();
        card.reads = card.writes = 0;
    }
};

}  // namespace test_support
