#pragma once
// What a scripted main run cannot do without: the model's per-sample arithmetic for as many
// samples of each axis as the run steps, and one call per port access the run makes. Timed
// beside the run itself, it is the floor the whole program is measured against.
#include <array>
#include <cstdint>

namespace bench {

struct RunCounts {
    std::array<std::int64_t, 2> samples{};  // stepped per axis, main first
    std::int64_t writes = 0;
    std::int64_t reads = 0;
};

// The default main run (TRAJECT, RUN MAIN TRAJECT, to the end of its 1611 strokes, EXIT) on
// the quiet program, counted.
RunCounts count_main_run();

// The stand-alone loop for `counts`: each axis stroking with its default filter and
// trajectory on the card model, which nothing else touches, until the model has stepped
// it as often as the run did; then the rest of the run's accesses, each one call through
// the port interface to a port that only keeps the byte. Returns something of the result,
// so that none of it is optimised away.
std::int64_t floor_loop(const RunCounts& counts);

}  // namespace bench
