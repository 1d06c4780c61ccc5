// Preloaded into the built program (LD_PRELOAD): its port instructions reach an
// always-ready chip and are recorded into the file named by POLISHER_TRAP_LOG,
// one line each as --trace writes them; the modem lines of the device named by
// POLISHER_TRAP_SERIAL are served and never change.
#include <cstdio>
#include <cstdlib>

#include "hardware/recording_port.h"
#include "trap.h"

namespace {

// Every read is the status a chip settles at after its reset: ready, with trajectory complete,
// breakpoint and motor off.
class ReadyChip final : public hardware::Port {
public:
    void Out32(std::uint16_t, std::uint8_t) override {}
    std::uint8_t Inp32(std::uint16_t) override { return 0xC4; }
};

class StillLines final : public trap::LineSource {
public:
    trap::LineState now() override { return {}; }
};

__attribute__((constructor)) void serve_the_program() {
    const char* log = std::getenv("POLISHER_TRAP_LOG");
    const char* serial = std::getenv("POLISHER_TRAP_SERIAL");
    if (!log) return;
    std::FILE* file = std::fopen(log, "w");
    if (!file) return;
    // Never freed: the program's own exit code still reaches the ports after static destruction starts;
    // so every line goes out at once (blocks of one line), nothing waits for a flush.
    auto* recorder = new hardware::RecordingPort(*new ReadyChip, fileno(file), 1);
    trap::serve_ports(*recorder);
    if (serial) trap::serve_lines(serial, *new StillLines);
}

}  // namespace
