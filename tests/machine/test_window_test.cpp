// The bench-test window.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "machine/parts/test_window.h"
#include "platform/virtual_timers.h"
#include "rig.h"
#include "support/bus_flow.h"
#include "support/scripted_port.h"

namespace machine_test {
namespace {

struct TestWindow : OnWindow<ScriptedRig, Window::xtestform, 50> {
    // Returns the live list by reference, so each call sees the lines printed since the last one.
    const std::vector<std::string>& printed() { return r.screens.printed(Window::xtestform); }
};

TEST_F(TestWindow, ReadingsShareALineUntilAPositionEndsIt) {
    // One scripted byte serves all three reads: 0x12 is 18, printed three times on the same line.
    r.card.data({0x12});
    click("READBUSTEST");
    click("READBUSTEST");
    click("READBUSTEST");
    EXPECT_EQ(r.screens.last_printed(Window::xtestform), "18 18 18");
    // Scripts the desired position followed by the real one, four bytes each. A single position
    // read takes the first four, so both RDDPtest and the RDRPtest after it show 0, not -200.
    r.positions(0, -200);
    click("RDDPtest");  // reads the first four bytes: desired 0
    EXPECT_EQ(printed(), (std::vector<std::string>{"18 18 18 0"}));
    r.positions(0, -200);
    click("RDRPtest");
    EXPECT_EQ(printed().back(), "0");
    // The four bytes are -200 in two's complement (0x38 is 56, and 56 - 256 = -200), which checks
    // that the sign survives the read.
    r.card.data({0xFF, 0xFF, 0xFF, 0x38});
    click("RDRPtest");
    EXPECT_EQ(printed().back(), "-200");
    EXPECT_EQ(printed().size(), 3u);
}

TEST_F(TestWindow, BusAndChipCommands) {
    std::size_t at = r.mark();
    click("WRITEBUSTEST");
    EXPECT_EQ(commands(r.trace_since(at)), std::vector<std::string>{"chip 0: data 00 FF"});
    at = r.mark();
    click("DefineHome");
    click("SttAndTrack");
    click("Load_def");
    // Only the joint sequence of the three clicks is checked, not which click sends which command.
    EXPECT_EQ(commands(r.trace_since(at)),
              (std::vector<std::string>{"chip 0: DFH 02", "chip 0: LTRJ 1F data 04 00", "chip 0: STT 01"}));
}

TEST_F(TestWindow, IndexDisplayToggleAndTicks) {
    std::size_t at = r.mark();
    click("DISPLAY_INDEX");
    EXPECT_EQ(r.screens.timer_enabled(Window::xtestform, "Timer2"), true);
    EXPECT_EQ(r.screens.colour(Window::xtestform, "DISPLAY_INDEX"), Colour::Red);
    EXPECT_EQ(commands(r.trace_since(at)).back(), "chip 0: STT 01");
    // 0x0FA0 is 4000, the number Label8 must show after the tick.
    r.card.data({0x00, 0x00, 0x0F, 0xA0});
    at = r.mark();
    // Long enough for exactly one tick of Timer2: a second would add another SIP and RDIP pair to
    // the trace.
    r.run_for(50ms);
    EXPECT_EQ(r.screens.caption(Window::xtestform, "Label8"), "4000");
    EXPECT_EQ(commands(r.trace_since(at)),
              (std::vector<std::string>{"chip 0: SIP 03", "chip 0: RDIP 09 read 00 00 0F A0"}));
    at = r.mark();
    // The read on switching off takes the first four bytes, the desired 0, so the trace shows
    // zeros and not 4000.
    r.positions(0, 4000);
    click("DISPLAY_INDEX");
    EXPECT_EQ(r.screens.timer_enabled(Window::xtestform, "Timer2"), false);
    EXPECT_EQ(r.screens.colour(Window::xtestform, "DISPLAY_INDEX"), Colour::Face);
    EXPECT_EQ(commands(r.trace_since(at)), std::vector<std::string>{"chip 0: RDRP 0A read 00 00 00 00"});
    EXPECT_EQ(printed().size(), 2u);
    EXPECT_EQ(r.screens.timer_enabled(Window::xtestform, "Timer1"), false);
}

TEST_F(TestWindow, ConversionSelfTestPasses) {
    click("Command1");
    // The whole list is compared, so any line printed besides "done" fails the test.
    EXPECT_EQ(printed(), std::vector<std::string>{"done"});
}

}  // namespace
}  // namespace machine_test
