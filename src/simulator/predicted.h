#pragma once

namespace simulator {

// `value` (worked out in full all the same), returned through a branch on whether it equals
// `guess`, a value known early. Where it mostly does, the processor goes on with `guess`
// instead of waiting for `value`: a long chain of work carried from one sample to the next
// becomes a branch it predicts, and the samples overlap. The result is `value` either way.
template <class T>
[[gnu::always_inline]] inline T predicted(T value, T guess) {
    if (value == guess) [[likely]]
        return guess;
    // Opaque to the compiler, so that it cannot fold the branch back into `value`.
    asm volatile("" : "+r"(value));
    return value;
}

}  // namespace simulator
