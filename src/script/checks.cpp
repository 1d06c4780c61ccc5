#include "script/checks.h"

#include "script/widgets.h"

namespace script {

namespace {

using machine::Window;

std::string name(Window w) { return std::string(machine::name_of(w)); }
std::string name(Window w, const std::string& part) { return name(w) + "." + part; }

// A text as a script writes it.
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string colour_word(machine::Colour c) { return c == machine::Colour::Red ? "red" : "face"; }

std::string presence_word(Presence p) {
    switch (p) {
        case Presence::Shown: return "shown";
        case Presence::Hidden: return "hidden";
        case Presence::Absent: return "absent";
    }
    return {};
}

std::string output_word(Output o, bool on) {
    if (o == Output::Valve) return on ? "open" : "closed";
    return on ? "on" : "off";
}

bool is_flag(const std::string& variable) { return variable.ends_with("_Flag"); }

std::string value_word(const std::string& variable, long long v) {
    if (is_flag(variable) && (v == -1 || v == 0)) return v ? "true" : "false";
    return std::to_string(v);
}

std::string missing(Window w) { return name(w) + " does not exist"; }

Verdict held_if(bool held, std::string got) { return {held, std::move(got)}; }

struct Checker {
    Session& s;
    machine::Screens& screens() const { return s.machine.screens(); }

    Verdict operator()(const Caption_Is& e) const {
        if (!screens().exists(e.window)) return held_if(false, missing(e.window));
        const auto text = control_text(e.window, e.control);
        if (!text) return held_if(false, "no label or button " + name(e.window, e.control) + " on the screen");
        return held_if(*text == e.text, quote(*text));
    }
    Verdict operator()(const Colour_Is& e) const {
        if (!screens().exists(e.window)) return held_if(false, missing(e.window));
        const machine::Colour c = screens().colour(e.window, e.control);
        return held_if(c == e.colour, colour_word(c));
    }
    Verdict operator()(const Variable_Is& e) const {
        const auto v = s.machine.variable(e.name);
        if (!v) return held_if(false, "no such variable");
        return held_if(*v == e.value, value_word(e.name, *v));
    }
    Verdict operator()(const Timer_Is& e) const {
        const auto on = screens().timer_enabled(e.window, e.timer);
        if (!on) return held_if(false, missing(e.window));
        return held_if(*on == e.on, *on ? "on" : "off");
    }
    Verdict operator()(const Window_Is& e) const {
        const Presence p = !screens().exists(e.window) ? Presence::Absent
                           : screens().shown(e.window) ? Presence::Shown
                                                       : Presence::Hidden;
        return held_if(p == e.presence, presence_word(p));
    }
    Verdict operator()(const Output_Is& e) const {
        const bool on = e.output == Output::Valve ? s.card.valve_open() : s.card.rotary_on();
        return held_if(on == e.on, output_word(e.output, on));
    }
    Verdict operator()(const Printed_Is& e) const {
        if (!screens().exists(e.window)) return held_if(false, missing(e.window));
        const auto line = screens().last_printed(e.window);
        if (!line) return held_if(false, "nothing printed");
        return held_if(*line == e.text, quote(*line));
    }
};

struct Describer {
    std::string operator()(const Caption_Is& e) const { return name(e.window, e.control) + " " + quote(e.text); }
    std::string operator()(const Colour_Is& e) const { return name(e.window, e.control) + " " + colour_word(e.colour); }
    std::string operator()(const Variable_Is& e) const { return e.name + " " + value_word(e.name, e.value); }
    std::string operator()(const Timer_Is& e) const { return "timer " + name(e.window, e.timer) + (e.on ? " on" : " off"); }
    std::string operator()(const Window_Is& e) const { return "window " + name(e.window) + " " + presence_word(e.presence); }
    std::string operator()(const Output_Is& e) const {
        return std::string(e.output == Output::Valve ? "valve " : "rotary ") + output_word(e.output, e.on);
    }
    std::string operator()(const Printed_Is& e) const { return "printed on " + name(e.window) + " " + quote(e.text); }
};

}  // namespace

Verdict check(const Expectation& e, Session& session) { return std::visit(Checker{session}, e); }

std::string describe(const Expectation& e) { return std::visit(Describer{}, e); }

}  // namespace script
