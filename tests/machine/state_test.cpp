// The state's name table: each name reaches its own axis's field (or the shared
// one) with its own width, and no name is listed twice.
#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <variant>

#include "machine/machine.h"
#include "machine/state/state.h"

namespace machine_test {
namespace {

using machine::State;

// One row of the table: a name, a direct read of the field it should reach, and the value to
// write. The reader bypasses the name table, so a name wired to the wrong axis shows up as a
// mismatch.
struct Case {
    const char* name;
    long long (*field)(const State&);
    long long written;
};

TEST(StateNames, EachNameReachesItsOwnField) {
    const Case cases[] = {
        {"Acceleration_Main", [](const State& s) -> long long { return s.main_axis().Acceleration; }, 1234},
        {"Proportional_Polish", [](const State& s) -> long long { return s.polish_axis().Proportional; }, 77},
        {"DClock_Polish", [](const State& s) -> long long { return s.polish_axis().DClock; }, 255},
        {"Home_Position_Main", [](const State& s) -> long long { return s.main_axis().Home_Position; }, -5},
        {"Seek_Home_Polish_Flag", [](const State& s) -> long long { return s.polish_axis().Seek_Home_Flag; }, -1},
        {"Run_Main_Flag", [](const State& s) -> long long { return s.main_axis().Run_Flag; }, -1},
        {"Dither_Main_Flag", [](const State& s) -> long long { return s.Dither_Main_Flag; }, -1},
        {"Run_Duration", [](const State& s) -> long long { return s.Run_Duration; }, 1610},
    };
    for (const Case& c : cases) {
        // A fresh state for each row, so a value left by an earlier row cannot make a wrong
        // mapping pass.
        State s;
        const auto ref = machine::state_variable(s, c.name);
        ASSERT_TRUE(ref) << c.name;
        // The reference is a variant of pointers to differently sized fields, and the cast narrows
        // to whichever type the name yields. A field too small changes the value: 1234 kept in one
        // byte would read back as 210.
        std::visit([&](auto* v) { *v = static_cast<std::remove_reference_t<decltype(*v)>>(c.written); }, *ref);
        EXPECT_EQ(c.field(s), c.written) << c.name;
        EXPECT_EQ(machine::state_value(s, c.name), c.written) << c.name;
    }
    State s;
    // An axis field needs its axis in the name, and the dither flag exists for the main axis only,
    // so both lookups must come back empty.
    EXPECT_FALSE(machine::state_variable(s, "Acceleration"));
    EXPECT_FALSE(machine::state_variable(s, "Dither_Polish_Flag"));
}

TEST(StateNames, NoNameTwiceAndEachReadable) {
    const auto names = machine::variable_names();
    // A set drops duplicates, so a repeated name makes it smaller than the list.
    const std::set<std::string_view> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    State s;
    for (std::string_view n : machine::state_variable_names()) EXPECT_TRUE(machine::state_value(s, n)) << n;
}

}  // namespace
}  // namespace machine_test
