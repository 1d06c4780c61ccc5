#include "machine/recipe_words.h"

namespace machine {

std::string in_force_words(const SettingsInForce& s) {
    std::string text = s.recipe.empty() ? "built-in defaults" : "recipe: " + s.recipe;
    return s.changed ? text + " (changed)" : text;
}

std::string filed_words(const RecipeFiled& f) {
    switch (f.act) {
    case RecipeAct::Opened: return "recipe opened: " + f.recipe + " (" + f.file + ")";
    case RecipeAct::Saved: return "recipe saved: " + f.recipe + " (" + f.file + ")";
    case RecipeAct::Not_Opened: return "recipe not opened: " + f.problem;
    case RecipeAct::Not_Saved: return "recipe not saved: " + f.problem;
    }
    return {};
}

std::string busy_words(bool homing) {
    return homing ? "stop the homing before opening a recipe" : "stop the run before opening a recipe";
}

}  // namespace machine
