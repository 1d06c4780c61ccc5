#pragma once
#include <cstdio>
#include <string>

#include "hardware/port.h"

namespace hardware {

// Passes every access on and records it as one line: "W 181 FB" or "R 180 C4".
class RecordingPort final : public Port {
public:
    // Records into a string (tests).
    explicit RecordingPort(Port& inner);
    // Records into a file, flushed after every line so it is complete however the program ends.
    RecordingPort(Port& inner, std::FILE* file);

    void Out32(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t Inp32(std::uint16_t address) override;

    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    void record(char kind, std::uint16_t address, std::uint8_t value);

    Port& inner_;
    std::FILE* file_ = nullptr;
    std::string text_;
};

}  // namespace hardware
