#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"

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

    // Lines that tell of their own changes, so that nothing has to poll them. Either one may be
    // offered; both are asked only while the port is open.
    // Foresight (the simulated card on the virtual clock): the time of the first change since the
    // last read, if there is one by `horizon` (a time no earlier than now and no later than
    // anything else the program does next).
    virtual bool foresees() const { return false; }
    virtual std::optional<Duration> next_change(Duration /*horizon*/) { return std::nullopt; }
    // A wake-up: `changed` is called on the program's thread whenever the lines may have changed
    // or may start changing. False when these lines cannot; the call with an empty function ends it.
    virtual bool notify(std::function<void()> /*changed*/) { return false; }
    // A descriptor that becomes readable when the lines may have changed (the real port: a
    // thread blocked until a line changes writes to it), or -1. Taken while the port is open;
    // reading the lines empties it.
    virtual int wake_fd() { return -1; }
    // After a wake-up: true when no change can come before the next one, false while the
    // lines must still be read every few milliseconds (the simulated machine moving).
    virtual bool quiet() { return true; }
};

// Gives the lines of serial port `comm_port` (1-based, as the serial control numbers them).
class ModemLinesFactory {
public:
    virtual ~ModemLinesFactory() = default;
    virtual std::unique_ptr<ModemLines> lines(int comm_port) = 0;
};

}  // namespace platform
