// Reading and checking scripts before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "script/player.h"
#include "script/script.h"

namespace {

using namespace std::chrono_literals;
using script::Script;

class Load : public ::testing::Test {
protected:
    std::shared_ptr<const Script> load(const std::string& text) {
        std::ofstream(file) << text;
        errors.clear();
        return script::load(file, errors);
    }

    void TearDown() override { std::filesystem::remove(file); }

    std::string file = (std::filesystem::temp_directory_path() /
                        (std::string("load_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".script"))
                           .string();
    std::vector<std::string> errors;
};

TEST_F(Load, ReadsEveryCommandWithItsLine) {
    const auto s = load(
        "# a session\n"
        "\n"
        "  click xMain.Command2\n"
        "click Traj_form.mnuExit\n"
        "key PID_form Escape\n"
        "close\tTraj_form\n"
        "wait 2min\n"
        "expect Traj_form.Run_Duration_Readout \" say \\\"hi\\\" \\\\ \" within 250ms\n"
        "expect-colour Traj_form.Run_Main red\n"
        "expect-var Dither_Main_Flag true\n"
        "expect-var Position_Main -26400 within 1h\n"
        "expect-timer Traj_form.Seek_Scan_Polish on\n"
        "expect-window xtestform absent\n"
        "expect-output valve closed\n"
        "expect-output rotary on within 0\n"
        "expect-printed Traj_form \"\"\n"
        "sim fault card-absent on\n"
        "sim move polish -500\n");
    ASSERT_TRUE(s) << (errors.empty() ? "" : errors.front());
    ASSERT_EQ(s->lines.size(), 16u);
    EXPECT_EQ(s->lines[0].number, 3);
    EXPECT_EQ(s->lines.back().number, 18);

    const auto& click = std::get<script::Click>(s->lines[0].command);
    EXPECT_EQ(click.window, machine::Window::xMain);
    EXPECT_EQ(click.control, "Command2");
    EXPECT_EQ(std::get<script::Press>(s->lines[2].command).key, script::Key::Escape);
    EXPECT_EQ(std::get<script::Close>(s->lines[3].command).window, machine::Window::Traj_form);
    EXPECT_EQ(std::get<script::Wait>(s->lines[4].command).time, 2min);

    const auto& caption = std::get<script::Expect>(s->lines[5].command);
    EXPECT_EQ(std::get<script::Caption_Is>(caption.what).text, " say \"hi\" \\ ");
    EXPECT_EQ(caption.within, 250ms);
    EXPECT_EQ(caption.within_text, "250ms");

    EXPECT_EQ(std::get<script::Variable_Is>(std::get<script::Expect>(s->lines[7].command).what).value, -1);
    const auto& position = std::get<script::Expect>(s->lines[8].command);
    EXPECT_EQ(std::get<script::Variable_Is>(position.what).value, -26400);
    EXPECT_EQ(position.within, 1h);
    EXPECT_FALSE(std::get<script::Expect>(s->lines[9].command).within);

    const auto& move = std::get<script::Move_Axis>(s->lines[15].command);
    EXPECT_EQ(move.axis, simulator::Axis::Polish);
    EXPECT_EQ(move.counts, -500);
    EXPECT_EQ(std::get<script::Set_Fault>(s->lines[14].command).fault, simulator::Fault::Card_Absent);
}

TEST_F(Load, AnEmptyScriptHasNoLines) {
    const auto s = load("# nothing\n\n   \n");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->lines.empty());
}

// Every bad line is reported with its own line number, in one reading.
TEST_F(Load, ReportsEveryErrorWithItsLine) {
    struct Case {
        std::string line;
        std::string message;
    };
    const std::vector<Case> cases{
        {"frobnicate xMain", "unknown command 'frobnicate'"},
        {"\"click\" xMain.Command3", "a line starts with a command"},
        {"click xMain.Command3 now", "usage: click WINDOW.CONTROL"},
        {"click xMain", "'xMain' is not WINDOW.CONTROL"},
        {"click Nowhere.Command3", "unknown window 'Nowhere'"},
        {"click xMain.Command9", "xMain has no control 'Command9'"},
        {"click Traj_form.RP_Main", "Traj_form.RP_Main is not a button, check box or menu item"},
        {"click \"xMain.Command3\"", "unexpected text"},
        {"key xMain Space", "unknown key 'Space'"},
        {"close", "usage: close WINDOW"},
        {"wait 3", "'3' is not a duration"},
        {"wait 3sec", "'3sec' is not a duration"},
        {"wait -1s", "'-1s' is not a duration"},
        {"wait 99999999999h", "is not a duration"},
        {"expect Traj_form.RP_Main 5", "the text must be in double quotes"},
        {"expect Traj_form.RP_Main \"5", "text without its closing quote"},
        {"expect Traj_form.RP_Main \"a\\nb\"", "a backslash in a text must be followed by"},
        {"expect Traj_form.RP_Main \"5\"x", "no blank after the closing quote"},
        {"expect Traj_form.RP_Main ab\"c\"", "a quote inside a word"},
        {"expect Traj_form.RP_Main \"5\" within", "usage: expect WINDOW.CONTROL"},
        {"expect Traj_form.RP_Main \"5\" within soon", "'soon' is not a duration"},
        {"expect-colour Traj_form.Run_Main blue", "'blue' is neither red nor face"},
        {"expect-colour Traj_form.RP_Main red", "Traj_form.RP_Main is not a button"},
        {"expect-var Nothing_Here 1", "unknown variable 'Nothing_Here'"},
        {"expect-var Stroke_Counter true", "Stroke_Counter is not a flag"},
        {"expect-var Stroke_Counter 1.5", "'1.5' is not an integer"},
        {"expect-timer Traj_form.Run_Main on", "Traj_form has no timer 'Run_Main'"},
        {"expect-timer Traj_form.Run_Stroke_Main yes", "'yes' is neither on nor off"},
        {"expect-window Traj_form gone", "'gone' is not shown, hidden or absent"},
        {"expect-output valve on", "'on' is neither open nor closed"},
        {"expect-output pump on", "unknown output 'pump'"},
        {"expect-printed Traj_form", "usage: expect-printed WINDOW"},
        {"expect-sound xMain", "unknown command 'expect-sound'"},
        {"sim fault melted on", "unknown fault 'melted'"},
        {"sim move sideways 5", "'sideways' is neither main nor polish"},
        {"sim move main 99999999999", "'99999999999' is not a count"},
        {"sim jump", "unknown sim command 'jump'"},
    };
    std::string text = "click xMain.Command2\n";
    for (const Case& c : cases) text += c.line + "\n";
    EXPECT_FALSE(load(text));
    ASSERT_EQ(errors.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string where = file + ":" + std::to_string(i + 2) + ": ";
        EXPECT_EQ(errors[i].rfind(where, 0), 0u) << errors[i];
        EXPECT_NE(errors[i].find(cases[i].message), std::string::npos) << cases[i].line << " gave " << errors[i];
    }
}

TEST_F(Load, AFileThatCannotBeReadIsAnError) {
    const std::string directory = std::filesystem::temp_directory_path().string();
    for (const std::string& path : {file + ".missing", directory}) {
        errors.clear();
        EXPECT_FALSE(script::load(path, errors));
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_EQ(errors[0], path + ": cannot be read");
    }
}

}  // namespace
