// Every setting edited by its buttons and saved in one session, then opened in
// the next: every variable and readout as they were. A recipe that cannot be
// opened on the command line ends the program before anything is opened.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "folder.h"

namespace recipe_test {
namespace {

const std::string edits = R"(click xMain.Command2
click Traj_form.Increment_Acceleration_Main
click Traj_form.Decrement_Velocity_Main
click Traj_form.Main_Direction
click Traj_form.Position_Increment_Main
click Traj_form.Increment_Acceleration_Polish
click Traj_form.Increment_Acceleration_Polish
click Traj_form.Polish_Direction
click Traj_form.Decrement_Velocity_Polish
click Traj_form.Increment_Runtime
click Traj_form.Increment_Application_Time
click Traj_form.Set_Dither_Main_Flag
click Traj_form.Apply_Abrasive_During_Run
click Traj_form.PidForm
click PID_form.Increment_Proportional_Main
click PID_form.Decrement_Integral_Main
click PID_form.Increment_Derivative_Main
click PID_form.Decrement_DClock_Main
click PID_form.Decrement_ILimit_Main
click PID_form.Increment_Proportional_Polish
click PID_form.Increment_Integral_Polish
click PID_form.Increment_Derivative_Polish
click PID_form.Increment_DClock_Polish
click PID_form.Increment_ILimit_Polish
click PID_form.TrajFormShow
)";

// What both sessions must show once the settings are in force.
const std::string settings_shown = R"(expect-var Acceleration_Main 350
expect-var Velocity_Main 900000
expect-var Position_Main -57400
expect-var Acceleration_Polish 300
expect-var Velocity_Polish 252144
expect-var Position_Polish -100000
expect-var Run_Duration 1710
expect-var Application_Interval 300
expect-var Proportional_Main 21
expect-var Integral_Main 3
expect-var Derivative_Main 31
expect-var DClock_Main 24
expect-var ILimit_Main 1999
expect-var Proportional_Polish 5
expect-var Integral_Polish 1
expect-var Derivative_Polish 2
expect-var DClock_Polish 26
expect-var ILimit_Polish 11
expect-var Dither_Main_Flag true
expect-var Abrasive_During_Run_Flag true
expect Traj_form.Acceleration_Main_Readout " .8 in/sec^2"
expect Traj_form.Velocity_Main_Readout " 1.1 in/sec   "
expect Traj_form.Position_Main_Readout "-2.4 inch      "
expect Traj_form.Acceleration_Polish_Readout " 300"
expect Traj_form.Velocity_Polish_Readout " 252144"
expect Traj_form.Position_Polish_Readout "-100000"
expect Traj_form.Run_Duration_Readout " 1710"
expect Traj_form.Application_Time " .3"
expect PID_form.Prop_Main " 21"
expect PID_form.Int_Main " 3"
expect PID_form.Deriv_Main " 31"
expect PID_form.Derivative_Clock_Main " 24"
expect PID_form.Int_Limit_Main " 1999"
expect PID_form.Prop_Polish " 5"
expect PID_form.Int_Polish " 1"
expect PID_form.Deriv_Polish " 2"
expect PID_form.Derivative_Clock_Polish " 26"
expect PID_form.Int_Limit_Polish " 11"
expect-colour Traj_form.Set_Dither_Main_Flag red
expect-colour Traj_form.Apply_Abrasive_During_Run red
)";

struct Session : ::testing::Test {
    Folder folder;
    // The program's exit status, run in the test's folder; its stderr into `errors`.
    int polisher(const std::string& arguments) {
        const std::string command =
            "cd '" + folder.path.string() + "' && " POLISHER " " + arguments + " 2>errors.txt";
        const int status = std::system(command.c_str());
        errors = Folder::read(folder / "errors.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errors;
};

TEST_F(Session, EverySettingEditedAndSavedOpensInTheNextSessionAsItWas) {
    folder.write("edit.script", "expect-menu Traj_form \"&Recipe\" \"&Open...\" \"&Save\" \"Save &As...\"\n" + edits +
                                    "recipe-save \"job 1\"\nexpect-recipe \"job 1\"\n" + settings_shown);
    ASSERT_EQ(polisher("--script edit.script"), 0) << errors;
    folder.write("open.script", "click xMain.Command2\nrecipe-open \"job 1.recipe\"\nexpect-recipe \"job 1\"\n"
                                "expect-recipe saved\nexpect-status-has Traj_form \"| recipe: job 1\"\n"
                                "expect-menu Traj_form \"&Recipe\" \"&Open...\" \"&Save\" \"Save &As...\" \"-\" "
                                "\"&1 job 1.recipe\"\n" +
                                    settings_shown);
    EXPECT_EQ(polisher("--script open.script"), 0) << errors;
    folder.write("start.script", "click xMain.Command2\nexpect-recipe \"job 1\"\n" + settings_shown +
                                     "click Traj_form.Increment_Runtime\nexpect-recipe changed\n"
                                     "expect-status-has Traj_form \"| recipe: job 1 (changed)\"\n");
    EXPECT_EQ(polisher("--script start.script --recipe 'job 1.recipe' --journal j.log"), 0) << errors;
    const std::string journal = Folder::read(folder / "j.log");
    EXPECT_NE(journal.find(" recipe opened: job 1 (" + folder / "job 1.recipe" + ")\n"), std::string::npos) << journal;
}

TEST_F(Session, GainsPutInUseFromTheTuningBenchMarkTheRecipeChanged) {
    folder.write("tune.script", "click xMain.Command2\nrecipe-save \"job 2\"\nexpect-recipe saved\n"
                                "click Traj_form.mnuTuning\ntuning gains 10 4 30 2000 25\ntuning use\n"
                                "expect-recipe changed\nexpect-status-has Traj_form \"| recipe: job 2 (changed)\"\n");
    EXPECT_EQ(polisher("--script tune.script"), 0) << errors;
}

TEST_F(Session, ARecipeThatCannotBeOpenedEndsTheProgramBeforeAnythingIsOpened) {
    folder.write("s.script", "click xMain.Command2\n");
    folder.write("bad.recipe", "[settings]\nRun_Duration = 1611\n");
    folder.write("j.log", "kept\n");
    EXPECT_EQ(polisher("--script s.script --recipe bad.recipe --trace t.trace --journal j.log"), 2);
    EXPECT_EQ(errors,
              "polisher: recipe not opened: bad.recipe, line 2: Run_Duration = 1611 is not on the buttons' steps "
              "(the nearest are 1610 and 1710)\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "t.trace"));
    EXPECT_EQ(Folder::read(folder / "j.log"), "kept\n");
}

}  // namespace
}  // namespace recipe_test
