#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/scripted_port.h"

namespace {

using hardware::Byte;
using test_support::BusRig;

enum class Output { Abrasive, Rotary };

struct Step {
    Output output;
    const char* word;
    Byte written;  // to 0x1A0
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Each switch acts on its own output only: the valve stays as it is when the
// drive switches, and the drive when the valve switches.
TEST(AuxOutputs, EachSwitchKeepsTheOtherOutput) {
    const Case cases[] = {
        {"drive on and off", {{Output::Rotary, "on", 0x00}, {Output::Rotary, "off", 0x02}}},
        {"valve on and off", {{Output::Abrasive, "on", 0x03}, {Output::Abrasive, "off", 0x02}}},
        {"valve with drive on",
         {{Output::Rotary, "on", 0x00}, {Output::Abrasive, "on", 0x01}, {Output::Abrasive, "off", 0x00}}},
        {"drive switched under an open valve",
         {{Output::Abrasive, "on", 0x03},
          {Output::Rotary, "on", 0x01},
          {Output::Rotary, "off", 0x03},
          {Output::Abrasive, "off", 0x02}}},
        {"other words are off",
         {{Output::Abrasive, "on", 0x03},
          {Output::Abrasive, "On", 0x02},
          {Output::Rotary, "on", 0x00},
          {Output::Rotary, "ON", 0x02},
          {Output::Rotary, "", 0x02}}},
    };
    for (const Case& c : cases) {
        BusRig rig;
        rig.bus.Init_Ports();
        for (const Step& s : c.steps) {
            rig.clear();
            if (s.output == Output::Abrasive)
                rig.bus.Set_Abrasive(s.word);
            else
                rig.bus.Set_Rotary_Drive(s.word);
            char line[16];
            std::snprintf(line, sizeof line, "W 1A0 %02X\n", s.written);
            EXPECT_EQ(rig.trace(), line) << c.name << ", " << s.word;
            EXPECT_EQ(rig.bus.Aux_Output_Byte(), s.written) << c.name << ", " << s.word;
            const bool drive_on = !(s.written & hardware::aux::Rotary_Drive);
            EXPECT_EQ(rig.bus.Rotary_Drive_Flag(), drive_on ? hardware::True : hardware::False) << c.name;
        }
    }
}

TEST(AuxOutputs, AbrasiveLeavesTheDriveFlag) {
    BusRig rig;
    rig.bus.Init_Ports();
    rig.bus.Set_Rotary_Drive("on");
    rig.bus.Set_Abrasive("on");
    rig.bus.Set_Abrasive("off");
    EXPECT_EQ(rig.bus.Rotary_Drive_Flag(), hardware::True);
}

}  // namespace
