// The chip-wide commands and the rotary drive on their own: the chips on a
// scripted card and a stand-in for the operator window (the whole machine's bus
// sequences are in manual_test.cpp).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "machine/parts/manual.h"
#include "rig.h"
#include "support/scripted_port.h"
#include "window_stand_in.h"

namespace machine_test {
namespace {

struct ManualAlone {
    test_support::BusRig bus;
    controller::Chips chips{bus.bus};
    WindowStandIn window{bus.clock, Window::Traj_form, {}, false};
    std::map<std::string, std::string, std::less<>>& shown = window.shown;
    std::vector<std::string> repainted;
    machine::ManualCommands part{{bus.bus, chips, window, window,
                                  [this](std::string_view c) { repainted.emplace_back(c); }}};
};

// The reset check's texts are painted at once, each as its chip is checked.
TEST(ManualPart, StatusTexts) {
    ManualAlone a;
    a.bus.card.statuses(0, {0xC4});
    a.bus.card.statuses(1, {0x04});
    a.part.Status_Click();
    EXPECT_EQ(a.shown["Status_Main"], "C4");
    EXPECT_EQ(a.shown["Status_Polish"], "4");
    a.bus.card.statuses(0, {0x86});
    a.bus.card.statuses(1, {0x84});
    a.part.RST_INT_Click();
    EXPECT_EQ(a.shown["Status_Main"], "86");
    EXPECT_TRUE(a.repainted.empty());
    a.bus.card.statuses(0, {0x00});
    a.part.ResetButton_Click();
    EXPECT_EQ(a.shown["Status_Main"], "not reset");
    EXPECT_EQ(a.shown["Status_Polish"], "84");
    EXPECT_EQ(a.repainted, (std::vector<std::string>{"Status_Main", "Status_Polish"}));
}

// A tripped main run switches the drive off through its button, and only when it is on.
TEST(ManualPart, TheDriveIsSwitchedOffOnlyWhenOn) {
    for (hardware::Flag on : {hardware::True, hardware::False}) {
        ManualAlone a;
        if (on == hardware::True) a.bus.bus.Set_Rotary_Drive("on");
        a.bus.clear();
        a.part.rotary_drive_off();
        EXPECT_EQ(a.bus.bus.Rotary_Drive_Flag(), hardware::False) << on;
        EXPECT_EQ(commands(a.bus.trace()), on == hardware::True ? std::vector<std::string>{"aux 02"}
                                                                : std::vector<std::string>{})
            << on;
        EXPECT_EQ(a.window.colours.contains("Run_Rotary_Drive"), on == hardware::True) << on;
    }
}

}  // namespace
}  // namespace machine_test
