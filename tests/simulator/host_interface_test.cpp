/*
 * Talks to the simulated controller chips through the bus and checks the rules of their host
 * interface: reset timing, interrupt flags, busy handling and the number of data words that belong
 * to each command. Further tests run whole moves and compare the positions the chips report with
 * the loaded targets. A move needs a filter, a trajectory and then a start, in that order. Tests
 * that look for a command error first clear the flags where an earlier step may have left one, so
 * that the error found belongs to the sequence under test.
 */
#include <gtest/gtest.h>

#include "hardware/ports.h"
#include "support/sim_rig.h"

namespace simulator {
namespace {

using namespace std::chrono_literals;
namespace code = controller::code;
namespace st = hardware::status;
using hardware::Byte;

class HostInterface : public testing::Test {
protected:
    // Waiting first keeps the busy bit out of the result, so tests can compare the whole byte,
    // such as 0xC4.
    Byte status(Byte chip = 0) {
        rig.bus.Wait_Until_Ready(chip);
        return rig.bus.Read_Status(chip);
    }
    // Runs time on in 10 ms steps until the chip reports its profile complete. The limit keeps a
    // move that never completes from hanging the test; it is not reported here, so callers check
    // the position afterwards. The load may still be catching up on return, hence the extra waits
    // before real positions are read.
    void settle(Byte chip, platform::Duration limit = 60s) {
        const auto end = rig.clock.now() + limit;
        while (!rig.chips.Trajectory_Complete(chip) && rig.clock.now() < end) rig.wait(10ms);
    }
    Rig rig;
};

TEST_F(HostInterface, ResetShowsZeroUntilOnePointFiveMillisecondsAfterRelease) {
    struct Case {
        platform::Duration after;
        Byte status;
    };
    // The last two cases lie 0.1 ms either side of the 1.5 ms. Each case gives its own reset
    // pulse, which starts the interval afresh even if the case before left the chips in the middle
    // of it.
    for (const Case c : {Case{0us, 0x00}, Case{1400us, 0x00}, Case{1600us, 0xC4}}) {
        // The lines are active low: clearing the one bit asserts reset, and 0xFF releases it.
        rig.bus.Write_Control_Port(static_cast<Byte>(0xFF & ~hardware::line::Reset));
        rig.bus.Write_Control_Port(0xFF);
        const auto released = rig.clock.now();
        rig.clock.advance_to(released + c.after);
        EXPECT_EQ(status(0), c.status) << c.after.count();
        EXPECT_EQ(status(1), c.status) << c.after.count();
    }
}

TEST_F(HostInterface, ResetCommandResetsThatChipOnly) {
    // Both chips go to 0x80 first. Otherwise chip 1 would show 0xC4 whether or not the command had
    // reached it.
    rig.chips.Reset_Interrupts(0, 0);
    rig.chips.Reset_Interrupts(1, 0);
    rig.bus.Write_Command(0, 0x00);
    EXPECT_EQ(status(0), 0x00);
    rig.wait(2ms);
    EXPECT_EQ(status(0), 0xC4);
    EXPECT_EQ(status(1), 0x80);
}

TEST_F(HostInterface, ResetControllersSeesBothChipsReset) {
    std::vector<std::string> captions;
    rig.chips.Reset_Controllers([&](Byte, const std::string& c) { captions.push_back(c); });
    // Comparing the whole vector also checks that there is just one callback for each chip.
    EXPECT_EQ(captions, (std::vector<std::string>{"C4", "C4"}));
}

// After a reset the status is 0xC4, that is 0x80, 0x40 and 0x04. Mask 0x40 keeps 0x40 and clears
// 0x04, which leaves 0xC0; 0x80 stays under every mask here. The chip is reset for each case
// because a cleared flag does not come back by itself.
TEST_F(HostInterface, InterruptResetClearsTheFlagsWhoseMaskBitIsZero) {
    struct Case {
        Byte mask;
        Byte status;
    };
    for (const Case c : {Case{0xFF, 0xC4}, Case{0x40, 0xC0}, Case{0x04, 0x84}, Case{0x00, 0x80}}) {
        rig.bus.Write_Command(0, 0x00);
        rig.wait(2ms);
        rig.chips.Reset_Interrupts(0, c.mask);
        EXPECT_EQ(status(), c.status) << int(c.mask);
    }
}

TEST_F(HostInterface, ReadingWhereAWriteIsDueAndTheReverseAreCommandErrors) {
    rig.chips.Reset_Interrupts(0, 0);
    rig.bus.Write_Command(0, code::LTRJ);  // a control word is due
    rig.bus.Wait_Until_Ready(0);
    rig.bus.Read_Bus_Byte(0);
    EXPECT_EQ(status() & st::Command_Error, st::Command_Error);

    // Clears the error just provoked, or the next check would pass without a new one.
    rig.chips.Reset_Interrupts(0, 0);
    rig.bus.Write_Command(0, code::RDRP);  // two words to read
    rig.bus.Write_Data_Word(0, 0x1234);
    EXPECT_EQ(status() & st::Command_Error, st::Command_Error);

    // The counterpart: a read and a load in their proper order raise no error.
    rig.chips.Reset_Interrupts(0, 0);
    rig.chips.Read_Real_Position(0);
    load(rig, 0, main_trajectory);
    EXPECT_EQ(status() & st::Command_Error, 0);
}

TEST_F(HostInterface, BytesWrittenWhileBusyAreIgnored) {
    load(rig, 0, main_filter);
    rig.bus.Write_Command(0, code::LTRJ);
    // Write_Bus_Byte sends at once, while the chip is still busy with the command; Write_Data_Word
    // waits until it is ready. So 0x002A must be the first word the chip takes, and the three
    // longs after it complete the load.
    rig.bus.Write_Bus_Byte(0, 0x04);  // a smooth stop, had the chip taken it
    rig.bus.Write_Bus_Byte(0, 0x00);
    rig.bus.Write_Data_Word(0, 0x002A);
    for (hardware::Long v : {300, 1000000, 5000}) {
        // Split_Long leaves the value's halves in the bus object and Write_Data_Long sends them,
        // so the two calls must stay together in this order.
        rig.bus.Split_Long(v);
        rig.bus.Write_Data_Long(0);
    }
    rig.chips.Start_Trajectory(0);
    settle(0);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), 5000);
    EXPECT_EQ(status() & st::Command_Error, 0);
}

