#include "hardware/linux_port.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define POLISHER_PORT_IO 1
#endif

#include <cerrno>
#include <cstring>

#include "hardware/ports.h"

namespace hardware {

namespace {

// The two 8255s, and nothing around them.
constexpr unsigned long bus_ports = Data_Port;
constexpr unsigned long aux_ports = Aux_Port;
constexpr unsigned long ports_each = 4;

}  // namespace

std::string LinuxPort::refusal(int error) {
    const std::string ports = "The I/O ports 0x180-0x183 and 0x1A0-0x1A3 cannot be opened: ";
    // Without port I/O in the kernel no capability helps; say so rather than send the user to setcap.
    if (error == ENOSYS)
        return ports + "this kernel does not provide port I/O (ioperm: " + std::strerror(error) + ")";
    if (error != EPERM) return ports + std::strerror(error);
    return ports + std::strerror(error) +
           ". The program needs the capability CAP_SYS_RAWIO, for example: sudo setcap cap_sys_rawio+ep polisher";
}

#ifdef POLISHER_PORT_IO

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

void LinuxPort::Out32(std::uint16_t address, std::uint8_t value) { out_now(address, value); }

void LinuxPort::out_now(std::uint16_t address, std::uint8_t value) { outb(value, address); }

std::uint8_t LinuxPort::Inp32(std::uint16_t address) { return inb(address); }

#else

// Elsewhere the card cannot be reached; the program still runs on the simulated card.
std::unique_ptr<LinuxPort> LinuxPort::open(std::string& reason) {
    reason = "The I/O ports 0x180-0x183 and 0x1A0-0x1A3 cannot be opened: port I/O is not available on this "
             "architecture";
    return nullptr;
}

// No LinuxPort is ever made here.
void LinuxPort::Out32(std::uint16_t, std::uint8_t) {}

void LinuxPort::out_now(std::uint16_t, std::uint8_t) {}

std::uint8_t LinuxPort::Inp32(std::uint16_t) { return 0xFF; }

#endif

}  // namespace hardware
