#pragma once
// What the event stream tells about the settings of the job and their recipe.
#include <string>

#include "machine/state/job_settings.h"

namespace machine {

// The job's settings now in force, published whenever they or their origin change:
// `recipe` and `file` name the recipe they were opened from or saved as (both empty
// for the built-in defaults), `changed` says they differ from it.
struct SettingsInForce {
    JobSettings settings;
    std::string recipe;
    std::string file;
    bool changed = false;
    bool operator==(const SettingsInForce&) const = default;
};

enum class RecipeAct { Opened, Saved, Not_Opened, Not_Saved };
// A recipe was opened or saved, or could not be; `problem` says why not.
struct RecipeFiled {
    RecipeAct act;
    std::string recipe;  // its name, when it has one
    std::string file;
    std::string problem;
    bool done() const { return act == RecipeAct::Opened || act == RecipeAct::Saved; }
};

}  // namespace machine
