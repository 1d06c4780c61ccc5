#include "machine/events/in_force.h"

#include "machine/events/describe.h"

namespace machine {

void InForce::from_recipe(const JobSettings& settings, std::string recipe, std::string file) {
    origin_ = settings;
    recipe_ = std::move(recipe);
    file_ = std::move(file);
}

void InForce::check(const State& state, unsigned defaults_runs) {
    if (defaults_runs != defaults_runs_) {
        defaults_runs_ = defaults_runs;
        origin_ = built_in_job_settings();
        recipe_.clear();
        file_.clear();
    }
    SettingsInForce now{job_settings_of(state), recipe_, file_, false};
    now.changed = now.settings != origin_;
    if (published_ == now) return;
    published_ = now;
    events_.publish(std::move(now));
}

RecipeStatus::RecipeStatus(EventStream& events)
    : subscriptions_{
          events.subscribe<SettingsInForce>(
              [this](const SettingsInForce& s, platform::Duration) { in_force_ = in_force_words(s); }),
          events.subscribe<RecipeFiled>([this](const RecipeFiled&, platform::Duration) { shown_ = true; }),
      } {}

std::string RecipeStatus::text() const { return shown_ ? in_force_ : std::string(); }

}  // namespace machine