TEST_F(HostInterface, ReadsWhileBusyReturnTheOldBufferAndDoNotAdvance) {
    load(rig, 0, main_filter);
    load(rig, 0, Trajectory{300, 1000000, 0x12345});
    rig.chips.Start_Trajectory(0);
    settle(0);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), 0x12345);  // leaves 0x45 in the buffer
    rig.bus.Write_Command(0, code::RDDP);
    EXPECT_EQ(rig.bus.Read_Bus_Byte(0), 0x45);  // still busy with the command
    // This read waits for the chip and must get all four bytes, 00 01 23 45. Had the early read
    // advanced the buffer, the value would start one byte late.
    EXPECT_EQ(rig.bus.Read_Data_Long(0), 0x12345);
}

TEST_F(HostInterface, TrajectoryLoadTakesTheWordsItsControlWordAnnounces) {
    load(rig, 0, main_filter);
    load(rig, 0, Trajectory{300, 1000000, 4000});
    rig.chips.Start_Trajectory(0);
    settle(0);
    rig.chips.Reset_Interrupts(0, 0);
    rig.bus.Write_Command(0, code::LTRJ);
    // Only a position is announced, so the load is complete after one long and the next byte
    // counts as a command again.
    rig.bus.Write_Data_Word(0, controller::trajectory::Position_Follows);
    rig.bus.Split_Long(-3000);
    rig.bus.Write_Data_Long(0);
    rig.chips.Start_Trajectory(0);  // would be data, had the chip wanted more
    settle(0);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), -3000);
    EXPECT_EQ(status() & st::Command_Error, 0);
}

