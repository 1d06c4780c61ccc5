#pragma once
// A parsed script: every line as a command whose names are already checked.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "controller/defaults.h"
#include "machine/state/test_plan.h"
#include "machine/window_model/window.h"
#include "platform/clock.h"
#include "simulator/card.h"

namespace script {

using platform::Duration;

struct Click {
    machine::Window window;
    std::string control;
};

enum class Key { Escape, Enter, Return };
struct Press {
    machine::Window window;
    Key key;
};

struct Close {
    machine::Window window;
};

struct Wait {
    Duration time;
};

struct SetFault {
    simulator::Fault fault;
    bool on;
};

struct MoveAxis {
    simulator::Axis axis;
    std::int32_t counts;
};

// A picture of a shown window, saved as PNG.
struct Screenshot {
    std::string window;  // its object name: a machine window or the monitor
    std::string file;
};

// A recipe opened or saved as the Recipe menu does it, without the dialog.
struct RecipeOpen {
    std::string file;
};
struct RecipeSave {
    std::string file;
};

// An action of the tuning bench window. `capture`: a capture's number from 1, none for the last.
struct TuningAction {
    enum class Verb { Axis, Gains, Test, Band, Run, Stop, Remove, Hide, Show, Use, Export_Capture, Export_Figures, Export_Plot, Fit, Save_Model, Limits, Suggest, Suggestion };
    Verb verb = Verb::Stop;
    machine::Byte chip = 0;
    controller::Filter gains{};
    machine::TestKind kind = machine::TestKind::Step;
    std::int64_t number = 0;  // the step's counts, the strokes, the band, the overshoot limit (percent)
    Duration settling{};      // the settling limit
    bool on_model = false;
    std::optional<std::size_t> capture;
    std::string file;
};

// Expectations: what must hold, each with its own words for messages.
struct CaptionIs {
    machine::Window window;
    std::string control;
    std::string text;
};
struct ColourIs {
    machine::Window window;
    std::string control;
    machine::Colour colour;
};
struct VariableIs {
    std::string name;
    long long value;
};
struct TimerIs {
    machine::Window window;
    std::string timer;
    bool on;
};
enum class Presence { Shown, Hidden, Absent };
struct WindowIs {
    machine::Window window;
    Presence presence;
};
enum class Output { Valve, Rotary };
struct OutputIs {
    Output output;
    bool on;  // valve open, rotary drive on
};
struct PrintedIs {
    machine::Window window;
    std::string text;
};

struct TitleIs {
    machine::Window window;
    std::string text;
};
struct PlaceIs {  // in design twips
    machine::Window window;
    std::string control;
    int left, top, width, height;
};
struct FontIs {
    machine::Window window;
    std::string control;
    std::string family;
    double points;
    bool bold;
};
struct BackIs {  // a label's fill: "#RRGGBB" (upper case), or "window" for the window's own background
    machine::Window window;
    std::string control;
    std::string colour;
};
struct CheckedIs {
    machine::Window window;
    std::string control;
    bool checked;
};
struct MenuIs {  // the menu's caption, then its items' captions in order ("-" for a separator)
    machine::Window window;
    std::vector<std::string> captions;
};
struct StatusIs {
    machine::Window window;
    std::string text;
    bool exact;  // otherwise the status line need only contain the text
};
struct IntervalIs {
    machine::Window window;
    std::string timer;
    int ms;
};
struct PortIs {
    bool open;
};
struct PrintedLinesAre {  // the last lines printed, oldest first
    machine::Window window;
    std::vector<std::string> lines;
};
// The alarm line holds an alarm or warning of this severity whose words contain `text`
// (in that acknowledgement state, if given), or for information shows it newest; no
// severity: no alarm or warning awaits acknowledgement or holds.
struct AlarmIs {
    std::optional<machine::Severity> severity;
    std::string text;
    std::optional<bool> acknowledged;
};

// Which settings are in force: a recipe by its name, the built-in defaults, or
// whether they were changed since they were opened or saved.
struct RecipeIs {
    enum class What { Name, Defaults, Changed, Saved };
    What what;
    std::string name;
};

// A figure of a capture (`capture` from 1, none for the last), how the test ended, or how
// many captures the bench holds.
struct TuningIs {
    enum class Compare { Below, Above, Is };
    std::optional<std::size_t> capture;
    // peak, rms, overshoot, overshoot-percent, rise, settling, steady-state, margin, ended, captures;
    // or, of the chosen axis's fitted model, one of tuning::fitted_figures.
    std::string figure;
    bool of_model = false;
    std::optional<std::size_t> suggestion;  // a suggestion's figure (from 1), not a capture's
    Compare compare = Compare::Is;
    double value = 0;  // seconds for rise and settling
    std::string written;  // the value or word as the script wrote it
};

// A field of the last run in the history ("end-reason"), or a counter ("strokes"), as text.
struct HistoryIs {
    bool counter;
    std::string name;
    std::string text;
};

using Expectation = std::variant<CaptionIs, ColourIs, VariableIs, TimerIs, WindowIs, OutputIs, PrintedIs, TitleIs,
                                 PlaceIs, FontIs, BackIs, CheckedIs, MenuIs, StatusIs, IntervalIs, PortIs,
                                 PrintedLinesAre, TuningIs, AlarmIs, RecipeIs, HistoryIs>;

struct Expect {
    Expectation what;
    std::optional<Duration> within;
    std::string within_text;  // as written, for the failure message
};

// The operator acknowledges the alarm or warning the alarm line shows.
struct Acknowledge {};

struct Repeat;
using Command =
    std::variant<Click, Press, Close, Wait, SetFault, MoveAxis, Screenshot, TuningAction, RecipeOpen, RecipeSave, Expect, Acknowledge, Repeat>;

// One line played `times` times over.
inline constexpr std::uint32_t most_repeats = 1'000'000;
struct Repeat {
    std::uint32_t times;  // 1 to most_repeats
    std::shared_ptr<const Command> line;
};

// The virtual time a line may let pass; Duration::max() for more than a duration holds.
Duration time_taken(const Command& c);

struct Line {
    int number;
    Command command;
};

struct Script {
    std::string file;
    std::vector<Line> lines;
};

}  // namespace script
