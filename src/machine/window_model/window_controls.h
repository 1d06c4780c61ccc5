#pragma once
// What a part of the machine may do to the windows: colour a button of its
// window, use one of its timers or ask whether one is on, print on it; write a
// readout of any window. Parts get these instead of the whole window model.
#include <string>
#include <string_view>

#include "machine/window_model/window.h"
#include "platform/timer.h"

namespace machine {

class WindowControls {
public:
    virtual ~WindowControls() = default;
    virtual void colour(std::string_view control, Colour c) = 0;
    virtual platform::Timer& timer(std::string_view name) = 0;
    // Whether the timer is on; a window that does not exist has none on (and is not made).
    virtual bool timer_on(std::string_view name) const = 0;
    virtual void print(const std::string& text, bool end_line) = 0;
};

class Readouts {
public:
    virtual ~Readouts() = default;
    virtual void show(Window w, std::string_view control, const std::string& text) = 0;
};

}  // namespace machine