TEST_F(HostInterface, FilterLoadTakesTheWordsItsControlWordAnnounces) {
    rig.chips.Reset_Interrupts(0, 0);
    rig.bus.Write_Command(0, code::LFIL);
    rig.bus.Write_Data_Word(0, 0x1908);  // interval 25, kp only
    rig.bus.Write_Data_Word(0, 20);
    // The check between the two words shows where the load ends: 20 is still taken as data, 4 is
    // one word too many.
    EXPECT_EQ(status() & st::Command_Error, 0);
    rig.bus.Write_Data_Word(0, 4);  // nothing more was announced
    EXPECT_EQ(status() & st::Command_Error, st::Command_Error);
}

// Words read after a command, each behind a busy wait, high byte first.
std::int64_t read_words(Rig& rig, Byte chip, int words) {
    // Bytes are shifted in without sign extension: 00 0F 42 40 gives 1000000, and a single word
    // FFFF would give 65535. With no words to read the result is 0 and the bus is not touched.
    std::int64_t v = 0;
    for (int w = 0; w < words; ++w) {
        rig.bus.Wait_Until_Ready(chip);
        v = v << 8 | rig.bus.Read_Bus_Byte(chip);
        v = v << 8 | rig.bus.Read_Bus_Byte(chip);
    }
    return v;
}

// The chip's commands the program does not send still take their own data words.
TEST_F(HostInterface, OtherCommandsTakeTheirDataWords) {
    load(rig, 0, main_filter);
    // The target is far enough away for the axis to be still cruising when the velocities are
    // read.
    load(rig, 0, Trajectory{300, 1000000, 200000});
    rig.chips.Start_Trajectory(0);
    rig.wait(2s);  // cruising at 1000000 / 65536 counts per sample
    struct Case {
        Byte code;
        int written, read;
    };
    for (const Case c : {Case{code::MSKI, 1, 0}, Case{code::LPEI, 1, 0}, Case{code::LPES, 1, 0},
                         Case{code::RDSIGS, 0, 1}, Case{code::RDRV, 0, 1}, Case{code::RDSUM, 0, 1},
                         Case{code::RDDV, 0, 2}}) {
        // Each case ends with a deliberate error, which must not carry over into the next one.
        rig.chips.Reset_Interrupts(0, 0);
        rig.bus.Write_Command(0, c.code);
        for (int w = 0; w < c.written; ++w) rig.bus.Write_Data_Word(0, 0x7FFF);
        const std::int64_t value = read_words(rig, 0, c.read);
        // RDRV gives whole counts per sample: 1000000 / 65536 is about 15.3, so 15 give or take
        // one. RDDV gives the loaded value with its fraction, so it must match exactly.
        if (c.code == code::RDRV) {
            EXPECT_NEAR(value, 15, 1);
        }
        if (c.code == code::RDDV) {
            EXPECT_EQ(value, 1000000);
        }
        EXPECT_EQ(status() & st::Command_Error, 0) << int(c.code);
        rig.bus.Write_Data_Word(0, 0);  // nothing more is due
        EXPECT_EQ(status() & st::Command_Error, st::Command_Error) << int(c.code);
    }
}

// A write cycle that leaves write enable high puts nothing on the bus: the chip
// takes the pulled-up 0xFF, which is no command, and the flags stay.
TEST_F(HostInterface, WriteWithoutWriteEnableDeliversPulledUpBus) {
    namespace ln = hardware::line;
    // One command write made by hand. The value is on the data port before the strobe falls, chip
    // select and strobe are asserted in separate port writes, and 0xFF releases all lines at the
    // end. With `enable` false only the write enable line differs.
    const auto cycle = [&](Byte value, bool enable) {
        rig.bus.Wait_Until_Ready(0);
        Byte lines = static_cast<Byte>(0xFF & ~ln::Port_Select);
        rig.card.Out32(hardware::Data_Port, value);
        if (enable) lines &= static_cast<Byte>(~ln::Write_Enable);
        for (Byte assert : {ln::Chip_Select_0, ln::Write_Strobe}) {
            lines &= static_cast<Byte>(~assert);
            rig.card.Out32(hardware::Control_Port, lines);
        }
        rig.card.Out32(hardware::Control_Port, 0xFF);
    };
    cycle(code::RSTI, false);
    rig.bus.Write_Data_Word(0, 0);
    EXPECT_EQ(status(), 0xC4 | st::Command_Error);
    // The same cycle with write enable low does work, so the failure above comes from that line
    // alone. The mask of 0 then clears the command error along with the other flags.
    cycle(code::RSTI, true);
    rig.bus.Write_Data_Word(0, 0);
    EXPECT_EQ(status(), 0x80);
}

