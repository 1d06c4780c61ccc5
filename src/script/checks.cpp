#include "script/checks.h"

#include <cmath>
#include <cstdio>

#include "history/reader.h"
#include "history/table.h"
#include "machine/events/describe.h"
#include "script/looks.h"
#include "script/widgets.h"
#include "tuning/bench.h"
#include "windows/units.h"

namespace script {

namespace {

using machine::Window;

std::string name(Window w) { return std::string(machine::name_of(w)); }
std::string name(Window w, const std::string& part) { return name(w) + "." + part; }

// A text as a script writes it.
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Quotes and backslashes get a backslash in front, so a\b comes out as "a\\b"; other
        // characters, line breaks included, pass unchanged.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Any colour other than Red reads as "face".
std::string colour_word(machine::Colour c) { return c == machine::Colour::Red ? "red" : "face"; }

std::string presence_word(Presence p) {
    switch (p) {
        case Presence::Shown: return "shown";
        case Presence::Hidden: return "hidden";
        case Presence::Absent: return "absent";
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

std::string output_word(Output o, bool on) {
    if (o == Output::Valve) return on ? "open" : "closed";
    return on ? "on" : "off";
}

bool is_flag(const std::string& variable) { return variable.ends_with("_Flag"); }

std::string value_word(const std::string& variable, long long v) {
    // Truth is -1 here, not 1. A flag holding any other number is shown as that number, so an
    // unexpected 1 reads "1" and is not mistaken for true.
    if (is_flag(variable) && (v == -1 || v == 0)) return v ? "true" : "false";
    return std::to_string(v);
}

std::string missing(Window w) { return name(w) + " does not exist"; }
std::string not_on_screen(Window w, const std::string& control) { return "no " + name(w, control) + " on the screen"; }

std::string quote_all(const std::vector<std::string>& texts) {
    std::string out;
    // The separator test works even when the first text is empty, because quote() always adds two
    // quote marks. An empty list gives an empty string.
    for (const std::string& t : texts) out += (out.empty() ? "" : " ") + quote(t);
    return out;
}

std::string points_word(double points) {
    char text[32];
    // %g drops trailing zeros, so 10.0 reads "10" and 8.25 stays "8.25"; its six significant
    // digits fit easily in the buffer.
    std::snprintf(text, sizeof text, "%g", points);
    return text;
}

std::string font_words(const std::string& family, double points, bool bold) {
    return quote(family) + " " + points_word(points) + (bold ? " bold" : " regular");
}

// A twip is 1/1440 inch: at 96 dpi a pixel is 15 twips, so 100 pixels give 1500. The dpi must not
// be zero.
int to_twips(int pixels, double dpi) { return static_cast<int>(std::lround(pixels * 1440.0 / dpi)); }

std::string place_words(int left, int top, int width, int height) {
    return std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) + " " + std::to_string(height);
}

std::string alarm_words(machine::Severity s, const std::string& text, bool acknowledged) {
    return std::string(machine::severity_word(s)) + " " + quote(text) + (acknowledged ? " acknowledged" : " unacknowledged");
}

Verdict held_if(bool held, std::string got) { return {held, std::move(got)}; }

// A capture's figure as a number (seconds for times), or what stands for it.
struct Figure {
    std::optional<double> value;
    std::string words;
};

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

Verdict compared(const TuningIs& e, double value, std::string words) {
    const bool held = e.compare == TuningIs::Compare::Below   ? value < e.value
                      : e.compare == TuningIs::Compare::Above ? value > e.value
                                                              : std::abs(value - e.value) < 1e-9;
    return held_if(held, std::move(words));
}

Figure figure_of(const tuning::Figures& f, const std::string& name) {
    const auto figure = [](double v) { return Figure{v, number(v)}; };
    const auto time = [](const std::optional<platform::Duration>& d, const char* none) {
        if (!d) return Figure{std::nullopt, none};
        const double v = std::chrono::duration<double>(*d).count();
        char text[32];
        std::snprintf(text, sizeof text, "%gs", v);
        return Figure{v, text};
    };
    if (name == "peak") return figure(static_cast<double>(f.peak_error));
    if (name == "rms") return figure(f.rms_error);
    if (name == "overshoot") return figure(static_cast<double>(f.overshoot));
    if (name == "overshoot-percent") return figure(f.overshoot_percent);
    if (name == "rise") return time(f.rise_time, "not reached");
    if (name == "settling") return time(f.settling_time, "not settled");
    if (name == "steady-state") return figure(f.steady_state_error);
    return figure(static_cast<double>(f.trip_margin));
}

std::string ended_word(machine::TestEnd how) {
    switch (how) {
    case machine::TestEnd::Finished: return "finished";
    case machine::TestEnd::Stopped: return "stopped";
    case machine::TestEnd::Following_Error: return "tripped";
    case machine::TestEnd::Chip_Not_Responding: return "not-responding";
    case machine::TestEnd::Taken_Over: return "taken-over";
    }
    return {};
}

struct Checker {
    Session& s;
    machine::Screens& screens() const { return s.machine.screens(); }

    Verdict operator()(const CaptionIs& e) const {
        if (!screens().exists(e.window)) return held_if(false, missing(e.window));
        const auto text = control_text(e.window, e.control);
        if (!text) return held_if(false, "no label or button " + name(e.window, e.control) + " on the screen");
        return held_if(*text == e.text, quote(*text));
    }
    Verdict operator()(const ColourIs& e) const {
        if (!screens().exists(e.window)) return held_if(false, missing(e.window));
        const machine::Colour c = screens().colour(e.window, e.control);
        return held_if(c == e.colour, colour_word(c));
    }
    Verdict operator()(const VariableIs& e) const {
        const auto v = s.machine.variable(e.name);
        if (!v) return held_if(false, "no such variable");
        return held_if(*v == e.value, value_word(e.name, *v));
    }
    Verdict operator()(const TimerIs& e) const {
        const auto on = screens().timer_enabled(e.window, e.timer);
        if (!on) return held_if(false, missing(e.window));
        return held_if(*on == e.on, *on ? "on" : "off");
    }
    Verdict operator()(const WindowIs& e) const {
        const Presence p = !screens().exists(e.window) ? Presence::Absent
                           : screens().shown(e.window) ? Presence::Shown
                                                       : Presence::Hidden;
        return held_if(p == e.presence, presence_word(p));
    }
    Verdict operator()(const OutputIs& e) const {
        const bool on = e.output == Output::Valve ? s.card.valve_open() : s.card.rotary_on();
        return held_if(on == e.on, output_word(e.output, on));
    }
    Verdict operator()(const PrintedIs& e) const {
        if (!screens().exists(e.window)) return held_if(false, missing(e.window));
        const auto line = screens().last_printed(e.window);
        if (!line) return held_if(false, "nothing printed");
        return held_if(*line == e.text, quote(*line));
    }
    Verdict operator()(const TitleIs& e) const {
        const auto title = window_title(e.window);
        if (!title) return held_if(false, missing(e.window));
        return held_if(*title == e.text, quote(*title));
    }
    Verdict operator()(const PlaceIs& e) const {
        const auto p = control_place(e.window, e.control);
        if (!p) return held_if(false, not_on_screen(e.window, e.control));
        const double x = dpi_x(), y = dpi_y();
        const Place wanted{windows::to_pixels(e.left, x), windows::to_pixels(e.top, y), windows::to_pixels(e.width, x),
                           windows::to_pixels(e.height, y)};
        return held_if(*p == wanted, place_words(to_twips(p->left, x), to_twips(p->top, y), to_twips(p->width, x),
                                                 to_twips(p->height, y)));
    }
    Verdict operator()(const FontIs& e) const {
        const auto f = control_font(e.window, e.control);
        if (!f) return held_if(false, not_on_screen(e.window, e.control));
        const bool held = f->family == e.family && std::abs(f->points - e.points) < 0.005 && f->bold == e.bold;
        return held_if(held, font_words(f->family, f->points, f->bold));
    }
    Verdict operator()(const BackIs& e) const {
        const auto back = label_back(e.window, e.control);
        if (!back) return held_if(false, not_on_screen(e.window, e.control));
        return held_if(*back == e.colour, *back);
    }
    Verdict operator()(const CheckedIs& e) const {
        const auto checked = control_checked(e.window, e.control);
        if (!checked) return held_if(false, not_on_screen(e.window, e.control));
        return held_if(*checked == e.checked, *checked ? "yes" : "no");
    }
    Verdict operator()(const MenuIs& e) const {
        const auto items = menu_items(e.window, e.captions.front());
        if (!items) return held_if(false, "no menu " + quote(e.captions.front()) + " on " + name(e.window));
        const std::vector<std::string> wanted(e.captions.begin() + 1, e.captions.end());
        return held_if(*items == wanted, quote_all(*items));
    }
    Verdict operator()(const TuningIs& e) const {
        const tuning::Bench* bench = s.tuning ? s.tuning->bench() : nullptr;
        if (!bench) return held_if(false, "the tuning bench was never opened");
        const auto& captures = bench->captures();
        if (e.of_model) {
            const tuning::Fit* fit = bench->fitted();
            if (!fit) return held_if(false, "no fitted model of the chosen axis");
            return compared(e, tuning::fitted_figure(*fit, e.figure), number(tuning::fitted_figure(*fit, e.figure)));
        }
        if (e.suggestion) {
            const auto& best = bench->suggestions().best;
            if (*e.suggestion < 1 || *e.suggestion > best.size()) return held_if(false, "no such suggestion");
            const Figure f = figure_of(best[*e.suggestion - 1].figures, e.figure);
            if (!f.value) return held_if(false, f.words);
            return compared(e, *f.value, f.words);
        }
        if (e.figure == "captures") {
            const auto n = static_cast<double>(captures.size());
            return held_if(n == e.value, std::to_string(captures.size()));
        }
        const std::size_t i = e.capture ? *e.capture - 1 : captures.size() - 1;
        if (captures.empty() || i >= captures.size()) return held_if(false, "no such capture");
        if (e.figure == "ended") {
            const std::string how = ended_word(captures[i].how);
            return held_if(how == e.written, how);
        }
        const Figure f = figure_of(captures[i].figures, e.figure);
        if (!f.value) return held_if(false, f.words);
        return compared(e, *f.value, f.words);
    }
    Verdict operator()(const StatusIs& e) const {
        const auto line = status_line(e.window);
        if (!line) return held_if(false, missing(e.window));
        return held_if(e.exact ? *line == e.text : line->find(e.text) != std::string::npos, quote(*line));
    }
    Verdict operator()(const IntervalIs& e) const {
        const auto ms = screens().timer_interval(e.window, e.timer);
        if (!ms) return held_if(false, missing(e.window));
        return held_if(*ms == e.ms, std::to_string(*ms));
    }
    Verdict operator()(const PortIs& e) const {
        const platform::MSComm* comm = screens().serial_control();
        const bool open = comm && comm->PortOpen();
        return held_if(open == e.open, open ? "open" : "closed");
    }
    Verdict operator()(const HistoryIs& e) const {
        if (!s.history) return held_if(false, "no history kept");
        s.history->flush();
        if (s.history->off()) return held_if(false, "the history is off");
        try {
            history::Reader reader(s.history->path());
            if (e.counter) {
                for (const history::CounterRow& c : reader.counters())
                    if (c.code == e.name) {
                        const std::string text = history::counter_text(c.code, c.total);
                        return held_if(text == e.text, quote(text));
                    }
                return held_if(false, "no such counter");
            }
            const auto run = reader.last_run();
            if (!run) return held_if(false, "no run");
            const std::string text = *history::run_field(*run, e.name, history::utc_time);
            return held_if(text == e.text, quote(text));
        } catch (const std::exception& x) {
            return held_if(false, x.what());
        }
    }
    Verdict operator()(const RecipeIs& e) const {
        if (!s.recipes) return held_if(false, "no recipes in this session");
        const machine::SettingsInForce& f = s.recipes->in_force();
        const std::string got = machine::in_force_words(f);
        switch (e.what) {
            case RecipeIs::What::Name: return held_if(!f.recipe.empty() && f.recipe == e.name, got);
            case RecipeIs::What::Defaults: return held_if(f.recipe.empty(), got);
            case RecipeIs::What::Changed: return held_if(f.changed, got);
            case RecipeIs::What::Saved: return held_if(!f.changed, got);
        }
        return held_if(false, got);
    }
    Verdict operator()(const AlarmIs& e) const {
        const machine::AlarmLine& line = s.machine.alarm_line();
        if (e.severity == machine::Severity::Information) {
            const auto& info = line.information();
            if (!info) return held_if(false, "no information");
            return held_if(info->text.find(e.text) != std::string::npos, "information " + quote(info->text));
        }
        bool held = !e.severity && line.alarms().empty();
        std::string got;
        for (const machine::Alarm& a : line.alarms()) {
            held = held || (a.message.severity == e.severity && a.message.text.find(e.text) != std::string::npos &&
                            (!e.acknowledged || *e.acknowledged == a.acknowledged));
            got += (got.empty() ? "" : ", ") + alarm_words(a.message.severity, a.message.text, a.acknowledged);
        }
        return held_if(held, got.empty() ? "none" : got);
    }
    Verdict operator()(const PrintedLinesAre& e) const {
        if (!screens().exists(e.window)) return held_if(false, missing(e.window));
        const std::vector<std::string>& all = screens().printed(e.window);
        const std::size_t n = std::min(all.size(), e.lines.size());
        const std::vector<std::string> last(all.end() - static_cast<std::ptrdiff_t>(n), all.end());
        if (last.empty()) return held_if(false, "nothing printed");
        return held_if(last == e.lines, quote_all(last));
    }
};

struct Describer {
    std::string operator()(const CaptionIs& e) const { return name(e.window, e.control) + " " + quote(e.text); }
    std::string operator()(const ColourIs& e) const { return name(e.window, e.control) + " " + colour_word(e.colour); }
    std::string operator()(const VariableIs& e) const { return e.name + " " + value_word(e.name, e.value); }
    std::string operator()(const TimerIs& e) const { return "timer " + name(e.window, e.timer) + (e.on ? " on" : " off"); }
    std::string operator()(const WindowIs& e) const { return "window " + name(e.window) + " " + presence_word(e.presence); }
    std::string operator()(const OutputIs& e) const {
        return std::string(e.output == Output::Valve ? "valve " : "rotary ") + output_word(e.output, e.on);
    }
    std::string operator()(const PrintedIs& e) const { return "printed on " + name(e.window) + " " + quote(e.text); }
    std::string operator()(const TitleIs& e) const { return "title of " + name(e.window) + " " + quote(e.text); }
    std::string operator()(const PlaceIs& e) const {
        return "place of " + name(e.window, e.control) + " " + place_words(e.left, e.top, e.width, e.height);
    }
    std::string operator()(const FontIs& e) const {
        return "font of " + name(e.window, e.control) + " " + font_words(e.family, e.points, e.bold);
    }
    std::string operator()(const BackIs& e) const { return "back of " + name(e.window, e.control) + " " + e.colour; }
    std::string operator()(const CheckedIs& e) const {
        return name(e.window, e.control) + (e.checked ? " checked" : " not checked");
    }
    std::string operator()(const MenuIs& e) const { return "menu of " + name(e.window) + " " + quote_all(e.captions); }
    std::string operator()(const TuningIs& e) const {
        const std::string which = e.suggestion ? "suggestion " + std::to_string(*e.suggestion)
                                  : e.of_model ? std::string("the fitted model")
                                  : e.capture ? "capture " + std::to_string(*e.capture)
                                              : std::string("the last capture");
        if (e.figure == "captures") return e.written + " tuning captures";
        if (e.figure == "ended") return which + " ended " + e.written;
        const char* compare = e.compare == TuningIs::Compare::Below   ? " below "
                              : e.compare == TuningIs::Compare::Above ? " above "
                                                                      : " ";
        return e.figure + " of " + which + compare + e.written;
    }
    std::string operator()(const StatusIs& e) const {
        return "status line of " + name(e.window) + (e.exact ? " " : " containing ") + quote(e.text);
    }
    std::string operator()(const IntervalIs& e) const {
        return "interval of " + name(e.window, e.timer) + " " + std::to_string(e.ms);
    }
    std::string operator()(const PortIs& e) const { return std::string("serial port ") + (e.open ? "open" : "closed"); }
    std::string operator()(const HistoryIs& e) const {
        return (e.counter ? "counter " : "last run's ") + e.name + " " + quote(e.text);
    }
    std::string operator()(const RecipeIs& e) const {
        switch (e.what) {
            case RecipeIs::What::Name: return "recipe " + quote(e.name);
            case RecipeIs::What::Defaults: return "built-in defaults";
            case RecipeIs::What::Changed: return "settings changed since opened or saved";
            case RecipeIs::What::Saved: return "settings as opened or saved";
        }
        return {};
    }
    std::string operator()(const AlarmIs& e) const {
        if (!e.severity) return "no alarm";
        if (*e.severity == machine::Severity::Information) return "information " + quote(e.text);
        return "alarm line holding " + std::string(machine::severity_word(*e.severity)) + " " + quote(e.text) +
               (e.acknowledged ? (*e.acknowledged ? " acknowledged" : " unacknowledged") : "");
    }
    std::string operator()(const PrintedLinesAre& e) const {
        return "last printed on " + name(e.window) + " " + quote_all(e.lines);
    }
};

}  // namespace

// std::visit compiles only if the visitor accepts every alternative, so a new kind of expectation
// needs an overload in both Checker and Describer.
Verdict check(const Expectation& e, Session& session) { return std::visit(Checker{session}, e); }

std::string describe(const Expectation& e) { return std::visit(Describer{}, e); }

}  // namespace script
