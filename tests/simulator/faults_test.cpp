/*
 * Switches on the simulated card's faults one at a time and checks what the host then sees. The
 * parameterised test looks a fault up by its script name and hands it to a check function with a
 * fresh Rig, so nothing carries over between cases. Checks read through the bus and the chips, or
 * straight from the card, which tells where the load really is. Faults that come in pairs share
 * one check, which takes chip 0 with the main axis and chip 1 with the polish axis.
 */
#include <gtest/gtest.h>

#include <set>

#include "hardware/ports.h"
#include "support/sim_rig.h"

namespace simulator {
namespace {

using namespace std::chrono_literals;
namespace st = hardware::status;
using hardware::Byte;

TEST(FaultNames, EveryFaultHasOneScriptName) {
    std::set<Fault> faults;
    for (const FaultName& f : fault_names()) {
        EXPECT_EQ(fault_named(f.name), f.fault);
        faults.insert(f.fault);
    }
    // Equal sizes mean that no fault is listed twice. With the lookups above this rules out a
    // repeated name too: one name gives back one fault, so the other entry's lookup would fail.
    EXPECT_EQ(faults.size(), fault_names().size());
    EXPECT_EQ(fault_named("chip2-stuck-busy"), std::nullopt);
}

// A started move of `chip` with its default filter.
void start_default(Rig& rig, Byte chip) {
    // Filter and trajectory must both be in the chip before the start.
    load(rig, chip, chip == 0 ? main_filter : polish_filter);
    load(rig, chip, chip == 0 ? main_trajectory : polish_trajectory);
    rig.chips.Start_Trajectory(chip);
}

struct FaultCase {
    const char* name;
    void (*check)(Rig&, Fault);
};

void card_absent(Rig& rig, Fault f) {
    rig.card.set_fault(f, true);
    EXPECT_EQ(rig.card.Inp32(hardware::Data_Port), 0xFF);
    EXPECT_EQ(rig.bus.Read_Status(0), 0xFF);
    // 0xFF has the busy bit set like all the others, so this wait can end only by giving up, and
    // it must leave the chip marked as not responding.
    rig.bus.Wait_Until_Ready(1);
    EXPECT_FALSE(rig.bus.health(1).responding);
    rig.card.set_fault(f, false);
    EXPECT_EQ(rig.bus.Read_Status(1), 0xC4);
}

// The other chip is read as well: the fault must hold one chip busy without touching its
// neighbour.
void stuck_busy(Rig& rig, Fault f) {
    const Byte chip = f == Fault::Chip0_Stuck_Busy ? 0 : 1;
    rig.card.set_fault(f, true);
    rig.wait(1s);
    EXPECT_EQ(rig.bus.Read_Status(chip) & st::Busy, st::Busy);
    EXPECT_EQ(rig.bus.Read_Status(1 - chip) & st::Busy, 0);
    // Had the chip taken this reset with mask 0, it would show 0x80 once the fault is off, not
    // 0xC4.
    rig.chips.Reset_Interrupts(chip, 0);  // ignored
    rig.card.set_fault(f, false);
    EXPECT_EQ(rig.bus.Read_Status(chip), 0xC4);
}

// The 60 s let either default profile reach its target, so a missing completion cannot be a move
// still under way.
void never_completes(Rig& rig, Fault f) {
    const Byte chip = f == Fault::Chip0_Never_Completes ? 0 : 1;
    rig.card.set_fault(f, true);
    start_default(rig, chip);
    rig.wait(60s);
    EXPECT_EQ(rig.chips.Read_Desired_Position(chip), chip == 0 ? 55000 : 100000);  // the profile did finish
    EXPECT_FALSE(rig.chips.Trajectory_Complete(chip));
}

// The fault is on before the reset so that the reset itself fails. Indexing the captions by chip
// relies on one callback per chip, chip 0 first.
void no_reset(Rig& rig, Fault f) {
    const Byte chip = f == Fault::Chip0_No_Reset ? 0 : 1;
    rig.card.set_fault(f, true);
    std::vector<std::string> captions;
    rig.chips.Reset_Controllers([&](Byte, const std::string& c) { captions.push_back(c); });
    EXPECT_EQ(captions[chip], "not reset");
    EXPECT_EQ(captions[1 - chip], "C4");
    // A chip still in reset must ignore the loads and the start: its status stays zero and its
    // load does not move at all.
    start_default(rig, chip);
    rig.wait(5s);
    EXPECT_EQ(rig.bus.Read_Status(chip), 0x00);
    EXPECT_EQ(rig.card.machine_position(chip == 0 ? Axis::Main : Axis::Polish), 0.0);
}

// Strikes while the axis is moving. Both reference positions are taken with the fault already on,
// so the chip's count must stay exactly equal while the card's own position goes on changing.
void encoder_lost(Rig& rig, Fault f) {
    const Byte chip = f == Fault::Main_Encoder_Lost ? 0 : 1;
    const Axis axis = chip == 0 ? Axis::Main : Axis::Polish;
    start_default(rig, chip);
    rig.wait(2s);
    rig.card.set_fault(f, true);
    const hardware::Long frozen = rig.chips.Read_Real_Position(chip);
    const double moved_from = rig.card.machine_position(axis);
    rig.wait(500ms);
    EXPECT_EQ(rig.chips.Read_Real_Position(chip), frozen);
    EXPECT_GT(std::abs(rig.card.machine_position(axis) - moved_from), 1000);  // the load runs on
}

// Level and edges are both checked: a switch that closed and opened again during the move would
// pass the first check and fail the second.
void switch_stuck(Rig& rig, Fault f) {
    const Byte chip = f == Fault::Main_Switch_Stuck ? 0 : 1;
    rig.card.set_fault(f, true);
    start_default(rig, chip);
    rig.wait(60s);
    EXPECT_FALSE(rig.card.home_switch(chip == 0 ? Axis::Main : Axis::Polish));
    EXPECT_EQ(rig.card.switch_edges(), (platform::LineCounts{0, 0}));
}

// The same lines object is used throughout: a refused open must give a reason and still allow a
// later open, and a fault that comes after the open must make the read fail.
void serial_missing(Rig& rig, Fault f) {
    auto lines = rig.card.serial().lines(2);
    rig.card.set_fault(f, true);
    std::string reason;
    EXPECT_FALSE(lines->open(reason));
    EXPECT_FALSE(reason.empty());
    rig.card.set_fault(f, false);
    EXPECT_TRUE(lines->open(reason));
    rig.card.set_fault(f, true);
    EXPECT_FALSE(lines->read());  // gone while open
}

// The chip and axis that a fault belongs to. Callers unpack it by position, so the order of the
// members matters.
struct Struck {
    Byte chip;
    Axis axis;
};

// Switches on an axis's fault (`main` names the main axis's one) half a second into its default move.
Struck strike_mid_move(Rig& rig, Fault f, Fault main) {
    // Whatever is not `main` counts as the polish axis's fault: Polish_Jammed against Main_Jammed
    // gives chip 1 and Axis::Polish.
    const Struck s{static_cast<Byte>(f == main ? 0 : 1), f == main ? Axis::Main : Axis::Polish};
    start_default(rig, s.chip);
    rig.wait(500ms);
    rig.card.set_fault(f, true);
    return s;
}

// Held mid-move: the load stops dead while the profile runs on, so the following error grows.
void jammed(Rig& rig, Fault f) {
    // A moving axis already lags its profile, so the error at the moment of the jam is the base
    // for the growth. The real position stands still, so the further 1000 counts come from the
    // profile alone.
    const auto [chip, axis] = strike_mid_move(rig, f, Fault::Main_Jammed);
    const double held_at = rig.card.machine_position(axis);
    const hardware::Long real = rig.chips.Read_Real_Position(chip);
    const hardware::Long error = rig.chips.Read_Desired_Position(chip) - real;
    rig.wait(500ms);
    EXPECT_EQ(rig.card.machine_position(axis), held_at);
    EXPECT_EQ(rig.chips.Read_Real_Position(chip), real);
    EXPECT_GT(rig.chips.Read_Desired_Position(chip) - real, error + 1000);
    rig.card.set_fault(f, false);
    rig.wait(100ms);
    EXPECT_NE(rig.card.machine_position(axis), held_at);  // freed, it follows again
}

// The drive gone mid-move: the load coasts to a stop by friction, the profile runs on.
void drive_lost(Rig& rig, Fault f) {
    // Unlike a jam, the load must travel on a little (more than 10 counts) before it rests. The
    // second wait shows that it has come to a full stop: the position stays exactly the same for
    // another second.
    const auto [chip, axis] = strike_mid_move(rig, f, Fault::Main_Drive_Lost);
    const double lost_at = rig.card.machine_position(axis);
    rig.wait(3s);
    const double coasted_to = rig.card.machine_position(axis);
    EXPECT_GT(std::abs(coasted_to - lost_at), 10);
    rig.wait(1s);
    EXPECT_EQ(rig.card.machine_position(axis), coasted_to);
    EXPECT_GT(rig.chips.Read_Desired_Position(chip) - rig.chips.Read_Real_Position(chip), 1000);
}

class FaultEffect : public testing::TestWithParam<FaultCase> {};

// The assertion ends the test on an unknown name, before the empty optional would be dereferenced.
TEST_P(FaultEffect, ShowsWhatItNames) {
    Rig rig;
    const auto f = fault_named(GetParam().name);
    ASSERT_TRUE(f);
    GetParam().check(rig, *f);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultEffect,
                         testing::Values(FaultCase{"card-absent", card_absent}, FaultCase{"chip0-stuck-busy", stuck_busy},
                                         FaultCase{"chip1-stuck-busy", stuck_busy},
                                         FaultCase{"chip0-never-completes", never_completes},
                                         FaultCase{"chip1-never-completes", never_completes},
                                         FaultCase{"chip0-no-reset", no_reset}, FaultCase{"chip1-no-reset", no_reset},
                                         FaultCase{"main-encoder-lost", encoder_lost},
                                         FaultCase{"polish-encoder-lost", encoder_lost},
                                         FaultCase{"main-switch-stuck", switch_stuck},
                                         FaultCase{"polish-switch-stuck", switch_stuck},
                                         FaultCase{"serial-missing", serial_missing},
                                         FaultCase{"main-jammed", jammed}, FaultCase{"polish-jammed", jammed},
                                         FaultCase{"main-drive-lost", drive_lost},
                                         FaultCase{"polish-drive-lost", drive_lost}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so "card-absent" becomes "card_absent".
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace simulator
