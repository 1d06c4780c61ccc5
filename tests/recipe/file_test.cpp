// Recipe files: written and read back, and every kind of bad file refused with
// the file, the line and what is wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "folder.h"
#include "recipe/recipe_file.h"

namespace recipe_test {
namespace {

using machine::JobSettings;
using recipe::Problem;
using recipe::Recipe;

const auto saved_at = std::chrono::system_clock::from_time_t(1798790400);

JobSettings tuned() {
    JobSettings s = machine::built_in_job_settings();
    for (std::size_t i = 0; i < s.values.size(); ++i) {
        const machine::Reachable r = machine::reachable_values(i);
        s.values[i] = r.above(s.values[i]).value_or(r.lowest());  // the next step up, wherever one is
    }
    return s;
}

Problem problem_of(const std::variant<Recipe, Problem>& read) {
    const Problem* p = std::get_if<Problem>(&read);
    return p ? *p : "no problem";
}

TEST(RecipeFile, WrittenAndReadBackWhole) {
    const Recipe r{"12-inch bar \"B\" \\ é", tuned()};
    const std::string text = recipe::recipe_text(r, "polisher 1.0.0", saved_at);
    const auto read = recipe::parse_recipe(text, "bar.recipe");
    ASSERT_TRUE(std::holds_alternative<Recipe>(read)) << problem_of(read) << "\n" << text;
    EXPECT_EQ(std::get<Recipe>(read).name, r.name);
    EXPECT_EQ(std::get<Recipe>(read).settings, r.settings);
    // A person can read it: the machine's units, and the window's where it shows others.
    EXPECT_NE(text.find("\nAcceleration_Main = 350  # .8 in/sec^2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nApplication_Interval = 300  # .3 s\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nDither_Main_Flag = true\n"), std::string::npos) << text;
    EXPECT_NE(text.find("format = 1\n"), std::string::npos) << text;
}

TEST(RecipeFile, ASettingLeftOutTakesItsBuiltInValueAndTheNameComesFromTheFile) {
    const auto read = recipe::parse_recipe("[settings]\nRun_Duration = 810\nDither_Main_Flag = true\n",
                                           "/x/short run.recipe");
    ASSERT_TRUE(std::holds_alternative<Recipe>(read)) << problem_of(read);
    JobSettings expected = machine::built_in_job_settings();
    expected.values[*machine::job_setting_index("Run_Duration")] = 810;
    expected.values[*machine::job_setting_index("Dither_Main_Flag")] = machine::True;
    EXPECT_EQ(std::get<Recipe>(read).settings, expected);
    EXPECT_EQ(std::get<Recipe>(read).name, "short run");
}

TEST(RecipeFile, EachKindOfBadTextIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"[settings]\nRun_Duration = \n", "f.recipe, line 2: "},
        {"[settings]\nAcceleraton_Main = 300\n", "f.recipe, line 2: unknown name \"Acceleraton_Main\"; nearest: Acceleration_Main\n"},
        {"[settings]\nColour = 3\n", "f.recipe, line 2: unknown name \"Colour\"\n"},
        {"[setings]\n", "f.recipe, line 1: unknown name \"setings\"; nearest: settings\n"},
        {"[recipe]\nname = \"a\"\nformats = 1\n", "f.recipe, line 3: unknown name \"formats\"; nearest: format\n"},
        {"[settings]\n\nAcceleration_Main = 5000\n", "f.recipe, line 3: Acceleration_Main = 5000 is outside what the buttons reach (50 to 4000)"},
        {"[settings]\nAcceleration_Main = 310\n", "f.recipe, line 2: Acceleration_Main = 310 is not on the buttons' steps (the nearest are 300 and 350)"},
        {"[settings]\nPosition_Main = 0\n", "f.recipe, line 2: Position_Main = 0 is not on the buttons' steps (the nearest are -4600 and 4600)"},
        {"[settings]\nAcceleration_Main = \"300\"\n", "f.recipe, line 2: Acceleration_Main must be a whole number"},
        {"[settings]\nAcceleration_Main = 300.0\n", "f.recipe, line 2: Acceleration_Main must be a whole number"},
        {"[settings]\nDither_Main_Flag = 1\n", "f.recipe, line 2: Dither_Main_Flag must be true or false"},
        {"settings = 3\n", "f.recipe, line 1: settings must be a table ([settings])"},
        {"[recipe]\nformat = 2\n", "f.recipe, line 2: format 2 is not the one this program reads (1)"},
        {"[recipe]\nname = \"\"\n", "f.recipe, line 2: the name must be a text of 1 to 200 characters"},
        {"[recipe]\nname = \"a\\nb\"\n", "f.recipe, line 2: the name must be a text"},
        {"[settings]\nRun_Duration = 10\nRun_Duration = 110\n", "f.recipe, line 3: "},
        {"[settings]\nILimit_Main = 0\nRun_Duration = 7\n", "f.recipe, line 2: ILimit_Main = 0 is outside what the buttons reach (1 to 2000) (and 1 more)"},
        {"\xff\xfe", "f.recipe, line 1: "},
    };
    for (const Case& c : cases) {
        const Problem p = problem_of(recipe::parse_recipe(c.text, "f.recipe"));
        EXPECT_EQ((p + "\n").find(c.problem), 0u) << c.text << "\n got: " << p;
    }
}

// Whatever a file holds, it is taken whole (every value one the buttons reach) or refused with a line.
TEST(RecipeFile, MangledFilesAreTakenWholeOrRefused) {
    const std::string good = recipe::recipe_text({"bar", tuned()}, "polisher 1.0.0", saved_at);
    std::mt19937 random(22);
    const std::string alphabet = "0123456789-=.\"'[]#\n _aAeZ\\tfrueals";
    for (int n = 0; n < 3000; ++n) {
        std::string text = good;
        for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text[at] = alphabet[random() % alphabet.size()]; break;
            case 1: text.erase(at, 1 + random() % 12); break;
            default: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            }
        }
        const auto read = recipe::parse_recipe(text, "m.recipe");
        if (const Recipe* r = std::get_if<Recipe>(&read)) {
            for (std::size_t i = 0; i < r->settings.values.size(); ++i)
                ASSERT_TRUE(machine::reachable_values(i).holds(r->settings.values[i])) << text;
        } else {
            ASSERT_EQ(std::get<Problem>(read).rfind("m.recipe, line ", 0), 0u) << std::get<Problem>(read);
        }
    }
}

TEST(RecipeFile, FilesThatCannotBeTakenSaySo) {
    Folder f;
    const std::string fifo = f / "pipe.recipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = f.write("big.recipe", std::string(recipe::largest_file + 1, '#'));
    struct Case {
        std::string file;
        std::string problem;
    };
    const Case cases[] = {
        {f / "missing.recipe", f / "missing.recipe" + ": cannot be read: No such file or directory"},
        {f.path.string(), f.path.string() + ": not a regular file"},
        {fifo, fifo + ": not a regular file"},  // and it does not wait for a writer
        {big, big + ": larger than 1 MiB"},
    };
    for (const Case& c : cases) EXPECT_EQ(problem_of(recipe::read_recipe(c.file)), c.problem);
    const std::string exact = f.write("exact.recipe", std::string(recipe::largest_file, '#'));
    EXPECT_TRUE(std::holds_alternative<Recipe>(recipe::read_recipe(exact)));
}

}  // namespace
}  // namespace recipe_test
