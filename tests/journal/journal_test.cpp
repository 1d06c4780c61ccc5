// What the journal writes for a session, and what happens when it cannot write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "journal/journal.h"
#include "journal/stamps.h"
#include "rig.h"

namespace machine_test {
namespace {

namespace fs = std::filesystem;

// Gives the lines without their newlines. A file that cannot be opened gives an empty list, so
// callers check the count before they index.
std::vector<std::string> lines_of(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

struct JournalSession : testing::Test {
    void TearDown() override { fs::remove_all(dir); }
    const fs::path dir = fs::temp_directory_path() / ("journal_test_" + std::to_string(getpid()));
    SimRig r{SimRig::Not_Started};  // the journal sees start-up, as the program's does
    void click(std::string_view control) { ASSERT_TRUE(r.machine.click(Window::Traj_form, control)) << control; }
};

TEST_F(JournalSession, AHomingATripAndTheExit) {
    const fs::path path = dir / "journal.log";
    journal::JournalFile file(path.string());
    journal::Journal j(r.machine, file, journal::virtual_stamp, "7 Simulated card");
    r.machine.Main();
    r.machine.show(Window::Traj_form);
    r.run_for(1s);
    click("Seek_Home_Main");
    r.run_for(60s);
    click("Run_Rotary_Drive");
    click("Run_Main");
    r.run_for(2s);
    r.card.push(simulator::Axis::Main, 20000);
    r.run_for(1s);
    click("Exit");

    const std::string stamp = R"(2000-01-01T00:0\d:\d\d\.\d{3} \[7 Simulated card\] )";
    const std::vector<std::string> expected{
        "return to home started: polish axis",  // start-up's
        "homing finished: polish axis",
        "homing started: main axis",
        R"(home found: main axis at 300\d\d)",
        "homing finished: main axis",
        R"(rotary drive on by hand \(Traj_form\.Run_Rotary_Drive\))",
        "run started: main axis, stroke 0 of 1611 planned; trajectory acceleration 300, velocity 1000000, position "
        "55000; filter kp 20, ki 4, kd 30, il 2000, derivative interval 25",
        R"(run ended: main axis, 0 strokes, 0:00:02\.\d{3}, peak following error 1\d{4}, following error 1\d{4} over the limit 8000)",
        R"(alarm: run ended at stroke 0 \(following error 1\d{4} over the limit 8000\).*)",
        "exit: asked for by Traj_form.Exit",
    };
    const std::vector<std::string> got = lines_of(path);
    ASSERT_EQ(got.size(), expected.size()) << testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(std::regex_match(got[i], std::regex(stamp + expected[i]))) << got[i];
    EXPECT_EQ(r.screens.status_text().find("journal off"), std::string::npos);
}

// A homing ended by its following error says so, once, instead of a cancel.
TEST_F(JournalSession, AHomingTrip) {
    const fs::path path = dir / "journal.log";
    journal::JournalFile file(path.string());
    journal::Journal j(r.machine, file, journal::virtual_stamp, "7 Simulated card");
    r.machine.Main();
    r.machine.show(Window::Traj_form);
    r.run_for(1s);
    click("Seek_Home_Main");
    r.card.set_fault(simulator::Fault::Main_Jammed, true);
    r.run_for(10s);
    const std::vector<std::string> got = lines_of(path);
    ASSERT_GE(got.size(), 3u);
    EXPECT_TRUE(std::regex_search(got[got.size() - 2], std::regex(R"(\] homing ended: main axis, following error -\d{4} over the limit 8000$)")))
        << got[got.size() - 2];
    EXPECT_TRUE(std::regex_search(got.back(), std::regex(R"(\] alarm: main homing ended: following error -\d{4} over the limit 8000$)")))
        << got.back();
    EXPECT_NE(got[got.size() - 3].find("homing started: main axis"), std::string::npos) << got[got.size() - 3];
}

TEST_F(JournalSession, RecipesOpenedSavedAndRefused) {
    const fs::path path = dir / "journal.log";
    journal::JournalFile file(path.string());
    journal::Journal j(r.machine, file, journal::virtual_stamp, "7 Simulated card");
    r.machine.show(Window::Traj_form);
    const machine::JobSettings plain = machine::built_in_job_settings();
    ASSERT_TRUE(r.machine.open_recipe(plain, "bar", "/r/bar.recipe"));
    r.machine.recipe_saved(plain, "bar 2", "/r/bar 2.recipe");
    r.machine.recipe_not_filed(machine::RecipeAct::Not_Opened, "/r/x.recipe", "/r/x.recipe, line 3: what is wrong");
    r.machine.recipe_not_filed(machine::RecipeAct::Not_Saved, "/r/y.recipe", "/r/y.recipe: why");
    click("Run_Main");
    EXPECT_FALSE(r.machine.open_recipe(plain, "bar", "/r/bar.recipe"));
    std::vector<std::string> got;
    for (const std::string& line : lines_of(path))
        if (line.find(" recipe ") != std::string::npos) got.push_back(line.substr(line.find("] ") + 2));
    EXPECT_EQ(got, (std::vector<std::string>{
                       "recipe opened: bar (/r/bar.recipe)",
                       "recipe saved: bar 2 (/r/bar 2.recipe)",
                       "warning: recipe not opened: /r/x.recipe, line 3: what is wrong",
                       "warning: recipe not saved: /r/y.recipe: why",
                       "warning: recipe not opened: /r/bar.recipe: stop the run before opening a recipe",
                   }));
}

// A serial port that stopped answering is told once; the operator window closing (and with it
// the serial control) and the exit do not make it answer again.
TEST_F(JournalSession, ALostSerialPortStaysLostWhenItsControlGoes) {
    const fs::path path = dir / "journal.log";
    journal::JournalFile file(path.string());
    journal::Journal j(r.machine, file, journal::virtual_stamp, "7 Simulated card");
    r.machine.Main();
    r.run_for(1s);
    r.card.set_fault(simulator::Fault::Serial_Missing, true);
    r.run_for(1s);
    r.machine.close(Window::Traj_form);
    r.machine.show(Window::Traj_form);
    r.run_for(1s);
    click("Exit");

    std::vector<std::string> serial;
    for (const std::string& line : lines_of(path))
        if (line.find("serial port 2") != std::string::npos) serial.push_back(line.substr(line.find("] ") + 2));
    ASSERT_EQ(serial.size(), 1u) << testing::PrintToString(serial);
    EXPECT_EQ(serial[0].rfind("warning: serial port 2", 0), 0u) << serial[0];
}

// The machine carries on; the status line says why the journal is off.
TEST_F(JournalSession, OneThatCannotBeWrittenGoesOffAndSaysWhy) {
    fs::create_directories(dir);
    std::ofstream(dir / "a-file") << "x";
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string status;
    };
    for (const Case& c : {Case{(dir / "a-file" / "journal.log").string(),
                               "journal off: cannot open " + (dir / "a-file" / "journal.log").string() + ": Not a directory"},
                          Case{"/dev/full", "journal off: cannot write /dev/full: No space left on device"},
                          // Not waited for: start-up would hang in open, deaf to every signal.
                          Case{(dir / "fifo").string(), "journal off: no reader on the FIFO " + (dir / "fifo").string()}}) {
        SimRig rig;
        journal::JournalFile file(c.path);
        journal::Journal j(rig.machine, file, journal::virtual_stamp, "7 Simulated card");
        rig.machine.show(Window::Traj_form);
        ASSERT_TRUE(rig.machine.click(Window::Traj_form, "Run_Rotary_Drive"));
        EXPECT_TRUE(rig.card.rotary_on());
        EXPECT_NE(rig.screens.status_text().find(c.status), std::string::npos) << rig.screens.status_text();
    }
}

}  // namespace
}  // namespace machine_test
