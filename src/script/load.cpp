// Reads a script and checks every name in it before anything runs.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "history/table.h"
#include "history/words.h"
#include "machine/window_model/layout.h"
#include "machine/machine.h"
#include "monitor/monitor.h"
#include "tuning/bench.h"
#include "platform/nearest_names.h"
#include "script/duration.h"
#include "script/names.h"
#include "script/player.h"
#include "script/script.h"
#include "script/source.h"
#include "script/words.h"
#include "windows/history_form.h"

namespace script {

namespace {

using machine::Window;
using machine::layout::Kind;

// Thrown inside one line's parse; caught per line so every line is checked.
struct BadLine {
    std::string message;
};

// Abandons the current line: the throw unwinds to the catch in parse(), so call it only from code
// that runs inside that try. Being [[noreturn]], it lets choice() end without a return statement.
[[noreturn]] void fail(std::string message) { throw BadLine{std::move(message)}; }

std::string quoted(std::string_view s) { return "'" + excerpt(s) + "'"; }

Window window_word(std::string_view name) {
    const auto w = machine::window_named(name);
    if (!w) fail("unknown window " + quoted(name) + platform::nearest_hint(name, window_names(false)));
    return *w;
}

struct Part {
    Window window;
    std::string name;
};

// WINDOW.NAME
Part dotted(std::string_view word) {
    // The first dot splits, so "A.B.C" gives window "A" and name "B.C". A word with no dot, or
    // with nothing before or after it, is refused, which keeps both parts non-empty.
    const auto dot = word.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == word.size())
        fail(quoted(word) + " is not WINDOW.CONTROL");
    return {window_word(word.substr(0, dot)), std::string(word.substr(dot + 1))};
}

// The same name on other windows, then this window's nearest controls.
std::string control_hint(const Part& p) {
    std::vector<std::string> near;
    for (const Window w : machine::all_windows())
        if (w != p.window && machine::layout::control(w, p.name))
            near.push_back(std::string(machine::name_of(w)) + "." + p.name);
    for (const std::string_view n : platform::nearest_names(p.name, control_names(p.window))) near.emplace_back(n);
    std::string hint;
    for (std::size_t i = 0; i < near.size() && i < 3; ++i) hint += (i ? ", " : "; nearest: ") + near[i];
    return hint;
}

const machine::layout::Control& control_of(const Part& p, std::initializer_list<Kind> kinds, std::string_view what) {
    const auto* c = machine::layout::control(p.window, p.name);
    const std::string full = std::string(machine::name_of(p.window)) + "." + p.name;
    if (!c) fail(std::string(machine::name_of(p.window)) + " has no control " + quoted(p.name) + control_hint(p));
    if (std::find(kinds.begin(), kinds.end(), c->kind) == kinds.end()) fail(full + " is not " + std::string(what));
    return *c;
}

// True for `yes`, false for `no`; any other word fails the line. Where the command's field is not
// a bool, the caller maps the result, as "sim move" does for the axis.
bool choice(std::string_view word, std::string_view yes, std::string_view no) {
    if (word == yes) return true;
    if (word == no) return false;
    fail(quoted(word) + " is neither " + std::string(yes) + " nor " + std::string(no));
}

// The whole word must be the number: "12x" fails because the parse stops before the end, and
// 3000000000 fails for a 32-bit Int because from_chars reports it out of range. A minus sign is
// taken for signed types only, a leading plus not at all.
template <class Int>
Int integer(std::string_view word, std::string_view what) {
    Int v{};
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc{} || end != word.data() + word.size()) fail(quoted(word) + " is not " + std::string(what));
    return v;
}

Duration duration(std::string_view word) {
    const auto d = parse_duration(word);
    if (!d) fail(quoted(word) + " is not a duration (0, 250ms, 3s, 2min, 1h)");
    return *d;
}

class LineParser {
public:
    explicit LineParser(std::vector<Word> words) : words_(std::move(words)) {}

