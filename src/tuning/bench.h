#pragma once
// Everything the tuning bench window shows and does, without a display: the axis and
// the gains in its fields, the test to run, tests run on the machine (captured from the
// model's samples on the simulated card, from the positions read on the interface card)
// or tried on the private model, up to eight captures side by side with their figures,
// the gains put in use, and the exports.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hardware/bus.h"
#include "machine/machine.h"
#include "monitor/signal_source.h"
#include "platform/clock.h"
#include "simulator/card.h"
#include "tuning/capture.h"
#include "tuning/fit.h"
#include "tuning/suggest.h"

namespace tuning {

// The window's object name, as scripts name it.
inline constexpr std::string_view window_name = "Tuning_form";

// The values the fields hold: those the PID window's buttons reach (gains 1 to 100, the
// integration limit 1 to 2000, the derivative interval 1 to 255), and below that the
// axis's own value where it is lower (the polish axis's default integral gain is 0), so
// that gains put in use are always settings the windows could have made.
controller::Filter held(const controller::Filter& f, const controller::Filter& own);
controller::Filter lowest(const controller::Filter& own);
controller::Filter highest();

class Bench {
public:
    static constexpr std::size_t most_captures = 8;
    // On the interface card each tick of a test reads positions back to back this long.
    static constexpr platform::Duration read_burst = std::chrono::milliseconds(5);

    struct Fields {
        machine::Byte chip = 0;
        controller::Filter gains{};
        machine::TestKind kind = machine::TestKind::Step;
        std::int64_t step = 2400;
        int strokes = 3;
        std::int64_t band = 0;  // counts either side of the target; 0: 1 % of the move
        double overshoot_limit = 5;                                       // percent, for suggestions
        platform::Duration settling_limit = std::chrono::seconds(1);      // for suggestions
    };

    // `card`: the simulated card, or nullptr on the interface card; `source` the source a
    // test on the machine is captured from (the card's samples, or the positions read), a
    // source of the bench's own. `when` words a time of the clock for the captures' labels.
    Bench(machine::Machine& m, hardware::Bus& bus, platform::Clock& clock, simulator::Card* card,
          monitor::SignalSource& source, std::function<std::string(platform::Duration)> when);
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    const Fields& fields() const { return fields_; }
    // The axis, and its own gains into the fields.
    void choose_axis(machine::Byte chip);
    void set_gains(const controller::Filter& g) { fields_.gains = held(g, own_); }
    // The axis's own filter when it was chosen: the fields' lowest values follow it.
    const controller::Filter& own() const { return own_; }
    void set_test(machine::TestKind kind, std::int64_t step, int strokes);
    // Recomputes every capture's figures.
    void set_band(std::int64_t band);

    // Each returns why it did not act; empty when it did.
    std::string run_on_machine();
    std::string try_on_model();
    std::string use_gains();
    // Fits the chosen axis's model to its captures on show; why not, or empty. "Try on
    // model" then runs on the fitted model.
    std::string fit_model();
    // The chosen axis's fitted model, if any.
    const Fit* fitted() const { return fits_[fields_.chip & 1] ? &*fits_[fields_.chip & 1] : nullptr; }
    void set_limits(double overshoot_percent, platform::Duration settling) {
        fields_.overshoot_limit = overshoot_percent;
        fields_.settling_limit = settling;
    }
    // Searches gains on the chosen axis's fitted model for its last stroke captured (see
    // tuning::suggest); why not, or empty. Nothing reaches the chip. Each suggestion's
    // predicted response becomes a capture in place of the last search's.
    std::string suggest_gains(const std::function<bool(double)>& progress = {});
    const Suggested& suggestions() const { return suggested_; }
    // Suggestion `i` into the fields (still nothing to the chip: "Use these gains" does that).
    std::string take_suggestion(std::size_t i);
    // The machine model with the axes fitted or loaded, as a machine-model file; why not, or empty.
    std::string save_model(const std::string& file) const;
    // A machine-model file's axes become the model "Try on model" runs on (in place of
    // any fit); what is wrong with the file, or empty. A bad file changes nothing.
    std::string load_model(const std::string& file);
    void stop() { machine_.stop_test(); }
    bool testing() const { return machine_.testing(); }

    const std::vector<Capture>& captures() const { return captures_; }
    void remove(std::size_t i);
    void hide(std::size_t i, bool hidden);
    std::string export_capture(std::size_t i, const std::string& file) const;
    std::string export_figures(const std::string& file) const;

    // Told whenever what the window shows changed.
    void on_change(std::function<void()> changed) { changed_ = std::move(changed); }

private:
    void started(const machine::TestStarted& s, platform::Duration at);
    void ended(const machine::TestEnded& e, platform::Duration at);
    void add(Capture c);
    // The machine the bench knows: the simulated card's (or the built-in one), with the fitted axes.
    simulator::MachineParameters known_machine() const;
    void changed() const {
        if (changed_) changed_();
    }

    machine::Machine& machine_;
    hardware::Bus& bus_;
    platform::Clock& clock_;
    simulator::Card* card_;
    monitor::SignalSource& signals_;
    std::function<std::string(platform::Duration)> when_;
    Fields fields_;
    controller::Filter own_{};
    std::vector<Capture> captures_;
    std::array<std::optional<Fit>, 2> fits_;
    // The model each axis is tried on: fitted or loaded; none: the card's own.
    std::array<std::optional<simulator::PlantParameters>, 2> models_;
    Suggested suggested_;
    // The test running on the machine.
    struct Running {
        Capture capture;
        Recorder recorder;
        platform::Duration started;
    };
    std::optional<Running> running_;
    std::function<void()> changed_;
    std::array<machine::Subscription, 2> subscriptions_;
    // While a test runs on the machine: its home redefinitions, seen on the bus.
    machine::Subscription bus_subscription_;
};

}  // namespace tuning
