// The command line: what is accepted and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"

namespace {

std::variant<app::Options, app::Help, app::Version, app::ListNames, app::UsageError> parse(std::vector<std::string> args) {
    args.insert(args.begin(), "polisher");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return app::parse(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, RefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--script"}, "--script needs a value"},
        {{"--script", ""}, "--script needs a value"},
        {{"--script="}, "--script needs a value"},
        {{"--trace", ""}, "--trace needs a value"},
        {{"--trace="}, "--trace needs a value"},
        {{"--hardware", "--serial", ""}, "--serial needs a value"},
        // An empty script must not slip past the refusal of --script with --hardware.
        {{"--hardware", "--script", ""}, "--script needs a value"},
        {{"--hardware", "--script", "x"}, "cannot be used with --hardware"},
        {{"--serial", "/dev/ttyS0"}, "use it with --hardware"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--monitr"}, "unknown option '--monitr'; nearest: --monitor"},
        {{"--jornal=j.log"}, "unknown option '--jornal=j.log'; nearest: --journal"},
        {{"--journal", ""}, "--journal needs a value"},
        {{"--journal", "j.log", "--no-journal"}, "contradict each other"},
        {{"--history", ""}, "--history needs a value"},
        {{"--history", "h.db", "--no-history"}, "contradict each other"},
        {{"--fault", "melted"}, "unknown fault 'melted'"},
        {{"--fault", "main-jamed"}, "unknown fault 'main-jamed'; nearest: main-jammed"},
        {{"--fault="}, "--fault needs a value"},
        {{"--hardware", "--fault", "card-absent"}, "--fault acts on the simulated card"},
        {{"--real-time"}, "use it with --script"},
        // What is wrong is told whatever else is asked for.
        {{"--version", "--bogus"}, "unknown option '--bogus'"},
        {{"--help", "--trace"}, "--trace needs a value"},
        {{"--script", "a", "--script=b"}, "--script is given more than once"},
        {{"--trace", "a", "--version", "--trace", "a"}, "--trace is given more than once"},
        {{"--journal=a", "--journal", "b"}, "--journal is given more than once"},
        {{"--hardware", "--serial", "a", "--serial", "b"}, "--serial is given more than once"},
        {{"--recipe", "a.recipe", "--recipe=b.recipe"}, "--recipe is given more than once"},
        {{"--recipe="}, "--recipe needs a value"},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(c.args);
        const auto* bad = std::get_if<app::UsageError>(&parsed);
        ASSERT_TRUE(bad) << c.args.front();
        EXPECT_NE(bad->message.find(c.message), std::string::npos) << bad->message;
    }
}

TEST(Options, ValuesInEitherForm) {
    const auto parsed =
        parse({"--script", "a.script", "--trace=a.trace", "--show", "--monitor", "--real-time", "--recipe=a.recipe"});
    const auto* o = std::get_if<app::Options>(&parsed);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->script, "a.script");
    EXPECT_EQ(o->trace, "a.trace");
    EXPECT_EQ(o->recipe, "a.recipe");
    EXPECT_TRUE(o->show);
    EXPECT_TRUE(o->monitor);
    EXPECT_TRUE(o->real_time);
}

TEST(Options, HelpAndVersionWhereverTheyStand) {
    EXPECT_TRUE(std::holds_alternative<app::Help>(parse({"--trace", "t", "--help"})));
    EXPECT_TRUE(std::holds_alternative<app::Version>(parse({"--show", "--version"})));
}

// A second --fault adds to the list in the order given, in either form, and does not replace the
// first.
TEST(Options, FaultsRepeat) {
    const auto parsed = parse({"--fault", "card-absent", "--fault=main-jammed"});
    const auto* o = std::get_if<app::Options>(&parsed);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->faults, (std::vector{simulator::Fault::Card_Absent, simulator::Fault::Main_Jammed}));
}

}  // namespace
