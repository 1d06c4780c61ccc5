#pragma once
#include <array>
#include <csignal>
#include <cstdint>

namespace hardware {

class RecordingPort;

// A port write that may run inside a signal handler: no lock, no allocation.
using SignalSafeOut = void (*)(std::uint16_t address, std::uint8_t value);

// While it lives, SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (failed
// assertions and std::terminate end there too) first write the auxiliary port
// once with the valve closed and the rotary drive off, and record that write
// in the trace; then the signal goes on as it would have gone: to the handler
// that was there before, or to the default action with its core dump. The
// chips are left alone: the crash may have cut a bus cycle in half.
class CrashGuard {
public:
    static constexpr std::array<int, 5> caught{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

    // `out`: the real card's port write; null on the simulated card, whose
    // outputs end with the process. `trace`: the recorder of the trace file
    // (what it holds is written out first), or null.
    CrashGuard(SignalSafeOut out, const RecordingPort* trace);
    // The previous handlers come back (the trace may end after this).
    ~CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;
};

}  // namespace hardware
