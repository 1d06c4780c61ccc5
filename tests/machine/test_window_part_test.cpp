// The bench-test window's part alone: the chips on a scripted card and a stand-in for its window.
#include <gtest/gtest.h>

#include <utility>

#include "machine/parts/test_window.h"
#include "rig.h"
#include "support/bus_flow.h"
#include "support/scripted_port.h"
#include "window_stand_in.h"

namespace machine_test {
namespace {

// The part alone, on a scripted card with a stand-in for its window: every
// button and the index timer work chip 0 only.
TEST(TestWindowPart, EveryOperationIsOnChip0) {
    struct Alone {
        test_support::BusRig bus;
        controller::Chips chips{bus.bus};
        WindowStandIn window{bus.clock, Window::xtestform, {"Timer2"}, true};
        machine::TestWindow part{bus.bus, chips, window, window};
    };
    using P = machine::TestWindow;
    const std::pair<const char*, void (P::*)()> operations[] = {
        {"DefineHome", &P::DefineHome_Click},       {"SttAndTrack", &P::SttAndTrack_click},
        {"RDRPtest", &P::RDRPtest_Click},           {"RDDPtest", &P::RDDPtest_Click},
        {"DISPLAY_INDEX", &P::DISPLAY_INDEX_Click}, {"Timer2", &P::Timer2_Timer},
    };
    for (const auto& [name, operation] : operations) {
        Alone a;
        a.bus.card.data({0, 0, 0, 1});
        (a.part.*operation)();
        EXPECT_NE(test_support::flow(a.bus.trace(), 0), "") << name;
        EXPECT_EQ(test_support::flow(a.bus.trace(), 1), "") << name;
        for (const auto& [readout, text] : a.window.shown) EXPECT_EQ(readout, "Label8") << name;
    }
}

}  // namespace
}  // namespace machine_test
