#pragma once
// How the settings in force and their recipes are told to a person: the status
// line, the journal and the command line all take these words.
#include <string>

#include "machine/recipe_events.h"

namespace machine {

// "recipe: 12-inch bar", "recipe: 12-inch bar (changed)", "built-in defaults".
std::string in_force_words(const SettingsInForce& s);
// "recipe opened: 12-inch bar (/home/op/.config/polisher/recipes/12-inch bar.recipe)",
// "recipe not opened: <problem>".
std::string filed_words(const RecipeFiled& f);
// Why no recipe is opened while the machine is busy.
std::string busy_words(bool homing);

}  // namespace machine
