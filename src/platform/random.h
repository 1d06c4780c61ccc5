#pragma once
#include <cstdint>

namespace platform {

// A source of uniform single-precision values in [0, 1).
class Uniform {
public:
    virtual ~Uniform() = default;
    virtual float next() = 0;
};

// One fixed sequence, never seeded, so every program start draws the same series.
class Random final : public Uniform {
public:
    float next() override;

private:
    std::uint32_t state_ = 0x2545F491u;
};

}  // namespace platform
