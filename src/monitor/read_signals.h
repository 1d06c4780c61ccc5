#pragma once
// The real card's signals: the desired and real positions the program reads anyway
// (a stroke tick's, the position monitor's), as the machine publishes them. The
// picture stays as the program's reads and writes tell it.
#include "machine/events/events.h"
#include "monitor/signal_source.h"

namespace monitor {

class ReadSignals final : public SignalSource {
public:
    explicit ReadSignals(machine::EventStream& events) : events_(events) {}

    void start(SignalSink& sink) override;
    void stop() override { subscription_ = {}; }
    std::optional<Positions> now(Axis) override { return std::nullopt; }
    void draw(MachinePicture&) override {}

private:
    machine::EventStream& events_;
    machine::Subscription subscription_;
};

}  // namespace monitor
