#include "monitor/bucket_pass.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace monitor {

using simulator::Card;

BucketPass plain_pass(std::span<const Card::Sample> s, platform::Duration end) {
    const auto positions = [](const Card::Sample& x) { return std::array{x.desired[0], x.desired[1], x.real[0], x.real[1]}; };
    const auto error = [](const Card::Sample& x, std::size_t i) { return std::int64_t{x.real[i]} - x.desired[i]; };
    BucketPass b;
    b.low = b.high = positions(s[0]);
    for (std::size_t i = 0; i < 2; ++i) {
        b.error_low[i] = b.error_high[i] = error(s[0], i);
        b.error_squares[i] = static_cast<double>(b.error_low[i]) * static_cast<double>(b.error_low[i]);
    }
    std::size_t n = 1;
    for (; n < s.size() && s[n].time < end; ++n) {
        const auto p = positions(s[n]);
        for (std::size_t j = 0; j < p.size(); ++j) {
            b.low[j] = std::min(b.low[j], p[j]);
            b.high[j] = std::max(b.high[j], p[j]);
        }
        for (std::size_t i = 0; i < 2; ++i) {
            const std::int64_t e = error(s[n], i);
            b.error_low[i] = std::min(b.error_low[i], e);
            b.error_high[i] = std::max(b.error_high[i], e);
            b.error_squares[i] += static_cast<double>(e) * static_cast<double>(e);
        }
    }
    b.count = n;
    return b;
}

namespace {

#if defined(__x86_64__)
// A sample's positions are one 16-byte block: desired main, polish, real main, polish.
static_assert(offsetof(Card::Sample, real) == offsetof(Card::Sample, desired) + 2 * sizeof(std::int32_t));

// Where every sum of squares of a bucket stays within the integers a double holds exactly,
// summing them as integers and converting once gives the plain pass's sum to the bit.
bool exact(std::int64_t low, std::int64_t high, std::size_t count) {
    const auto furthest = static_cast<std::uint64_t>(std::max(-low, high));
    return furthest * furthest <= (std::uint64_t{1} << 53) >> std::bit_width(count);
}

// A sample's positions in both halves of a register.
__attribute__((target("avx2"))) __m256i both_halves(const Card::Sample& x) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x.desired.data())));
}

__attribute__((target("avx2"))) __m128i first_of(__m256i v) { return _mm256_castsi256_si128(v); }
__attribute__((target("avx2"))) __m128i second_of(__m256i v) { return _mm256_extracti128_si256(v, 1); }

std::array<std::int32_t, 4> lanes(__m128i v) {
    std::array<std::int32_t, 4> out;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data()), v);
    return out;
}

// Two samples at a time, one in each half of a register. The errors as 32-bit lanes, which
// is exact while no real - desired of the bucket leaves that range (checked on the
// positions' extremes after the pass); their squares as 64-bit integers. Else the plain pass.
__attribute__((target("avx2"))) BucketPass avx2_pass(std::span<const Card::Sample> s, platform::Duration end) {
    const Card::Sample* x = s.data();
    const Card::Sample* const stop = x + s.size();
    __m256i low = both_halves(*x), high = low;
    __m256i error_low = _mm256_sub_epi32(_mm256_srli_si256(low, 8), low), error_high = error_low;
    // The first sample and a lone last one count their squares in the first half only.
    const __m256i first_half = _mm256_setr_epi64x(-1, -1, 0, 0);
    __m256i e = _mm256_shuffle_epi32(error_low, _MM_SHUFFLE(1, 1, 0, 0));
    __m256i squares = _mm256_and_si256(_mm256_mul_epi32(e, e), first_half);
    const auto take = [&](__m256i v, __m256i counted) __attribute__((target("avx2"))) {
        low = _mm256_min_epi32(low, v);
        high = _mm256_max_epi32(high, v);
        const __m256i error = _mm256_sub_epi32(_mm256_srli_si256(v, 8), v);
        error_low = _mm256_min_epi32(error_low, error);
        error_high = _mm256_max_epi32(error_high, error);
        e = _mm256_shuffle_epi32(error, _MM_SHUFFLE(1, 1, 0, 0));
        squares = _mm256_add_epi64(squares, _mm256_and_si256(_mm256_mul_epi32(e, e), counted));
    };
    for (++x; x + 1 < stop && x[1].time < end; x += 2) take(_mm256_blend_epi32(both_halves(x[0]), both_halves(x[1]), 0xf0), _mm256_set1_epi64x(-1));
    if (x != stop && x->time < end) take(both_halves(*x++), first_half);

    // The halves folded into one.
    const auto count = static_cast<std::size_t>(x - s.data());
    const auto l = lanes(_mm_min_epi32(first_of(low), second_of(low)));
    const auto h = lanes(_mm_max_epi32(first_of(high), second_of(high)));
    const auto el = lanes(_mm_min_epi32(first_of(error_low), second_of(error_low)));
    const auto eh = lanes(_mm_max_epi32(first_of(error_high), second_of(error_high)));
    const auto sums = std::bit_cast<std::array<std::int64_t, 2>>(lanes(_mm_add_epi64(first_of(squares), second_of(squares))));
    for (std::size_t i = 0; i < 2; ++i) {
        using limits = std::numeric_limits<std::int32_t>;
        if (std::int64_t{h[2 + i]} - l[i] > limits::max() || std::int64_t{l[2 + i]} - h[i] < limits::min() ||
            !exact(el[i], eh[i], count))
            return plain_pass(s, end);
    }
    return {count, l, h, {el[0], el[1]}, {eh[0], eh[1]}, {static_cast<double>(sums[0]), static_cast<double>(sums[1])}};
}
#endif

using Pass = BucketPass (*)(std::span<const Card::Sample>, platform::Duration);

Pass chosen() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return avx2_pass;
#endif
    return plain_pass;
}

const Pass chosen_pass = chosen();

}  // namespace

BucketPass pass(std::span<const Card::Sample> s, platform::Duration end) { return chosen_pass(s, end); }

}  // namespace monitor
