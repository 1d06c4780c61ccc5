#include "monitor/model_signals.h"

namespace monitor {

void ModelSignals::start(SignalSink& sink) {
    stop();
    watcher_ = card_.watch_samples([&sink](std::span<const simulator::Card::Sample> s) { sink.samples(s); });
}

void ModelSignals::stop() {
    if (watcher_) card_.unwatch_samples(*watcher_);
    watcher_.reset();
}

std::optional<SignalSource::Positions> ModelSignals::now(Axis axis) {
    return Positions{card_.desired_position(axis), card_.real_position(axis)};
}

void ModelSignals::draw(MachinePicture& p) {
    for (const Axis axis : hardware::both_axes) {
        AxisPicture& a = p.axes[hardware::chip_of(axis)];
        a.real = card_.real_position(axis);
        a.home_mark = card_.home_switch_place(axis);
        a.switch_made = card_.home_switch(axis);
        a.motor_on = card_.motor_on(axis);
    }
    p.valve_open = card_.valve_open();
    p.rotary_on = card_.rotary_on();
}

}  // namespace monitor
