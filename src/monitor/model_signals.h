#pragma once
// The simulated card's signals: the model's own values at every 512 us sample,
// and the machine drawn as the model holds it.
#include "monitor/signal_source.h"
#include "simulator/card.h"

namespace monitor {

class ModelSignals final : public SignalSource {
public:
    explicit ModelSignals(simulator::Card& card) : card_(card) {}
    ~ModelSignals() override { stop(); }

    void start(SignalSink& sink) override;
    void stop() override;
    std::optional<Positions> now(Axis axis) override;
    void draw(MachinePicture& p) override;

private:
    simulator::Card& card_;
    std::optional<unsigned> watcher_;
};

}  // namespace monitor
