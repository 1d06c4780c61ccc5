#pragma once
// Runs the program's real port and serial code in a test process without the
// hardware: ioperm is granted, each IN/OUT instruction then faults and is
// served by a Port, and the modem-line ioctls of one device are answered from
// a LineSource. x86-64 Linux only.
#include <cstddef>
#include <string>
#include <vector>

#include "api.h"
#include "hardware/port.h"
#include "platform/modem_lines.h"

namespace trap {

// What the modem-status lines show: the driver's transition counters and the levels.
struct LineState {
    platform::LineCounts counts;
    bool carrier_detect = false;
    bool clear_to_send = false;
    bool operator==(const LineState&) const = default;
};

class LineSource {
public:
    virtual ~LineSource() = default;
    // Asked only on the thread that started serving, so a model need not be thread-safe.
    virtual LineState now() = 0;
};

// From now on ioperm succeeds and every port instruction of this process
// reaches `ports` (a wide access as consecutive byte accesses, low byte first,
// as on the card's 8-bit bus). Faults that are not port instructions go to the
// SIGSEGV handler the process had or sets later.
TRAP_API void serve_ports(hardware::Port& ports);
// Port instructions fault again and ioperm is the system's.
TRAP_API void stop_serving_ports();

struct IopermCall {
    unsigned long from = 0;
    unsigned long num = 0;
    int turn_on = 0;
    bool operator==(const IopermCall&) const = default;
};
// The ioperm calls since serving began, in order (refused ones too).
TRAP_API std::vector<IopermCall> ioperm_calls();
// The `nth` ioperm call from now (0: the next one) is refused with `error`, as the kernel would.
TRAP_API void refuse_ioperm(std::size_t nth, int error);

// TIOCGICOUNT, TIOCMGET and TIOCMIWAIT on `device` (any descriptor open on it)
// are answered from `lines`; with `counters` false TIOCGICOUNT is refused, as
// drivers without transition counters do. Every other ioctl is the system's.
// TIOCMIWAIT blocks until the lines change as seen after a port access or an
// ioctl on the serving thread; it is meant for another thread.
TRAP_API void serve_lines(const std::string& device, LineSource& lines, bool counters = true);
// Ends serving; a TIOCMIWAIT still waiting fails with EIO, as on a hung-up port.
TRAP_API void stop_serving_lines();

}  // namespace trap
