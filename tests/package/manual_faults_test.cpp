/*
 * Compares the fault names in the manual page with those the simulated card knows, in both
 * directions, so that neither can gain or lose a fault alone. The page is read as roff source,
 * line by line, and the names are collected into a set.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "simulator/card.h"

namespace {

// The fault names in the tags (the line after .TP) of the manual page's FAULTS entries.
std::set<std::string> manual_faults() {
    std::ifstream in(POLISHER_MANUAL);
    EXPECT_TRUE(in) << "cannot read " << POLISHER_MANUAL;
    std::set<std::string> names;
    // The page writes a hyphen as \- and a name needs at least one, so a\-b is found and stored as
    // a-b, while a single plain word in a tag is passed over.
    const std::regex name(R"([a-z0-9]+(\\-[a-z0-9]+)+)");
    std::string line, section;
    bool tag = false;
    while (std::getline(in, line)) {
        if (line.starts_with(".SH ")) {
            section = line.substr(4);
        } else if (line.starts_with(".TP")) {
            tag = true;
            // Skips the reset at the end of the loop, so the flag lasts for exactly the next line.
            continue;
        } else if (tag && section == "FAULTS") {
            for (std::sregex_iterator i(line.begin(), line.end(), name), end; i != end; ++i)
                names.insert(std::regex_replace(i->str(), std::regex(R"(\\-)"), "-"));
        }
        tag = false;
    }
    return names;
}

TEST(ManualPage, NamesEveryFaultOfTheSimulatedCardAndNoOther) {
    std::set<std::string> card;
    for (const simulator::FaultName& f : simulator::fault_names()) card.emplace(f.name);
    const std::set<std::string> manual = manual_faults();
    for (const std::string& f : card)
        EXPECT_TRUE(manual.contains(f)) << f << " is a fault of the simulated card but missing from FAULTS in "
                                        << POLISHER_MANUAL_SOURCE;
    for (const std::string& f : manual)
        EXPECT_TRUE(card.contains(f)) << f << " is in FAULTS of " << POLISHER_MANUAL_SOURCE
                                      << " but the simulated card has no such fault";
}

}  // namespace
