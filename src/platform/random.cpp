#include "platform/random.h"

namespace platform {

// Marsaglia's 32-bit xorshift (13, 17, 5); the top 24 bits over 2^24 are exactly
// representable in single precision and always below 1.
float Random::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
}

}  // namespace platform
