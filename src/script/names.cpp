#include "script/names.h"

#include <algorithm>
#include <array>

#include "machine/window_model/layout.h"
#include "machine/machine.h"
#include "machine/window_model/timers.h"
#include "monitor/monitor.h"
#include "tuning/bench.h"
#include "simulator/card.h"

namespace script {

namespace {

using machine::layout::Kind;

using namespace std::string_view_literals;

constexpr std::array command_words{
    "click"sv, "key"sv, "close"sv, "wait"sv, "repeat"sv, "screenshot"sv, "sim"sv, "expect"sv, "expect-colour"sv,
    "expect-var"sv, "expect-timer"sv, "expect-window"sv, "expect-output"sv, "expect-printed"sv, "expect-printed-lines"sv,
    "expect-title"sv, "expect-place"sv, "expect-font"sv, "expect-back"sv, "expect-checked"sv, "expect-menu"sv, "expect-status"sv,
    "expect-status-has"sv, "expect-interval"sv, "expect-port"sv, "expect-alarm"sv, "acknowledge"sv, "tuning"sv,
    "expect-tuning"sv,
};

std::string_view kind_word(Kind k) {
    switch (k) {
    case Kind::Button: return "button";
    case Kind::GraphicalButton: return "state button";
    case Kind::Label: return "label";
    case Kind::CheckBox: return "check box";
    case Kind::TextBox: return "text box";
    case Kind::Shape: return "shape";
    case Kind::DirList: return "folder list";
    case Kind::DriveList: return "drive list";
    case Kind::FileList: return "file list";
    case Kind::Menu: return "menu";
    case Kind::MenuItem: return "menu item";
    case Kind::Separator: return "menu separator";
    }
    return "control";
}

// Rows of columns, each column padded to its widest entry but the last.
class Table {
public:
    void row(std::vector<std::string> columns) { rows_.push_back(std::move(columns)); }
    void write(std::string& out, std::string_view heading) {
        std::vector<std::size_t> width;
        for (const auto& r : rows_)
            for (std::size_t i = 0; i < r.size(); ++i) {
                if (width.size() <= i) width.push_back(0);
                width[i] = std::max(width[i], r[i].size());
            }
        out += heading;
        out += '\n';
        for (const auto& r : rows_) {
            std::string line = " ";
            for (std::size_t i = 0; i < r.size(); ++i) {
                line += ' ';
                line += r[i];
                if (i + 1 < r.size()) line.append(width[i] - r[i].size() + 1, ' ');
            }
            while (line.ends_with(' ')) line.pop_back();
            out += line + '\n';
        }
        rows_.clear();
    }

private:
    std::vector<std::vector<std::string>> rows_;
};

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

std::span<const std::string_view> commands() { return command_words; }

std::vector<std::string_view> window_names(bool with_monitor) {
    std::vector<std::string_view> names;
    for (const machine::Window w : machine::all_windows()) names.push_back(machine::name_of(w));
    if (with_monitor) {
        names.push_back(monitor::window_name);
        names.push_back(tuning::window_name);
    }
    return names;
}

std::vector<std::string_view> control_names(machine::Window w) {
    std::vector<std::string_view> names;
    for (const auto& c : machine::layout::design(w).controls) names.push_back(c.name);
    return names;
}

std::vector<std::string_view> timer_names(machine::Window w) {
    std::vector<std::string_view> names;
    for (const machine::TimerDesign& t : machine::timer_designs())
        if (t.window == w) names.push_back(t.name);
    return names;
}

std::vector<std::string_view> fault_names() {
    std::vector<std::string_view> names;
    for (const simulator::FaultName& f : simulator::fault_names()) names.push_back(f.name);
    return names;
}

std::string name_list() {
    std::string out;
    Table t;
    for (const machine::Window w : machine::all_windows())
        t.row({std::string(machine::name_of(w)), quoted(machine::layout::design(w).caption)});
    t.row({std::string(monitor::window_name), "the machine monitor, for screenshot only"});
    t.row({std::string(tuning::window_name), "the tuning bench, for screenshot (its own lines: tuning, expect-tuning)"});
    t.write(out, "Windows (WINDOW), with their titles:");

    for (const machine::Window w : machine::all_windows())
        for (const auto& c : machine::layout::design(w).controls)
            t.row({std::string(machine::name_of(w)) + "." + std::string(c.name), std::string(kind_word(c.kind)),
                   quoted(c.caption)});
    t.write(out, "\nControls (WINDOW.CONTROL), with their kinds and captions:");

    for (const machine::TimerDesign& d : machine::timer_designs())
        t.row({std::string(machine::name_of(d.window)) + "." + std::string(d.name), std::to_string(d.interval_ms) + " ms",
               d.enabled_at_load ? "on at creation" : "off at creation"});
    t.write(out, "\nTimers (WINDOW.TIMER), with their intervals:");

    for (const std::string_view v : machine::variable_names())
        t.row({std::string(v), v.ends_with("_Flag") ? "flag: true or false" : "integer"});
    t.write(out, "\nVariables (expect-var NAME VALUE):");

    for (const std::string_view f : fault_names()) t.row({std::string(f)});
    t.write(out, "\nFaults of the simulated card (sim fault NAME on|off, --fault NAME):");
    return out;
}

}  // namespace script
