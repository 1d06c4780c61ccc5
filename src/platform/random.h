#pragma once
#include <cstdint>

namespace platform {

// Uniform single-precision values in [0, 1): one fixed sequence, never seeded,
// so every program start draws the same series.
class Random {
public:
    float next();

private:
    std::uint32_t state_ = 0x2545F491u;
};

}  // namespace platform
