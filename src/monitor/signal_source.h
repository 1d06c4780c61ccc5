#pragma once
// Where the monitor's signals come from, chosen where the card is chosen: the
// simulated card's own samples (model_signals.h) or, on the real card, the
// positions the program reads anyway (read_signals.h). Neither makes a bus access.
#include <cstdint>
#include <optional>
#include <span>

#include "hardware/axis.h"
#include "monitor/picture.h"
#include "platform/clock.h"
#include "simulator/card.h"

namespace monitor {

using hardware::Axis;

// Told the signals as they come.
class SignalSink {
public:
    virtual ~SignalSink() = default;
    // A batch of samples of both axes, in time order.
    virtual void samples(std::span<const simulator::Card::Sample> s) = 0;
    // One axis's positions at one time.
    virtual void positions(Axis axis, platform::Duration at, std::int64_t desired, std::int64_t real) = 0;
};

class SignalSource {
public:
    virtual ~SignalSource() = default;
    // Tells `sink` the signals from now on, until stop(); one sink at a time.
    virtual void start(SignalSink& sink) = 0;
    virtual void stop() = 0;
    struct Positions {
        std::int64_t desired;
        std::int64_t real;
    };
    // The axis's positions now, where the source can tell them between its samples (the
    // model skips idle stretches without reporting them).
    virtual std::optional<Positions> now(Axis axis) = 0;
    // Puts into the picture what the source knows better than the program's own reads and
    // writes (the machine itself, on the simulated card).
    virtual void draw(MachinePicture& p) = 0;
};

}  // namespace monitor