    Command parse() {
        const std::string verb = words_[0].text;
        if (words_[0].quoted) fail("a line starts with a command, not a text");
        if (verb == "click") {
            expect_words(2, "click WINDOW.CONTROL");
            const Part p = dotted(word(1));
            const auto& c = control_of(p, {Kind::Button, Kind::GraphicalButton, Kind::CheckBox, Kind::MenuItem},
                                       "a button, check box or menu item");
            if (c.parent == "mnuRecipe")
                fail(std::string(machine::name_of(p.window)) + "." + p.name +
                     " is the operator's file dialog; a script uses recipe-open FILE or recipe-save FILE");
            return Click{p.window, p.name};
        }
        if (verb == "key") {
            expect_words(3, "key WINDOW Escape|Enter|Return");
            const Window w = window_word(word(1));
            const std::string_view k = word(2);
            if (k == "Escape") return Press{w, Key::Escape};
            if (k == "Enter") return Press{w, Key::Enter};
            if (k == "Return") return Press{w, Key::Return};
            fail("unknown key " + quoted(k) + " (Escape, Enter or Return)");
        }
        if (verb == "close") {
            expect_words(2, "close WINDOW");
            return Close{window_word(word(1))};
        }
        if (verb == "wait") {
            expect_words(2, "wait DURATION");
            return Wait{duration(word(1))};
        }
        if (verb == "screenshot") {
            expect_words(3, "screenshot WINDOW FILE");
            if (word(1) != monitor::window_name && word(1) != tuning::window_name &&
                word(1) != windows::history_window_name) window_word(word(1));
            if (word(2).empty()) fail("screenshot needs a file name");
            return Screenshot{std::string(word(1)), std::string(word(2))};
        }
        if (verb == "recipe-open" || verb == "recipe-save") {
            expect_words(2, verb + " FILE");
            if (word(1).empty()) fail(verb + " needs a file name");
            if (verb == "recipe-open") return RecipeOpen{std::string(word(1))};
            return RecipeSave{std::string(word(1))};
        }
        if (verb == "sim") return simulation();
        if (verb == "tuning") return tuning();
        if (verb == "repeat") return repetition();
        if (verb == "acknowledge") {
            expect_words(1, "acknowledge");
            return Acknowledge{};
        }
        if (verb.starts_with("expect")) return expectation(verb);
        unknown_command(verb);
    }

private:
    // The capture a line names: "last" or its number from 1.
    std::optional<std::size_t> capture(std::size_t i) const {
        if (word(i) == "last") return std::nullopt;
        const auto n = integer<std::size_t>(word(i), "a capture's number or last");
        if (n < 1 || n > 8) fail(quoted(word(i)) + " is not a capture's number (1 to 8) or last");
        return n;
    }

