// A recipe's settings opened as the default trajectory opens its own, what the
// buttons can reach, and which settings the event stream says are in force.
#include <gtest/gtest.h>

#include <cstdio>

#include "machine/state/job_settings.h"
#include "rig.h"

namespace machine_test {
namespace {

using machine::JobSettings;
using Recipes = OnWindow<ScriptedRig, Window::Traj_form, 0>;

void set(JobSettings& s, std::string_view name, long long v) { s.values[*machine::job_setting_index(name)] = v; }

// Every setting away from its built-in value, each one the buttons reach.
JobSettings tuned() {
    JobSettings s = machine::built_in_job_settings();
    for (auto [name, v] : std::initializer_list<std::pair<std::string_view, long long>>{
             {"Acceleration_Main", 350},  {"Velocity_Main", 900000},     {"Position_Main", -57400},
             {"Acceleration_Polish", 250}, {"Velocity_Polish", 252144},  {"Position_Polish", -97600},
             {"DClock_Main", 24},          {"Proportional_Main", 21},    {"Integral_Main", 5},
             {"Derivative_Main", 29},      {"ILimit_Main", 1999},        {"DClock_Polish", 26},
             {"Proportional_Polish", 5},   {"Integral_Polish", 1},       {"Derivative_Polish", 2},
             {"ILimit_Polish", 11},        {"Run_Duration", 1510},       {"Application_Interval", 300},
             {"Dither_Main_Flag", -1},     {"Abrasive_During_Run_Flag", -1}})
        set(s, name, v);
    return s;
}

std::string filter_load(int chip, long long dclock, long long kp, long long ki, long long kd, long long il) {
    char text[96];
    const auto w = [](long long v) { return static_cast<unsigned>(v) & 0xFFFFu; };
    std::snprintf(text, sizeof text, "chip %d: LFIL 1E data %02X 0F %02X %02X %02X %02X %02X %02X %02X %02X", chip,
                  static_cast<unsigned>(dclock), w(kp) >> 8, w(kp) & 0xFF, w(ki) >> 8, w(ki) & 0xFF, w(kd) >> 8,
                  w(kd) & 0xFF, w(il) >> 8, w(il) & 0xFF);
    return text;
}

TEST(JobSettings, ReadByFieldAsTheStateNamesThem) {
    machine::State s;
    long long v = 1;
    for (const std::string_view name : machine::job_setting_names)
        std::visit([&](auto* p) { *p = static_cast<std::remove_reference_t<decltype(*p)>>(v++); },
                   *machine::state_variable(s, name));
    const JobSettings j = machine::job_settings_of(s);
    for (std::size_t i = 0; i < j.values.size(); ++i)
        EXPECT_EQ(j.values[i], *machine::state_value(s, machine::job_setting_names[i])) << machine::job_setting_names[i];
}

// Exactly what the arrows and the direction boxes reach from the built-in values.
TEST(JobSettings, ReachableValuesAreTheButtonsOwn) {
    struct Case {
        const char* name;
        long long value;
        bool reached;
    };
    const Case cases[] = {
        {"Acceleration_Main", 50, true},      {"Acceleration_Main", 4000, true},  {"Acceleration_Main", 0, false},
        {"Acceleration_Main", 310, false},    {"Acceleration_Main", 4050, false}, {"Velocity_Main", 0, true},
        {"Velocity_Main", 100000000, true},   {"Velocity_Main", -100000, false},  {"Velocity_Polish", -7856, true},
        {"Velocity_Polish", -17856, false},   {"Position_Main", 4600, true},      {"Position_Main", -501400, true},
        {"Position_Main", 2200, false},       {"Position_Main", 55001, false},    {"Position_Polish", 4000, true},
        {"Position_Polish", 500800, true},    {"Position_Polish", -500800, true}, {"Position_Polish", 800, true},
        {"Position_Polish", 503200, false},   {"Position_Polish", 100001, false}, {"Integral_Polish", 0, true},
        {"Integral_Polish", 101, false},      {"Integral_Main", 0, false},        {"DClock_Main", 255, true},
        {"DClock_Main", 0, false},            {"ILimit_Polish", 2000, true},      {"Run_Duration", 10, true},
        {"Run_Duration", 10010, true},        {"Run_Duration", 1600, false},      {"Application_Interval", 0, true},
        {"Application_Interval", 65500, true}, {"Application_Interval", 250, false}, {"Dither_Main_Flag", -1, true},
        {"Dither_Main_Flag", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(machine::reachable_values(*machine::job_setting_index(c.name)).holds(c.value), c.reached)
            << c.name << " = " << c.value;
}

TEST_F(Recipes, TheBuiltInRecipeSendsWhatTheDefaultTrajectorySends) {
    click("Decrement_Acceleration_Main");
    std::size_t at = r.mark();
    click("Default_Traj");
    const std::string by_button(r.trace_since(at));
    click("Decrement_Acceleration_Main");
    at = r.mark();
    ASSERT_TRUE(r.machine.open_recipe(machine::built_in_job_settings(), "plain", "/r/plain.recipe"));
    EXPECT_EQ(r.trace_since(at), by_button);
}

TEST_F(Recipes, OpeningSetsEveryValueRefreshesBothWindowsAndLoadsBothChips) {
    r.machine.state().Stroke_Counter = 7;
    const std::size_t at = r.mark();
    ASSERT_TRUE(r.machine.open_recipe(tuned(), "tuned", "/r/tuned.recipe"));
    EXPECT_EQ(machine::job_settings_of(r.machine.state()), tuned());
    EXPECT_EQ(var("Stroke_Counter"), 7);
    const auto sent = commands(r.trace_since(at));
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0], filter_load(0, 24, 21, 5, 29, 1999));
    EXPECT_EQ(sent[3], filter_load(1, 26, 5, 1, 2, 11));
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 0), (std::vector<Load>{{350, 900000, -57400}}));
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 1), (std::vector<Load>{{250, 252144, -97600}}));
    for (const auto& [control, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Acceleration_Main_Readout", " .8 in/sec^2"}, {"Position_Main_Readout", "-2.4 inch      "},
             {"Velocity_Polish_Readout", " 252144"}, {"Run_Duration_Readout", " 1510"}, {"Application_Time", " .3"}})
        EXPECT_EQ(readout(control), text) << control;
    EXPECT_EQ(r.screens.caption(Window::PID_form, "Int_Limit_Main"), " 1999");
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Set_Dither_Main_Flag"), Colour::Red);
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Apply_Abrasive_During_Run"), Colour::Red);
}

