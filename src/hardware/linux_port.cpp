#include "hardware/linux_port.h"

#include <sys/io.h>

#include <cerrno>
#include <cstring>

#include "hardware/ports.h"

namespace hardware {

namespace {

// The two 8255s, and nothing around them.
constexpr unsigned long bus_ports = Data_Port;
constexpr unsigned long aux_ports = Aux_Port;
constexpr unsigned long ports_each = 4;

std::string refusal(int error) {
    return std::string("The I/O ports 0x180-0x183 and 0x1A0-0x1A3 cannot be opened: ") + std::strerror(error) +
           ". The program needs the capability CAP_SYS_RAWIO, for example: sudo setcap cap_sys_rawio+ep polisher";
}

}  // namespace

std::unique_ptr<LinuxPort> LinuxPort::open(std::string& reason) {
    if (ioperm(bus_ports, ports_each, 1) != 0) {
        reason = refusal(errno);
        return nullptr;
    }
    if (ioperm(aux_ports, ports_each, 1) != 0) {
        reason = refusal(errno);
        ioperm(bus_ports, ports_each, 0);
        return nullptr;
    }
    return std::unique_ptr<LinuxPort>(new LinuxPort());
}

void LinuxPort::Out32(std::uint16_t address, std::uint8_t value) { outb(value, address); }

std::uint8_t LinuxPort::Inp32(std::uint16_t address) { return inb(address); }

}  // namespace hardware