    Command tuning() {
        using V = TuningAction::Verb;
        constexpr std::string_view usage =
            "tuning axis|gains|test|band|run|stop|remove|hide|show|use|export|fit|save-model|limits|suggest|suggestion ... "
            "(see the README)";
        if (words_.size() < 2) fail("usage: " + std::string(usage));
        const std::string_view what = word(1);
        TuningAction a;
        if (what == "axis") {
            expect_words(3, "tuning axis main|polish");
            a.verb = V::Axis;
            a.chip = choice(word(2), "main", "polish") ? 0 : 1;
        } else if (what == "gains") {
            expect_words(7, "tuning gains KP KI KD IL INTERVAL");
            a.verb = V::Gains;
            a.gains = {integer<machine::Byte>(word(6), "a derivative interval (0 to 255)"), integer<hardware::Long>(word(2), "a gain"),
                       integer<hardware::Long>(word(3), "a gain"), integer<hardware::Long>(word(4), "a gain"),
                       integer<hardware::Long>(word(5), "an integration limit")};
        } else if (what == "test") {
            if (words_.size() == 3 && word(2) == "stroke") {
                expect_words(3, "tuning test stroke");
                a.verb = V::Test;
                a.kind = machine::TestKind::Stroke;
                a.number = 1;
            } else {
                expect_words(4, "tuning test step COUNTS, tuning test stroke, or tuning test strokes N");
                a.verb = V::Test;
                a.kind = choice(word(2), "step", "strokes") ? machine::TestKind::Step : machine::TestKind::Strokes;
                a.number = integer<std::int64_t>(word(3), "a number");
            }
        } else if (what == "band") {
            expect_words(3, "tuning band COUNTS");
            a.verb = V::Band;
            a.number = integer<std::int64_t>(word(2), "a number of counts");
        } else if (what == "run") {
            expect_words(3, "tuning run machine|model");
            a.verb = V::Run;
            a.on_model = !choice(word(2), "machine", "model");
        } else if (what == "stop" || what == "use" || what == "fit" || what == "suggest") {
            expect_words(2, "tuning " + std::string(what));
            a.verb = what == "stop" ? V::Stop : what == "use" ? V::Use : what == "fit" ? V::Fit : V::Suggest;
        } else if (what == "limits") {
            expect_words(4, "tuning limits OVERSHOOT_PERCENT SETTLING");
            a.verb = V::Limits;
            a.number = integer<std::int64_t>(word(2), "a whole percentage");
            a.settling = duration(word(3));
        } else if (what == "suggestion") {
            expect_words(3, "tuning suggestion N");
            a.verb = V::Suggestion;
            a.capture = integer<std::size_t>(word(2), "a suggestion's number (1 to 3)");
        } else if (what == "save-model") {
            expect_words(3, "tuning save-model FILE");
            a.verb = V::Save_Model;
            a.file = word(2);
            if (a.file.empty()) fail("save-model needs a file name");
        } else if (what == "remove" || what == "hide" || what == "show") {
            expect_words(3, "tuning " + std::string(what) + " last|N");
            a.verb = what == "remove" ? V::Remove : what == "hide" ? V::Hide : V::Show;
            a.capture = capture(2);
        } else if (what == "export") {
            if (words_.size() >= 3 && word(2) == "capture") {
                expect_words(5, "tuning export capture last|N FILE");
                a.verb = V::Export_Capture;
                a.capture = capture(3);
                a.file = word(4);
            } else {
                expect_words(4, "tuning export capture last|N FILE, tuning export figures FILE, or tuning export plot FILE");
                a.verb = choice(word(2), "figures", "plot") ? V::Export_Figures : V::Export_Plot;
                a.file = word(3);
            }
            if (a.file.empty()) fail("an export needs a file name");
        } else {
            fail("unknown tuning command " + quoted(what) + " (" + std::string(usage) + ")");
        }
        return a;
    }

    TuningIs tuning_expectation() {
        constexpr std::string_view usage =
            "expect-tuning last|N FIGURE below|above|is VALUE, expect-tuning model FIGURE below|above|is VALUE, "
            "expect-tuning suggestion N FIGURE below|above|is VALUE, "
            "expect-tuning last|N ended HOW, or expect-tuning captures N";
        TuningIs t;
        if (words_.size() == 3 && word(1) == "captures") {
            plain_words();
            t.figure = "captures";
            t.value = integer<int>(word(2), "a number of captures");
            t.written = word(2);
            return t;
        }
        if (words_.size() == 4 && word(2) == "ended") {
            plain_words();
            t.capture = capture(1);
            t.figure = "ended";
            constexpr std::array hows{"finished", "stopped", "tripped", "not-responding", "taken-over"};
            if (std::find(hows.begin(), hows.end(), word(3)) == hows.end())
                fail(quoted(word(3)) + " is not finished, stopped, tripped, not-responding or taken-over");
            t.written = word(3);
            return t;
        }
        if (words_.size() == 6 && word(1) == "suggestion") {
            t.suggestion = integer<std::size_t>(word(2), "a suggestion's number (1 to 3)");
            words_.erase(words_.begin() + 2);
        }
        expect_words(5, usage);
        t.figure = word(2);
        t.of_model = word(1) == "model";
        if (t.of_model) {
            const auto& names = tuning::fitted_figures;
            if (std::find(names.begin(), names.end(), t.figure) == names.end())
                fail("unknown figure of the fitted model " + quoted(t.figure) + " (" + tuning::fitted_figure_list() + ")");
        } else if (!t.suggestion) {
            t.capture = capture(1);
        }
        constexpr std::array figures{"peak", "rms", "overshoot", "overshoot-percent", "rise", "settling", "steady-state", "margin"};
        if (!t.of_model && std::find(figures.begin(), figures.end(), t.figure) == figures.end())
            fail("unknown figure " + quoted(t.figure) + " (peak, rms, overshoot, overshoot-percent, rise, settling, "
                 "steady-state, margin)");
        const std::string_view c = word(3);
        if (c == "below") t.compare = TuningIs::Compare::Below;
        else if (c == "above") t.compare = TuningIs::Compare::Above;
        else if (c == "is") t.compare = TuningIs::Compare::Is;
        else fail(quoted(c) + " is not below, above or is");
        t.written = word(4);
        if (t.figure == "rise" || t.figure == "settling")
            t.value = std::chrono::duration<double>(duration(word(4))).count();
        else
            t.value = integer<double>(word(4), "a number");
        return t;
    }