TEST_F(Recipes, RefusedWhileARunOrAHomingIsOnWithNothingChanged) {
    for (const char* busy : {"Run_Main", "Run_Polish", "Seek_Home_Main"}) {
        click(busy);
        std::vector<machine::RecipeFiled> filed;
        auto s = r.machine.events().subscribe<machine::RecipeFiled>(
            [&](const machine::RecipeFiled& f, platform::Duration) { filed.push_back(f); });
        const JobSettings before = machine::job_settings_of(r.machine.state());
        const std::size_t at = r.mark();
        EXPECT_FALSE(r.machine.open_recipe(tuned(), "tuned", "/r/tuned.recipe")) << busy;
        EXPECT_EQ(r.trace_since(at), "") << busy;
        EXPECT_EQ(machine::job_settings_of(r.machine.state()), before) << busy;
        ASSERT_EQ(filed.size(), 1u);
        EXPECT_EQ(filed[0].act, machine::RecipeAct::Not_Opened);
        const auto shown = r.machine.alarm_line().shown();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->severity, machine::Severity::Warning);
        EXPECT_EQ(shown->text.rfind("recipe not opened: /r/tuned.recipe: stop the ", 0), 0u) << shown->text;
        r.machine.acknowledge("a test");
        click(busy);
    }
}

TEST_F(Recipes, TheSettingsInForceFollowEditsSavesAndTheDefaultTrajectory) {
    std::vector<machine::SettingsInForce> told;
    auto s = r.machine.events().subscribe<machine::SettingsInForce>(
        [&](const machine::SettingsInForce& f, platform::Duration) { told.push_back(f); });
    const auto last = [&] { return told.empty() ? std::string("nothing") : told.back().recipe + (told.back().changed ? " changed" : ""); };
    EXPECT_EQ(r.screens.status_text(), "Scripted card");  // no recipe yet: the line is as it always was
    ASSERT_TRUE(r.machine.open_recipe(tuned(), "tuned", "/r/tuned.recipe"));
    EXPECT_EQ(last(), "tuned");
    EXPECT_EQ(r.screens.status_text(), "Scripted card | recipe: tuned");
    click("Increment_Runtime");
    EXPECT_EQ(last(), "tuned changed");
    EXPECT_EQ(r.screens.status_text(), "Scripted card | recipe: tuned (changed)");
    click("Decrement_Runtime");
    EXPECT_EQ(last(), "tuned");
    click("Main_Direction");
    r.machine.recipe_saved(machine::job_settings_of(r.machine.state()), "reversed", "/r/reversed.recipe");
    EXPECT_EQ(last(), "reversed");
    click("Default_Traj");
    EXPECT_EQ(last(), " changed");  // the run length and the modes stay as the recipe had them
    EXPECT_EQ(r.screens.status_text(), "Scripted card | built-in defaults (changed)");
}

}  // namespace
}  // namespace machine_test
