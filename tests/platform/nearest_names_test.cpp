#include "platform/nearest_names.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace std::string_view_literals;

constexpr std::array known{"Seek_Home_Main_Flag"sv, "Seek_Home_Polish_Flag"sv, "Return_Home_Main_Flag"sv,
                           "Stroke_Counter"sv,      "Run_Duration"sv,          "Acceleration_Main"sv,
                           "Run_Main"sv,            "Run_Polish"sv};

TEST(NearestNames, HeldNamesFirstThenByEditsAndNothingFarAway) {
    struct Case {
        std::string_view wanted;
        std::vector<std::string_view> nearest;
    };
    const Case cases[] = {
        {"Seek_Home_Main", {"Seek_Home_Main_Flag"}},     // a prefix: held whole
        {"stroke_counter", {"Stroke_Counter"}},          // case ignored
        {"Stroke_Countr", {"Stroke_Counter"}},           // one letter dropped
        {"Run_Mian", {"Run_Main"}},                      // two letters swapped
        {"Run_Polishing", {"Run_Polish"}},               // holds a name
        {"Acceleration", {"Acceleration_Main"}},
        {"Velocity_Main", {}},
        {"Ru", {}},  // too short to be held
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::nearest_names(c.wanted, known), c.nearest) << c.wanted;
}

TEST(NearestNames, HintListsAtMostThree) {
    EXPECT_EQ(platform::nearest_hint("Home", known), "; nearest: Seek_Home_Main_Flag, Seek_Home_Polish_Flag, Return_Home_Main_Flag");
    EXPECT_EQ(platform::nearest_hint("Velocity_Main", known), "");
}

}  // namespace