    // repeat N LINE: LINE is any other line, a repeat included.
    Command repetition() {
        if (words_.size() < 3 || words_[1].quoted) fail("usage: repeat N LINE");
        const auto times = integer<std::uint32_t>(word(1), "a number of times");
        if (times < 1 || times > most_repeats)
            fail(quoted(word(1)) + " is not a number of times from 1 to " + std::to_string(most_repeats));
        auto line = std::make_shared<const Command>(LineParser({words_.begin() + 2, words_.end()}).parse());
        return Repeat{times, std::move(line)};
    }

    Command simulation() {
        if (words_.size() < 2) fail("usage: sim fault NAME on|off, or sim move main|polish COUNTS");
        const std::string_view what = word(1);
        if (what == "fault") {
            expect_words(4, "sim fault NAME on|off");
            const auto f = simulator::fault_named(word(2));
            if (!f) fail("unknown fault " + quoted(word(2)) + platform::nearest_hint(word(2), fault_names()));
            return SetFault{*f, choice(word(3), "on", "off")};
        }
        if (what == "move") {
            expect_words(4, "sim move main|polish COUNTS");
            const auto axis = choice(word(2), "main", "polish") ? simulator::Axis::Main : simulator::Axis::Polish;
            return MoveAxis{axis, integer<std::int32_t>(word(3), "a count")};
        }
        fail("unknown sim command " + quoted(what) + " (fault or move)");
    }

