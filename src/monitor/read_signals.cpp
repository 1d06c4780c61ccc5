#include "monitor/read_signals.h"

namespace monitor {

void ReadSignals::start(SignalSink& sink) {
    subscription_ = events_.subscribe<machine::PositionsRead>(
        [&sink](const machine::PositionsRead& p, platform::Duration at) { sink.positions(p.axis, at, p.desired, p.real); });
}

}  // namespace monitor
