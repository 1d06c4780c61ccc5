#pragma once
#include <cstdint>

namespace hardware {

// The card's I/O ports. One call is exactly one port access; neither reports errors.
class Port {
public:
    virtual ~Port() = default;
    virtual void Out32(std::uint16_t address, std::uint8_t value) = 0;
    virtual std::uint8_t Inp32(std::uint16_t address) = 0;
};

}  // namespace hardware
