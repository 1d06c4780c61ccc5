#include "hardware/recording_port.h"

namespace hardware {

RecordingPort::RecordingPort(Port& inner) : inner_(inner) {}
RecordingPort::RecordingPort(Port& inner, std::FILE* file) : inner_(inner), file_(file) {}

void RecordingPort::Out32(std::uint16_t address, std::uint8_t value) {
    inner_.Out32(address, value);
    record('W', address, value);
}

std::uint8_t RecordingPort::Inp32(std::uint16_t address) {
    const std::uint8_t value = inner_.Inp32(address);
    record('R', address, value);
    return value;
}

void RecordingPort::record(char kind, std::uint16_t address, std::uint8_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const char line[] = {kind,
                         ' ',
                         digits[(address >> 8) & 0xF],
                         digits[(address >> 4) & 0xF],
                         digits[address & 0xF],
                         ' ',
                         digits[value >> 4],
                         digits[value & 0xF],
                         '\n'};
    if (file_) {
        std::fwrite(line, 1, sizeof line, file_);
        std::fflush(file_);  // complete however the program ends
    } else {
        text_.append(line, sizeof line);
    }
}

}  // namespace hardware
