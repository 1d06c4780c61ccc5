#include "monitor/bucket_pass.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace monitor {

using simulator::Card;

BucketPass plain_pass(std::span<const Card::Sample> s, platform::Duration end) {
    BucketPass b;
    const auto take = [&b](const Card::Sample& x, bool first) {
        for (std::size_t i = 0; i < 2; ++i) {
            const std::int64_t error = std::int64_t{x.real[i]} - x.desired[i];
            const double square = static_cast<double>(error) * static_cast<double>(error);
            if (first) {
                b.low[i] = b.high[i] = x.desired[i];
                b.low[2 + i] = b.high[2 + i] = x.real[i];
                b.error_low[i] = b.error_high[i] = error;
                b.error_squares[i] = square;
                continue;
            }
            b.low[i] = std::min(b.low[i], x.desired[i]);
            b.high[i] = std::max(b.high[i], x.desired[i]);
            b.low[2 + i] = std::min(b.low[2 + i], x.real[i]);
            b.high[2 + i] = std::max(b.high[2 + i], x.real[i]);
            b.error_low[i] = std::min(b.error_low[i], error);
            b.error_high[i] = std::max(b.error_high[i], error);
            b.error_squares[i] += square;
        }
    };
    take(s[0], true);
    for (b.count = 1; b.count < s.size() && s[b.count].time < end; ++b.count) take(s[b.count], false);
    return b;
}

namespace {

#if defined(__x86_64__)
// A sample's positions are one 16-byte block: desired main, polish, real main, polish.
static_assert(offsetof(Card::Sample, real) == offsetof(Card::Sample, desired) + 2 * sizeof(std::int32_t));

// The errors as 32-bit lanes, which is exact while no real - desired of the bucket leaves
// that range (checked on the positions' extremes after the pass; else the plain pass). The
// squares are summed per axis in a lane of their own, in sample order, as the plain pass
// sums them, so the sums are the same to the bit.
__attribute__((target("sse4.1"))) BucketPass sse41_pass(std::span<const Card::Sample> s, platform::Duration end) {
    const Card::Sample* x = s.data();
    const Card::Sample* const stop = x + s.size();
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x->desired.data()));
    __m128i low = v, high = v;
    __m128i error = _mm_sub_epi32(_mm_srli_si128(v, 8), v);
    __m128i error_low = error, error_high = error;
    __m128d e = _mm_cvtepi32_pd(error);
    __m128d squares = _mm_mul_pd(e, e);
    for (++x; x != stop && x->time < end; ++x) {
        v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x->desired.data()));
        low = _mm_min_epi32(low, v);
        high = _mm_max_epi32(high, v);
        error = _mm_sub_epi32(_mm_srli_si128(v, 8), v);
        error_low = _mm_min_epi32(error_low, error);
        error_high = _mm_max_epi32(error_high, error);
        e = _mm_cvtepi32_pd(error);
        squares = _mm_add_pd(squares, _mm_mul_pd(e, e));
    }
    BucketPass b;
    b.count = static_cast<std::size_t>(x - s.data());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b.low.data()), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b.high.data()), high);
    for (std::size_t i = 0; i < 2; ++i) {
        using limits = std::numeric_limits<std::int32_t>;
        if (std::int64_t{b.high[2 + i]} - b.low[i] > limits::max() || std::int64_t{b.low[2 + i]} - b.high[i] < limits::min())
            return plain_pass(s, end);
    }
    std::array<std::int32_t, 4> lanes;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes.data()), error_low);
    b.error_low = {lanes[0], lanes[1]};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes.data()), error_high);
    b.error_high = {lanes[0], lanes[1]};
    _mm_storeu_pd(b.error_squares.data(), squares);
    return b;
}
#endif

using Pass = BucketPass (*)(std::span<const Card::Sample>, platform::Duration);

Pass chosen() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse4.1")) return sse41_pass;
#endif
    return plain_pass;
}

const Pass chosen_pass = chosen();

}  // namespace

BucketPass pass(std::span<const Card::Sample> s, platform::Duration end) { return chosen_pass(s, end); }

}  // namespace monitor