    Command expectation(const std::string& verb) {
        // An optional "within DURATION" closes every expectation.
        Expect e{CaptionIs{}, std::nullopt, {}};
        if (words_.size() >= 3 && !words_[words_.size() - 2].quoted && words_[words_.size() - 2].text == "within") {
            e.within_text = words_.back().text;
            if (words_.back().quoted) fail("'within' takes a duration");
            e.within = duration(e.within_text);
            words_.resize(words_.size() - 2);
        }
        if (verb == "expect") {
            expect_words(3, "expect WINDOW.CONTROL \"TEXT\"");
            const Part p = dotted(word(1));
            control_of(p, {Kind::Label, Kind::Button, Kind::GraphicalButton, Kind::CheckBox},
                       "a label, button or check box");
            e.what = CaptionIs{p.window, p.name, text(2)};
        } else if (verb == "expect-colour") {
            expect_words(3, "expect-colour WINDOW.CONTROL red|face");
            const Part p = dotted(word(1));
            control_of(p, {Kind::Button, Kind::GraphicalButton}, "a button");
            e.what = ColourIs{p.window, p.name, choice(word(2), "red", "face") ? machine::Colour::Red : machine::Colour::Face};
        } else if (verb == "expect-var") {
            expect_words(3, "expect-var NAME VALUE");
            e.what = variable(word(1), word(2));
        } else if (verb == "expect-timer") {
            expect_words(3, "expect-timer WINDOW.TIMER on|off");
            const Part p = dotted(word(1));
            timer_of(p);
            e.what = TimerIs{p.window, p.name, choice(word(2), "on", "off")};
        } else if (verb == "expect-window") {
            expect_words(3, "expect-window WINDOW shown|hidden|absent");
            const Window w = window_word(word(1));
            const std::string_view s = word(2);
            if (s == "shown") e.what = WindowIs{w, Presence::Shown};
            else if (s == "hidden") e.what = WindowIs{w, Presence::Hidden};
            else if (s == "absent") e.what = WindowIs{w, Presence::Absent};
            else fail(quoted(s) + " is not shown, hidden or absent");
        } else if (verb == "expect-output") {
            expect_words(3, "expect-output valve open|closed, or expect-output rotary on|off");
            if (word(1) == "valve") e.what = OutputIs{Output::Valve, choice(word(2), "open", "closed")};
            else if (word(1) == "rotary") e.what = OutputIs{Output::Rotary, choice(word(2), "on", "off")};
            else fail("unknown output " + quoted(word(1)) + " (valve or rotary)");
        } else if (verb == "expect-printed") {
            expect_words(3, "expect-printed WINDOW \"TEXT\"");
            e.what = PrintedIs{window_word(word(1)), text(2)};
        } else if (verb == "expect-title") {
            expect_words(3, "expect-title WINDOW \"TEXT\"");
            e.what = TitleIs{window_word(word(1)), text(2)};
        } else if (verb == "expect-place") {
            expect_words(6, "expect-place WINDOW.CONTROL LEFT TOP WIDTH HEIGHT");
            const Part p = dotted(word(1));
            control_of(p, placed_kinds, "a control with a place");
            e.what = PlaceIs{p.window, p.name, twips(2), twips(3), twips(4), twips(5)};
        } else if (verb == "expect-font") {
            expect_words(5, "expect-font WINDOW.CONTROL \"FAMILY\" SIZE bold|regular");
            const Part p = dotted(word(1));
            control_of(p, placed_kinds, "a control with a place");
            e.what = FontIs{p.window, p.name, text(2), points(word(3)), choice(word(4), "bold", "regular")};
        } else if (verb == "expect-back") {
            expect_words(3, "expect-back WINDOW.CONTROL #RRGGBB|window");
            const Part p = dotted(word(1));
            control_of(p, {Kind::Label}, "a label");
            e.what = BackIs{p.window, p.name, colour(word(2))};
        } else if (verb == "expect-checked") {
            expect_words(3, "expect-checked WINDOW.CONTROL yes|no");
            const Part p = dotted(word(1));
            control_of(p, {Kind::CheckBox}, "a check box");
            e.what = CheckedIs{p.window, p.name, choice(word(2), "yes", "no")};
        } else if (verb == "expect-menu") {
            expect_at_least(3, "expect-menu WINDOW \"MENU\" \"ITEM\"...");
            e.what = MenuIs{window_word(word(1)), texts(2)};
        } else if (verb == "expect-status" || verb == "expect-status-has") {
            expect_words(3, verb + " WINDOW \"TEXT\"");
            e.what = StatusIs{window_word(word(1)), text(2), verb == "expect-status"};
        } else if (verb == "expect-interval") {
            expect_words(3, "expect-interval WINDOW.TIMER MS");
            const Part p = dotted(word(1));
            timer_of(p);
            e.what = IntervalIs{p.window, p.name, integer<int>(word(2), "a number of milliseconds")};
        } else if (verb == "expect-port") {
            expect_words(2, "expect-port open|closed");
            e.what = PortIs{choice(word(1), "open", "closed")};
        } else if (verb == "expect-history") {
            expect_words(4, "expect-history run FIELD|counter NAME \"TEXT\"");
            const bool counter = choice(word(1), "counter", "run");
            const std::string_view name = word(2);
            const auto fields = history::run_fields();
            if (counter ? !history::counter_named(name)
                        : std::find(fields.begin(), fields.end(), name) == fields.end())
                fail(std::string(counter ? "no counter " : "no run field ") + quoted(name));
            e.what = HistoryIs{counter, std::string(name), text(3)};
        } else if (verb == "expect-recipe") {
            expect_words(2, "expect-recipe \"NAME\"|defaults|changed|saved");
            if (words_[1].quoted) e.what = RecipeIs{RecipeIs::What::Name, text(1)};
            else if (word(1) == "defaults") e.what = RecipeIs{RecipeIs::What::Defaults, {}};
            else e.what = RecipeIs{choice(word(1), "changed", "saved") ? RecipeIs::What::Changed : RecipeIs::What::Saved, {}};
        } else if (verb == "expect-tuning") {
            e.what = tuning_expectation();
        } else if (verb == "expect-alarm") {
            e.what = alarm();
        } else if (verb == "expect-printed-lines") {
            expect_at_least(3, "expect-printed-lines WINDOW N \"TEXT\"...");
            const Window w = window_word(word(1));
            const auto n = integer<std::size_t>(word(2), "a number of lines");
            if (words_.size() - 3 != n) fail(std::to_string(n) + " lines expected, " + std::to_string(words_.size() - 3) + " given");
            e.what = PrintedLinesAre{w, texts(3)};
        } else {
            unknown_command(verb);
        }
        return e;
    }

