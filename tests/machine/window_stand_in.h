#pragma once
// The one stand-in for a part's window in the tests of a part alone: what the part
// does to its window is noted, and anything the part should not do fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "machine/window_model/window_controls.h"
#include "platform/virtual_timers.h"

namespace machine_test {

class WindowStandIn final : public machine::WindowControls, public machine::Readouts {
public:
    // The part's window, whose readouts it writes; the timers it may use (made on first
    // use, ticking nothing); whether it prints; other windows whose readouts it writes.
    WindowStandIn(platform::VirtualClock& clock, machine::Window window, std::initializer_list<std::string_view> timers,
                  bool prints, std::initializer_list<machine::Window> others = {})
        : timers_(clock), window_(window), allowed_(timers), prints_(prints), others_(others) {}

    std::map<std::string, machine::Colour, std::less<>> colours;
    // Readout -> text; another window's readouts as "PID_form.Prop_Main".
    std::map<std::string, std::string, std::less<>> shown;
    std::vector<std::string> printed;

    // Whether the part has used the timer.
    bool used(std::string_view name) const { return made_.contains(name); }
    // Whether the timer was made and is on.
    bool on(std::string_view name) const {
        const auto t = made_.find(name);
        return t != made_.end() && t->second->enabled();
    }
    // The timer, made if the part has not used it yet.
    platform::Timer& timer(std::string_view name) override {
        if (std::find(allowed_.begin(), allowed_.end(), name) == allowed_.end()) {
            ADD_FAILURE() << "a timer the part has no business with: " << name;
            throw std::logic_error("no timer " + std::string(name));
        }
        auto& t = made_[std::string(name)];
        if (!t) t = timers_.make([] {});
        return *t;
    }
    bool timer_on(std::string_view name) const override { return on(name); }
    void colour(std::string_view control, machine::Colour c) override { colours[std::string(control)] = c; }
    void print(const std::string& text, bool) override {
        if (!prints_) ADD_FAILURE() << "the part prints nothing, yet printed " << text;
        printed.push_back(text);
    }
    void show(machine::Window w, std::string_view control, const std::string& text) override {
        if (w == window_) {
            shown[std::string(control)] = text;
            return;
        }
        if (std::find(others_.begin(), others_.end(), w) == others_.end())
            ADD_FAILURE() << "a readout of another window: " << machine::name_of(w) << "." << control;
        shown[std::string(machine::name_of(w)) + "." + std::string(control)] = text;
    }

private:
    platform::VirtualTimers timers_;
    machine::Window window_;
    std::vector<std::string_view> allowed_;
    bool prints_;
    std::vector<machine::Window> others_;
    std::map<std::string, std::unique_ptr<platform::Timer>, std::less<>> made_;
};

}  // namespace machine_test
