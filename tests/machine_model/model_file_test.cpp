// Machine-model files: the built-in machine's file, written and read back, a file that
// names only what differs, and every kind of bad file refused with its line and reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "machine_model/model_file.h"

namespace {

using machine_model::MachineParameters;
using machine_model::Problem;

std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Problem problem_of(const std::variant<MachineParameters, Problem>& read) {
    const Problem* p = std::get_if<Problem>(&read);
    return p ? *p : "no problem";
}

TEST(MachineModelFile, TheBuiltInMachinesFileIsExactlyTheBuiltInMachine) {
    const std::string text = contents(BUILT_IN_MODEL);
    EXPECT_EQ(text, machine_model::model_text(simulator::machine_parameters)) << "docs/machine-model.toml is stale";
    const auto read = machine_model::read_model(BUILT_IN_MODEL);
    ASSERT_TRUE(std::holds_alternative<MachineParameters>(read)) << problem_of(read);
    EXPECT_EQ(std::get<MachineParameters>(read), simulator::machine_parameters);
}

TEST(MachineModelFile, MassDividesTheForcesAndAFileNamesOnlyWhatDiffers) {
    const auto read = machine_model::parse_model(
        "[main]\nmass = 1.6\ndrive_gain = 0.002664\ndry_friction = 0.012\nswitch_position = 20000\n", "m.toml");
    ASSERT_TRUE(std::holds_alternative<MachineParameters>(read)) << problem_of(read);
    const MachineParameters& m = std::get<MachineParameters>(read);
    const simulator::AxisParameters& built_in = simulator::machine_parameters[0];
    EXPECT_DOUBLE_EQ(m[0].plant.gain, 0.002664 / 1.6);
    EXPECT_DOUBLE_EQ(m[0].plant.damping, built_in.plant.damping / 1.6);
    EXPECT_DOUBLE_EQ(m[0].plant.dry_friction, 0.012 / 1.6);
    EXPECT_DOUBLE_EQ(m[0].plant.static_friction, built_in.plant.static_friction / 1.6);
    EXPECT_EQ(m[0].switch_position, 20000.0);
    EXPECT_EQ(m[1], simulator::machine_parameters[1]);

    // Written (with mass 1) and read back: the very same doubles.
    const std::string file = (std::filesystem::temp_directory_path() / "machine-model-test.toml").string();
    ASSERT_EQ(machine_model::write_model(file, m), "");
    const auto back = machine_model::read_model(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(std::holds_alternative<MachineParameters>(back)) << problem_of(back);
    EXPECT_EQ(std::get<MachineParameters>(back), m);
}

TEST(MachineModelFile, BadFilesNameTheLineAndTheReason) {
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"[main]\nmass = \n", "m.toml, line 2: "},
        {"[model]\nformat = 2\n", "m.toml, line 2: format 2 is not the one this program reads (1)"},
        {"[main]\nmas = 1.2\n", "m.toml, line 2: unknown name \"mas\"; nearest: mass"},
        {"[tilt]\n", "m.toml, line 1: unknown name \"tilt\""},
        {"main = 3\n", "m.toml, line 1: main must be a table ([main])"},
        {"[polish]\n\ndry_friction = \"much\"\n", "m.toml, line 3: dry_friction must be a number"},
        {"[polish]\ncounts_per_revolution = 4000.5\n", "m.toml, line 2: counts_per_revolution must be a whole number"},
        {"[main]\nmass = 0\n", "m.toml, line 2: mass = 0.0 is outside 0.01 to 100.0"},
        {"[main]\ndrive_gain = nan\n", "m.toml, line 2: drive_gain must be a number"},
        {"[main]\nmass = 0.4\nviscous_friction = 0.45\n", "m.toml, line 1: viscous_friction / mass must stay below 1"},
        {"[main]\nmass = -1\nmas = 2\n", "m.toml, line 2: mass = -1.0 is outside 0.01 to 100.0 (and 1 more)"},
    };
    for (const auto& c : cases) {
        const Problem p = problem_of(machine_model::parse_model(c.text, "m.toml"));
        EXPECT_EQ(p.substr(0, c.problem.size()), c.problem) << c.text;
    }
    const Problem missing = problem_of(machine_model::read_model("/nonexistent/m.toml"));
    EXPECT_EQ(missing.rfind("/nonexistent/m.toml: cannot be read", 0), 0u) << missing;
}

}  // namespace
