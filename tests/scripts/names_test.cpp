// The names a script may use, as --list-names lists them.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "machine/window_model/layout.h"
#include "machine/machine.h"
#include "machine/window_model/timers.h"
#include "script/names.h"
#include "script/player.h"
#include "simulator/card.h"

namespace {

// The first word of every listed line, the headings left out.
std::set<std::string> listed() {
    std::set<std::string> names;
    std::istringstream in(script::name_list());
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("  ")) names.insert(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

TEST(ListNames, HoldsEveryWindowControlTimerVariableAndFault) {
    const std::set<std::string> names = listed();
    std::vector<std::string> defined{"Monitor_form", "Tuning_form"};
    for (const machine::Window w : machine::all_windows()) {
        const std::string window(machine::name_of(w));
        defined.push_back(window);
        for (const auto& c : machine::layout::design(w).controls) defined.push_back(window + "." + std::string(c.name));
    }
    for (const machine::TimerDesign& t : machine::timer_designs())
        defined.push_back(std::string(machine::name_of(t.window)) + "." + std::string(t.name));
    for (const std::string_view v : machine::variable_names()) defined.emplace_back(v);
    for (const simulator::FaultName& f : simulator::fault_names()) defined.emplace_back(f.name);
    for (const std::string& d : defined) EXPECT_TRUE(names.contains(d)) << d << " is not listed";
    EXPECT_EQ(names.size(), std::set<std::string>(defined.begin(), defined.end()).size());
}

// The words after a name on its line, blanks folded.
std::string described(const std::string& name) {
    std::istringstream in(script::name_list());
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, word, rest;
        words >> first;
        if (first != name) continue;
        while (words >> word) rest += (rest.empty() ? "" : " ") + word;
        return rest;
    }
    return "(not listed)";
}

TEST(ListNames, SaysWhatEachNameIs) {
    EXPECT_EQ(described("Traj_form"), "\"Trajectory Parameters\"");
    EXPECT_EQ(described("Traj_form.Seek_Home_Main"), "state button \"SEEK HOME MAIN\"");
    EXPECT_EQ(described("Traj_form.mnuExit"), "menu item \"&Exit\"");
    EXPECT_EQ(described("Traj_form.Seek_Scan_Polish"), "20 ms on at creation");
    EXPECT_EQ(described("Seek_Home_Main_Flag"), "flag: true or false");
    EXPECT_EQ(described("Stroke_Counter"), "integer");
}

// The commands the nearest names are drawn from are the parser's own.
TEST(ListNames, EveryCommandIsOneTheParserKnows) {
    for (const std::string_view c : script::commands()) {
        std::vector<std::string> errors;
        script::parse("s", std::string(c) + "\n", errors);
        for (const std::string& e : errors) EXPECT_EQ(e.find("unknown command"), std::string::npos) << e;
    }
}

}  // namespace