    // expect-alarm none, or expect-alarm alarm|warning|information "TEXT" [acknowledged|unacknowledged]
    AlarmIs alarm() const {
        constexpr std::string_view usage =
            "usage: expect-alarm none, or expect-alarm alarm|warning|information \"TEXT\" [acknowledged|unacknowledged]";
        if (words_.size() == 2 && !words_[1].quoted && word(1) == "none") return {};
        if (words_.size() < 3 || words_.size() > 4) fail(std::string(usage));
        plain_words();
        AlarmIs a;
        const std::string_view s = word(1);
        if (s == "alarm") a.severity = machine::Severity::Alarm;
        else if (s == "warning") a.severity = machine::Severity::Warning;
        else if (s == "information") a.severity = machine::Severity::Information;
        else fail(quoted(s) + " is not none, alarm, warning or information");
        a.text = text(2);
        if (words_.size() == 4) {
            if (a.severity == machine::Severity::Information) fail("information is not acknowledged");
            a.acknowledged = choice(word(3), "acknowledged", "unacknowledged");
        }
        return a;
    }

    static constexpr std::initializer_list<Kind> placed_kinds{Kind::Button,  Kind::GraphicalButton, Kind::Label,
                                                              Kind::CheckBox, Kind::TextBox,        Kind::Shape,
                                                              Kind::DirList, Kind::DriveList,      Kind::FileList};

    [[noreturn]] static void unknown_command(std::string_view verb) {
        fail("unknown command " + quoted(verb) + platform::nearest_hint(verb, commands()));
    }

    static void timer_of(const Part& p) {
        const auto names = timer_names(p.window);
        if (std::find(names.begin(), names.end(), p.name) == names.end())
            fail(std::string(machine::name_of(p.window)) + " has no timer " + quoted(p.name) +
                 platform::nearest_hint(p.name, names));
    }

    int twips(std::size_t i) const { return integer<int>(word(i), "a number of twips"); }

    // A point size such as 8.25.
    static double points(std::string_view word) {
        double v = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        // !(v > 0) also turns away a NaN, which a test for v <= 0 would let through.
        if (ec != std::errc{} || end != word.data() + word.size() || !(v > 0)) fail(quoted(word) + " is not a point size");
        return v;
    }

