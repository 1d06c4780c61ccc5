// One wording per fact: the journal's lines and the status line's parts name each
// reason, chip and axis with the same words.
#include "machine/events/describe.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using machine::Axis;
using machine::RunEndReason;

TEST(Describe, ARunsEndInTheJournalAndOnTheStatusLine) {
    struct Case {
        Axis axis;
        RunEndReason reason;
        std::optional<std::int64_t> error;
        const char* journal;
        const char* status;
    };
    const Case cases[] = {
        {Axis::Main, RunEndReason::Stroke_Limit, {}, "12 strokes, 0:01:05.200, peak following error 505, stroke limit",
         "run ended at stroke 12 (stroke limit), 1 min, peak following error 505"},
        {Axis::Main, RunEndReason::Following_Error, 8123,
         "12 strokes, 0:01:05.200, peak following error 505, following error 8123 over the limit 8000",
         "run ended at stroke 12 (following error 8123 over the limit 8000), 1 min"},
        {Axis::Main, RunEndReason::Chip_Not_Responding, 0,
         "12 strokes, 0:01:05.200, peak following error 505, chip 0 not responding",
         "run ended at stroke 12 (chip 0 not responding), 1 min, peak following error 505"},
        {Axis::Main, RunEndReason::Operator, {}, "12 strokes, 0:01:05.200, peak following error 505, stopped by the operator",
         "run ended at stroke 12 (stopped by the operator), 1 min, peak following error 505"},
        {Axis::Main, RunEndReason::Window_Closed, {},
         "12 strokes, 0:01:05.200, peak following error 505, operator window closed",
         "run ended at stroke 12 (operator window closed), 1 min, peak following error 505"},
        {Axis::Main, RunEndReason::Exit, {}, "12 strokes, 0:01:05.200, peak following error 505, program ended",
         "run ended at stroke 12 (program ended), 1 min, peak following error 505"},
        {Axis::Polish, RunEndReason::Stroke_Deadline, {}, "0:01:05.200, peak following error 505, chip 1 did not complete its stroke",
         "run ended at stroke 12 (chip 1 did not complete its stroke), 1 min, peak following error 505"},
    };
    for (const Case& c : cases) {
        const machine::RunEnded e{c.axis, c.reason, 12, c.error, 8000, 10s, 505};
        const std::string axis = c.axis == Axis::Main ? "main axis, " : "polish axis, ";
        EXPECT_EQ(machine::describe(e, 75200ms), "run ended: " + axis + c.journal);
        EXPECT_EQ(machine::run_end_words(e, 75200ms), c.status);
    }
}

// A fault reads the same on the status line and on the alarm line (and so in the journal, which
// tells it as the alarm it raises); its going is told only when a chip answers again.
TEST(Describe, ChipHealthOnTheStatusLineTheAlarmLineAndInTheJournal) {
    hardware::ChipHealth good, all;
    all.responding = false;
    all.trajectory_timeouts = 1;
    all.command_error = true;
    EXPECT_EQ(machine::health_words(1, all),
              (std::vector<std::string>{"chip 1 (polish axis) not responding",
                                        "chip 1 (polish axis): 1 wait for trajectory complete timed out",
                                        "chip 1 (polish axis) reported a command error"}));
    EXPECT_EQ(machine::health_words(1, all),
              (std::vector<std::string>{machine::not_responding_words(1), machine::trajectory_timeouts_words(1, 1),
                                        machine::command_error_words(1)}));
    EXPECT_EQ(machine::describe(machine::ChipHealthChanged{0, all, good}), "");  // now, before
    EXPECT_EQ(machine::describe(machine::ChipHealthChanged{0, good, all}), "chip 0 (main axis) responding again");
    EXPECT_EQ(machine::trajectory_timeouts_words(0, 2), "chip 0 (main axis): 2 waits for trajectory complete timed out");
}

TEST(Describe, OutputsOnlyWhenSwitchedByHand) {
    using machine::Output;
    EXPECT_EQ(machine::describe(machine::OutputSwitched{Output::Rotary_Drive, true, "Traj_form.Run_Rotary_Drive"}),
              "rotary drive on by hand (Traj_form.Run_Rotary_Drive)");
    EXPECT_EQ(machine::describe(machine::OutputSwitched{Output::Abrasive_Valve, false, "Traj_form.Stop"}),
              "abrasive valve closed by hand (Traj_form.Stop)");
    EXPECT_EQ(machine::describe(machine::OutputSwitched{Output::Abrasive_Valve, true, ""}), "");
}

}  // namespace
