#pragma once
// The windows as the machine sees them: which exist and are shown, their
// captions, colours, printed lines, timers and the serial control; created on
// first touch (running the load step), destroyed by the close control.
// Every change is told to the View; the queries below answer from the model.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/window_model/timers.h"
#include "machine/window_model/view.h"
#include "machine/window_model/window.h"
#include "platform/modem_lines.h"
#include "platform/mscomm.h"
#include "platform/timer.h"

namespace machine {

class Screens {
public:
    // What the machine does when a window comes to life or one of its parts fires.
    struct Hooks {
        std::function<void(Window)> load;                         // the window's load step, right after creation
        std::function<void(const TimerDesign&)> tick;             // a window timer ticked
        std::function<void()> comm;                               // MSComm1 raised OnComm
    };

    Screens(View& view, platform::Timers& timers, platform::ModemLinesFactory& serial);
    ~Screens();
    void set_hooks(Hooks hooks);

    // Queries (the windows, the script player and tests rely on them).
    bool exists(Window w) const;
    bool shown(Window w) const;
    // The caption written last, or the design caption; empty for a window that does not exist.
    std::string caption(Window w, std::string_view control) const;
    Colour colour(Window w, std::string_view control) const;
    std::optional<bool> timer_enabled(Window w, std::string_view timer) const;
    std::optional<int> timer_interval(Window w, std::string_view timer) const;
    // The line printed last (the open one, if an item is waiting on it).
    std::optional<std::string> last_printed(Window w) const;
    // The lines kept, oldest first.
    const std::vector<std::string>& printed(Window w) const;
    std::string status_text() const { return status_; }
    // The operator window's serial control, if that window exists.
    const platform::MSComm* serial_control() const;

    // Creates the window (running its load step) if it does not exist yet.
    void create(Window w);

    // Changes. Each creates the window first if it does not exist.
    void set_caption(Window w, std::string_view control, const std::string& text);
    void set_colour(Window w, std::string_view control, Colour c);
    void repaint(Window w, std::string_view control);
    // Items printed on one line are separated by one space. Only the newest
    // kept_lines lines are kept: as many as the tallest window can show.
    void print(Window w, const std::string& text, bool end_line);
    // The windows' 8.25-point text takes 13 pixels a line at 96 dpi, so a window as
    // tall as a 4K screen on its side (3840 pixels) shows 295 lines; the rest is margin.
    static constexpr std::size_t kept_lines = 320;
    platform::Timer& timer(Window w, std::string_view name);
    platform::MSComm& MSComm1();
    void show(Window w);
    // Destroys the window with its timers and serial control (the caller ran its unload step).
    void destroy(Window w);
    // The program ends: every timer stops and the serial control goes; the model stays readable.
    void halt();
    // The status line of every window.
    void set_status(const std::string& text);
    // The alarm line of every window.
    void set_alarm(const std::optional<Message>& shown, std::size_t waiting);

private:
    struct Screen;
    Screen& touch(Window w);
    const Screen* find(Window w) const;

    View& view_;
    platform::Timers& timers_;
    platform::ModemLinesFactory& serial_;
    Hooks hooks_;
    std::array<std::unique_ptr<Screen>, 6> screens_;
    std::string status_;
    std::optional<Message> alarm_;
    std::size_t waiting_ = 0;
    bool halted_ = false;
};

}  // namespace machine
