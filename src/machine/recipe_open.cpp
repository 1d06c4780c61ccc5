// Recipes reach the machine here: their settings opened as the default trajectory
// opens its own, and their saving told to the event stream.
#include "machine/parts.h"
#include "machine/events/describe.h"

namespace machine {

bool Parts::open_job(const JobSettings& s, const std::string& recipe, const std::string& file) {
    bool running = false;
    bool seeking = false;
    for (const AxisDescription* a : {&main_axis_description, &polish_axis_description}) {
        running = running || screens.timer_enabled(Window::Traj_form, a->stroke_timer).value_or(false);
        const AxisState& axis = state.axes[a->chip];
        seeking = seeking || axis.Seek_Home_Flag == True || axis.Return_Home_Flag == True;
    }
    if (running || seeking) {
        events.publish(RecipeFiled{RecipeAct::Not_Opened, recipe, file, file + ": " + busy_words(seeking)});
        return false;
    }
    const Long run_duration = state.Run_Duration;
    put_job_settings(state, s);
    if (state.Run_Duration != run_duration) events.publish(StrokesPlanned{planned_strokes(state)});
    settings.show_and_load();
    settings.show_application_time();
    traj_controls.colour("Set_Dither_Main_Flag", state.Dither_Main_Flag == True ? Colour::Red : Colour::Face);
    traj_controls.colour("Apply_Abrasive_During_Run",
                         state.Abrasive_During_Run_Flag == True ? Colour::Red : Colour::Face);
    in_force.from_recipe(s, recipe, file);
    events.publish(RecipeFiled{RecipeAct::Opened, recipe, file, {}});
    return true;
}

bool Machine::open_recipe(const JobSettings& settings, const std::string& recipe, const std::string& file) {
    bool opened = false;
    parts_->handle([&] { opened = parts_->open_job(settings, recipe, file); });
    return opened;
}

void Machine::recipe_saved(const JobSettings& settings, const std::string& recipe, const std::string& file) {
    parts_->handle([&] {
        parts_->in_force.from_recipe(settings, recipe, file);
        parts_->events.publish(RecipeFiled{RecipeAct::Saved, recipe, file, {}});
    });
}

void Machine::recipe_not_filed(RecipeAct act, const std::string& file, const std::string& problem) {
    parts_->handle([&] { parts_->events.publish(RecipeFiled{act, {}, file, problem}); });
}

}  // namespace machine
