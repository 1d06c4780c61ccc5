#pragma once
// What the operator does with recipes: open one, save the settings in force as
// the recipe in force or as a new one; each told to the machine, which publishes
// it (the status line and the journal say what happened, and why not). The
// settings in force come from the event stream.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "recipe/recent.h"
#include "recipe/recipe_file.h"

namespace recipe {

class Recipes {
public:
    struct Places {
        std::string folder;       // where the file dialogs start
        std::string recent_file;  // the recently used list; empty: for the session only
    };
    // `program` names the program and its version in the files written ("polisher 1.0.0").
    Recipes(machine::Machine& machine, Places places, std::string program);

    // Opens the recipe in `file`; false when it was refused.
    bool open(const std::string& file);
    // An already checked recipe read from `file` (the command line reads it before start-up).
    bool open(const Recipe& r, const std::string& file);
    // Saves the settings in force as the recipe in force; false when there is none or it failed.
    bool save();
    // Saves them as `file` (a new name gets the suffix), a recipe named after the file.
    bool save_as(const std::string& file);

    const machine::SettingsInForce& in_force() const { return in_force_; }
    const std::vector<std::string>& recent() const { return recent_.files(); }
    // The folder the dialogs start in, made if missing (for a save).
    const std::string& folder() const { return places_.folder; }
    bool make_folder() const;
    // Called when the recent list changed.
    std::function<void()> recent_changed;
    // Runs after each piece of a file written (tests slow a save with it).
    std::function<void()> between_writes;

private:
    bool save_to(const std::string& file, const std::string& name);
    void used(const std::string& file);

    machine::Machine& machine_;
    Places places_;
    std::string program_;
    Recent recent_;
    machine::SettingsInForce in_force_;
    machine::Subscription subscription_;
};

// $XDG_CONFIG_HOME/polisher/recipes (~/.config/polisher/recipes when that is not set).
std::string default_folder();
// $XDG_STATE_HOME/polisher/recent-recipes (~/.local/state/...).
std::string default_recent_file();

}  // namespace recipe
