// Which files the options may not share, decided before any of them is opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "refusal.h"

namespace {

namespace fs = std::filesystem;

class Refusal : public testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        std::ofstream(script) << "wait 1s\n";
        fs::create_hard_link(script, dir / "hard");
        fs::create_symlink(script, dir / "soft");
        std::ofstream(dir / "other") << "x\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    const fs::path dir = fs::temp_directory_path() / ("refusal_test_" + std::to_string(getpid()));
    const fs::path script = dir / "session.script";
};

TEST_F(Refusal, OneFileHoweverNamed) {
    const std::string s = script.string();
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[]{
        {s, s, true},
        {s, (dir / "sub" / ".." / "session.script").string(), true},
        {s, (dir / "hard").string(), true},
        {s, (dir / "soft").string(), true},
        {s, (dir / "other").string(), false},
        {s, (dir / "missing").string(), false},
        // Neither there yet: the same name is the same file once made.
        {(dir / "new").string(), (dir / "sub" / ".." / "new").string(), true},
        {(dir / "new").string(), (dir / "newer").string(), false},
        // Writing to a device spoils nothing.
        {"/dev/null", "/dev/null", false},
    };
    for (const Case& c : cases) EXPECT_EQ(app::same_file(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST_F(Refusal, EachPairWithItsReason) {
    const std::string s = script.string(), other = (dir / "other").string(), soft = (dir / "soft").string();
    const std::string j = (dir / "journal.log").string();
    struct Case {
        std::string trace, script, journal;
        std::string reason;
        std::string recipe = {};
        std::string history = {};
    };
    const Case cases[]{
        {soft, "", "", "the trace file " + soft + " is the recipe " + s, s},
        {"", s, other, "the journal " + other + " is the recipe " + other, other},
        {other, s, "", "", soft},
        {soft, s, "", "the trace file " + soft + " is the script " + s},
        {"", s, soft, "the journal " + soft + " is the script " + s},
        {other, s, other, "the journal " + other + " is the trace file " + other},
        {"/dev/null", "/dev/null", "/dev/null", "", {}, "/dev/null"},
        // A script keeps no journal without --journal, so the default one is no concern.
        {other, s, "", ""},
        {"", s, "", "the history " + soft + " is the script " + s, {}, soft},
        {other, s, "", "the history " + other + " is the trace file " + other, {}, other},
        {"", s, j, "the history " + j + " is the journal " + j, {}, j},
    };
    for (const Case& c : cases) {
        app::Options o;
        o.trace = c.trace;
        o.script = c.script;
        o.journal = c.journal;
        o.recipe = c.recipe;
        o.history = c.history;
        const std::string why = app::start_refusal(o);
        EXPECT_EQ(why.substr(0, c.reason.size()), c.reason);
        EXPECT_EQ(why.empty(), c.reason.empty()) << why;
    }
}

}  // namespace
