#pragma once
// Which settings are in force and where they come from: the recipe last opened
// or saved, or the built-in defaults once the default trajectory has run.
// Looked at after every handler; published as SettingsInForce when anything of
// it changed, and the status line's recipe words kept from the events.
#include <array>
#include <optional>
#include <string>

#include "machine/events/events.h"
#include "machine/state/job_settings.h"

namespace machine {

class InForce {
public:
    explicit InForce(EventStream& events) : events_(events) {}

    // The settings now in the state came from (or were written to) this recipe.
    void from_recipe(const JobSettings& settings, std::string recipe, std::string file);
    // After a handler: `defaults_runs` counts the default trajectory's runs so far.
    void check(const State& state, unsigned defaults_runs);

private:
    EventStream& events_;
    JobSettings origin_ = built_in_job_settings();
    std::string recipe_;
    std::string file_;
    unsigned defaults_runs_ = 0;
    std::optional<SettingsInForce> published_;
};

// The recipe's part of the status line: nothing until a recipe has been opened
// or saved (or failed to be), then which settings are in force. What went wrong is the
// alarm line's.
class RecipeStatus {
public:
    explicit RecipeStatus(EventStream& events);
    std::string text() const;

private:
    bool shown_ = false;
    std::string in_force_;
    std::array<Subscription, 2> subscriptions_;
};

}  // namespace machine