TEST_F(HostInterface, StartedTrajectoryReadsBackItsTarget) {
    load(rig, 0, main_filter);
    // A negative target also checks that the sign survives being split into words and put together
    // again.
    load(rig, 0, Trajectory{300, 1000000, -20000});
    rig.chips.Start_Trajectory(0);
    settle(0);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), -20000);
    rig.wait(2s);
    EXPECT_NEAR(rig.chips.Read_Real_Position(0), -20000, 50);
}

TEST_F(HostInterface, LoadWithoutStartDoesNotMove) {
    load(rig, 0, main_filter);
    load(rig, 0, main_trajectory);
    rig.wait(5s);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), 0);
    EXPECT_EQ(rig.chips.Read_Real_Position(0), 0);
}

// If the chip stood at 4990 with 5000 desired, it must afterwards read 0 and 10: home moves the
// origin and keeps the error. The axis has to be at rest, since the positions are read one after
// the other.
TEST_F(HostInterface, DefineHomeAtRestMakesBothPositionsZeroRelative) {
    load(rig, 0, main_filter);
    load(rig, 0, Trajectory{300, 1000000, 5000});
    rig.chips.Start_Trajectory(0);
    settle(0);
    rig.wait(2s);
    const hardware::Long error = rig.chips.Read_Desired_Position(0) - rig.chips.Read_Real_Position(0);
    rig.chips.Define_Home(0);
    EXPECT_EQ(rig.chips.Read_Real_Position(0), 0);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), error);
}

TEST_F(HostInterface, DefineHomeDuringAMoveKeepsTheStopPointAndTheError) {
    load(rig, 0, main_filter);
    load(rig, 0, main_trajectory);
    rig.chips.Start_Trajectory(0);
    rig.wait(3s);
    // Taken straight from the card, with no bus traffic between the two positions that could let
    // the axis move on.
    const auto error = [&] { return rig.card.desired_position(Axis::Main) - rig.card.real_position(Axis::Main); };
    const hardware::Long before = error();
    rig.chips.Define_Home(0);
    EXPECT_NEAR(rig.chips.Read_Real_Position(0), 0, 20);
    EXPECT_NEAR(error(), before, 20);  // a sample's change at most, no jump
    settle(0);
    rig.wait(2s);
    // The card's machine position does not shift with home, so the load still ends at 55000. The
    // chip's own target is smaller by the distance covered before home was defined, here more than
    // 20000 counts.
    EXPECT_NEAR(rig.card.machine_position(Axis::Main), 55000, 50);
    EXPECT_LT(rig.chips.Read_Desired_Position(0), 55000 - 20000);  // the target moved with home
}

// The move to 3000 passes no index pulse. The one to 9000 passes those at 4000 and 8000, and the
// second must not overwrite the first.
TEST_F(HostInterface, IndexPositionIsCapturedAtTheNextIndexPulseAfterSip) {
    load(rig, 0, main_filter);
    rig.chips.Reset_Interrupts(0, 0);
    load(rig, 0, Trajectory{300, 1000000, 3000});
    rig.chips.Start_Trajectory(0);
    settle(0);
    EXPECT_EQ(status() & st::Index_Captured, 0);
    rig.chips.Set_Index_Position(0);
    load(rig, 0, Trajectory{300, 1000000, 9000});
    rig.chips.Start_Trajectory(0);
    settle(0);
    EXPECT_EQ(status() & st::Index_Captured, st::Index_Captured);
    EXPECT_EQ(rig.chips.Read_Index_Position(0), 4000);  // the first pulse only; one revolution is 4000 counts
}

}  // namespace
}  // namespace simulator