    // #RRGGBB (either case), or "window" for a label without a fill of its own; kept in upper case.
    static std::string colour(std::string_view word) {
        // The length is tested first, so that word[0] exists. The cast matters for bytes above
        // 127, which may be negative as char and are then undefined input for isxdigit.
        const bool hex = word.size() == 7 && word[0] == '#' &&
                         std::all_of(word.begin() + 1, word.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (word != "window" && !hex) fail(quoted(word) + " is neither #RRGGBB nor window");
        std::string out(word);
        // label_back() gives its colour in upper case too, so "#ff00aa" in a script has to become
        // "#FF00AA".
        if (hex) std::transform(out.begin(), out.end(), out.begin(), [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        return out;
    }

    std::vector<std::string> texts(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < words_.size(); ++i) out.push_back(text(i));
        return out;
    }

    static VariableIs variable(std::string_view name, std::string_view value) {
        const auto names = machine::variable_names();
        if (std::find(names.begin(), names.end(), name) == names.end())
            fail("unknown variable " + quoted(name) + platform::nearest_hint(name, names));
        const bool flag = name.ends_with("_Flag");
        if (value == "true" || value == "false") {
            if (!flag) fail(std::string(name) + " is not a flag");
            return {std::string(name), value == "true" ? -1 : 0};
        }
        return {std::string(name), integer<long long>(value, "an integer")};
    }

    // Has to run before a branch reads its words, as it is what makes their indexes valid. It also
    // refuses quotes where the command takes none.
    void expect_words(std::size_t n, std::string_view usage) const {
        if (words_.size() != n) fail("usage: " + std::string(usage));
        plain_words();
    }

    void expect_at_least(std::size_t n, std::string_view usage) const {
        if (words_.size() < n) fail("usage: " + std::string(usage));
        plain_words();
    }

    // Only the texts a command takes are quoted; every other word is plain.
    void plain_words() const {
        for (std::size_t i = 1; i < words_.size(); ++i)
            if (words_[i].quoted && !quoted_text_at(i)) fail("unexpected text " + quoted(words_[i].text));
    }

    bool quoted_text_at(std::size_t i) const {
        const std::string& verb = words_[0].text;
        if (verb == "expect-menu") return i >= 2;
        if (verb == "expect-printed-lines" || verb == "expect-history") return i >= 3;
        if (verb == "expect-printed-lines") return i >= 3;
        if (verb == "expect-recipe" || verb == "recipe-open" || verb == "recipe-save") return i == 1;
        if (verb == "tuning")
            return i == words_.size() - 1 && ((words_.size() >= 4 && words_[1].text == "export") ||
                                              (words_.size() == 3 && words_[1].text == "save-model"));
        return i == 2 && (verb == "expect" || verb == "expect-printed" || verb == "screenshot" || verb == "expect-title" ||
                          verb == "expect-font" || verb == "expect-status" || verb == "expect-status-has" ||
                          verb == "expect-alarm");
    }

    // A view into words_, so whatever outlives the parser has to be copied into a string.
    std::string_view word(std::size_t i) const { return words_[i].text; }

    std::string text(std::size_t i) const {
        if (!words_[i].quoted) fail("the text must be in double quotes");
        return words_[i].text;
    }

    std::vector<Word> words_;
};

}  // namespace

Duration time_taken(const Command& c) {
    if (const auto* w = std::get_if<Wait>(&c)) return w->time;
    if (const auto* e = std::get_if<Expect>(&c)) return e->within.value_or(Duration{0});
    if (const auto* r = std::get_if<Repeat>(&c)) {
        const Duration once = time_taken(*r->line);
        if (once > Duration{0} && r->times > Duration::max() / once) return Duration::max();
        return once * r->times;
    }
    return Duration{0};
}

std::shared_ptr<const Script> load(const std::string& file, std::vector<std::string>& errors, int give_up) {
    std::string text;
    if (const auto problem = read_script(file, text, give_up)) {
        errors.push_back(file + ": " + *problem);
        return nullptr;
    }
    return parse(file, text, errors);
}

// Goes on after a bad line, so that one load reports them all. Returns null if this call added an
// error; entries already in `errors` do not count.
std::shared_ptr<const Script> parse(const std::string& file, std::string_view text, std::vector<std::string>& errors) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    // Left in place, the mark would become part of the first line's text.
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    auto script = std::make_shared<Script>();
    script->file = file;
    const std::size_t errors_before = errors.size();
    Duration session_time{0};
    // Refused and empty lines are counted too, so the numbers match the file as an editor shows
    // it.
    for (int number = 1; !text.empty(); ++number) {
        // On a last line without a newline, find gives npos, the largest size_t, and min turns it
        // into the length of the rest.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // Skips the newline as well, if there is one: for a final "abc", end is 3 and 3 characters
        // go, not 4.
        text.remove_prefix(std::min(end + 1, text.size()));
        const auto where = [&] { return file + ":" + std::to_string(number) + ": "; };
        if (line.size() > longest_line) {
            errors.push_back(where() + "a line longer than " + std::to_string(longest_line / 1024) + " KiB");
            continue;
        }
        std::string error;
        std::vector<Word> words = split(line, error);
        if (!error.empty()) {
            errors.push_back(where() + error);
            continue;
        }
        if (words.empty()) continue;
        try {
            Command command = LineParser(std::move(words)).parse();
            const Duration taken = time_taken(command);
            // Compares with the time left instead of adding first, since a word like 2562047h is
            // close to the 64-bit limit and the sum could overflow. After 9999h of waits, "wait
            // 2h" fails because only 1h is left. A refused line adds nothing to session_time.
            if (taken > longest_session - session_time)
                fail("the script's waits would add up to more than " +
                     std::to_string(std::chrono::duration_cast<std::chrono::hours>(longest_session).count()) + "h");
            session_time += taken;
            // Lines without a command are not stored, so the number is kept for the player's
            // messages.
            script->lines.push_back({number, std::move(command)});
        } catch (const BadLine& bad) {
            errors.push_back(where() + bad.message);
        }
    }
    if (errors.size() != errors_before) return nullptr;
    return script;
}

}  // namespace script
