#pragma once
#include <memory>
#include <string>

#include "hardware/port.h"

namespace hardware {

// Direct port access on Linux: ioperm for exactly 0x180-0x183 and 0x1A0-0x1A3, then inb/outb.
class LinuxPort final : public Port {
public:
    // Asks the kernel for the two port ranges; nullptr and a sentence for the
    // operator (which ports, the system's reason, the capability needed) when refused.
    static std::unique_ptr<LinuxPort> open(std::string& reason);
    // That sentence for ioperm's errno.
    static std::string refusal(int error);
    void Out32(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t Inp32(std::uint16_t address) override;
    // One port write and nothing else, so that a signal handler may make it.
    static void out_now(std::uint16_t address, std::uint8_t value);

private:
    LinuxPort() = default;
};

}  // namespace hardware
