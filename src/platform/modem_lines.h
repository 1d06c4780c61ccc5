#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Transition counters of the two modem-status lines that carry the home switches.
// They only count up; the serial control compares successive readings.
struct LineCounts {
    std::uint32_t carrier_detect = 0;
    std::uint32_t clear_to_send = 0;
    friend bool operator==(const LineCounts&, const LineCounts&) = default;
};

// One serial port's modem lines: the Linux device, or the simulated machine's switches.
class ModemLines {
public:
    virtual ~ModemLines() = default;
    // Opens the port (9600 8N1 where that means anything); false and the
    // system's reason when it cannot be opened.
    virtual bool open(std::string& reason) = 0;
    virtual void close() = 0;
    // The counters now; nullopt when they cannot be read (port gone).
    virtual std::optional<LineCounts> read() = 0;
    // What the operator should be told the port is ("/dev/ttyS1", "simulated serial port 2").
    virtual std::string device() const = 0;
};

// Gives the lines of serial port `comm_port` (1-based, as the serial control numbers them).
class ModemLinesFactory {
public:
    virtual ~ModemLinesFactory() = default;
    virtual std::unique_ptr<ModemLines> lines(int comm_port) = 0;
};

}  // namespace platform
