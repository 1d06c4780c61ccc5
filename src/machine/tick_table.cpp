// Every window timer and the part its tick runs.
#include <array>

#include "machine/impl.h"

namespace machine {

namespace {

// In the order of Tick; Timer1 has no handler.
using M = Machine::Impl;
using TickHandler = void (*)(M&);
constexpr std::array<TickHandler, tick_count> tick_handlers{
    [](M& m) { m.homing.Position_Monitor_Timer(); },
    [](M& m) { m.abrasive.Abrasive_Application_Timer(); },
    [](M& m) { m.homing.Seek_Scan_Polish_Timer(); },
    [](M& m) { m.stroke_runs.Run_Stroke_Polish_Timer(); },
    [](M& m) { m.homing.Seek_Scan_Main_Timer(); },
    [](M& m) { m.stroke_runs.Run_Stroke_Main_Timer(); },
    [](M& m) { m.test_window.Timer2_Timer(); },
    nullptr,
};

}  // namespace

void Machine::Impl::on_tick(Tick t) {
    if (const TickHandler h = tick_handlers[static_cast<std::size_t>(t)]) h(*this);
}

}  // namespace machine
