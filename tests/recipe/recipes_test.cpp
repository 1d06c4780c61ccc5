// The operator's recipe actions on a running machine: a bad file changes nothing,
// a save names the settings in force, a failed save says why, the recent list.
#include <gtest/gtest.h>

#include "folder.h"
#include "recipe/recipes.h"
#include "rig.h"

namespace recipe_test {
namespace {

using machine::Window;

struct Recipes : ::testing::Test {
    Folder folder;
    machine_test::ScriptedRig r;
    recipe::Recipes recipes{r.machine, {folder / "recipes", folder / "recent"}, "polisher 1.0.0"};
    void SetUp() override { r.machine.show(Window::Traj_form); }
    void click(std::string_view control) { ASSERT_TRUE(r.machine.click(Window::Traj_form, control)); }
};

TEST_F(Recipes, ABadFileChangesNothingAndTheAlarmLineSaysWhy) {
    click("Decrement_Runtime");
    const machine::JobSettings before = machine::job_settings_of(r.machine.state());
    for (const char* text : {"[settings]\nRun_Duration = 810\nAcceleration_Main = 301\n",
                             "[settings]\nRun_Duration = 810\nVelocity = 3\n", "[settings\n"}) {
        const std::string file = folder.write("bad.recipe", text);
        const std::size_t at = r.mark();
        EXPECT_FALSE(recipes.open(file)) << text;
        EXPECT_EQ(r.trace_since(at), "") << text;
        EXPECT_EQ(machine::job_settings_of(r.machine.state()), before) << text;
        EXPECT_EQ(r.screens.status_text(), "Scripted card | built-in defaults (changed)");
        const auto shown = r.machine.alarm_line().shown();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->severity, machine::Severity::Warning);
        EXPECT_EQ(shown->text.rfind("recipe not opened: " + file + ", line ", 0), 0u) << shown->text;
        r.machine.acknowledge("a test");
    }
    EXPECT_TRUE(recipes.recent().empty());
}

TEST_F(Recipes, SavedSettingsAreTheRecipeInForceAndOpenAgainAsTheyWere) {
    click("Increment_Velocity_Polish");
    click("Set_Dither_Main_Flag");
    EXPECT_FALSE(recipes.save());  // no recipe yet, so no file to save to
    ASSERT_TRUE(recipes.make_folder());
    ASSERT_TRUE(recipes.save_as(folder / "recipes/polish fast"));
    const std::string file = folder / "recipes/polish fast.recipe";
    EXPECT_EQ(recipes.in_force().recipe, "polish fast");
    EXPECT_EQ(recipes.in_force().file, file);
    EXPECT_EQ(r.screens.status_text(), "Scripted card | recipe: polish fast");
    const machine::JobSettings saved = machine::job_settings_of(r.machine.state());
    click("Default_Traj");
    click("Set_Dither_Main_Flag");
    EXPECT_EQ(r.screens.status_text(), "Scripted card | built-in defaults");
    ASSERT_TRUE(recipes.open(file));
    EXPECT_EQ(machine::job_settings_of(r.machine.state()), saved);
    click("Increment_Runtime");
    EXPECT_EQ(r.screens.status_text(), "Scripted card | recipe: polish fast (changed)");
    ASSERT_TRUE(recipes.save());
    EXPECT_EQ(r.screens.status_text(), "Scripted card | recipe: polish fast");
    EXPECT_NE(Folder::read(file).find("\nRun_Duration = 1710\n"), std::string::npos);
}

TEST_F(Recipes, AFailedSaveSaysWhyAndKeepsTheRecipeInForce) {
    ASSERT_TRUE(recipes.save_as(folder / "kept.recipe"));
    click("Increment_Runtime");
    EXPECT_FALSE(recipes.save_as("/dev/full"));
    EXPECT_EQ(r.screens.status_text(), "Scripted card | recipe: kept (changed)");
    EXPECT_EQ(r.machine.alarm_line().shown()->text, "recipe not saved: /dev/full: not a regular file");
    EXPECT_EQ(recipes.in_force().file, folder / "kept.recipe");
}

TEST_F(Recipes, TheFourUsedLastAreKeptNewestFirst) {
    for (const char* name : {"a", "b", "c", "d", "e", "b"}) ASSERT_TRUE(recipes.save_as(folder / name));
    const std::vector<std::string> expected{folder / "b.recipe", folder / "e.recipe", folder / "d.recipe",
                                            folder / "c.recipe"};
    EXPECT_EQ(recipes.recent(), expected);
    EXPECT_EQ(recipe::Recent(folder / "recent").files(), expected);
}

}  // namespace
}  // namespace recipe_test
