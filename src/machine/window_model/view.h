#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "machine/window_model/alarm_line.h"
#include "machine/window_model/window.h"

namespace machine {

// What the windows must show. Screens keeps the model (which windows exist,
// captions, colours, the newest printed lines, timers) and tells the view each
// change; the Qt windows implement it, tests may ignore it.
class View {
public:
    virtual ~View() = default;
    // The window was created: build it from its layout with the design captions, maximised, hidden.
    virtual void created(Window w) = 0;
    // Destroyed by its close control (or with the program).
    virtual void destroyed(Window w) = 0;
    // Show modeless and bring to the front.
    virtual void shown(Window w) = 0;
    virtual void caption(Window w, std::string_view control, const std::string& text) = 0;
    virtual void colour(Window w, std::string_view control, Colour c) = 0;
    // Repaint one control at once (the reset check shows each status as it is read).
    virtual void repaint(Window w, std::string_view control) = 0;
    // A printed item on the window's surface, to append to its current line (an
    // item that is not the first on its line comes with one separating space
    // already); `end_line` starts a new line after it. Screens keeps the newest
    // Screens::kept_lines lines; a view may keep as many.
    virtual void print(Window w, const std::string& text, bool end_line) = 0;
    // The status line at the bottom of the window: card in use and faults.
    virtual void status(Window w, const std::string& text) = 0;
    // The alarm line above it: what it shows (nothing: hidden) and how many alarms and
    // warnings await acknowledgement in all.
    virtual void alarm(Window w, const std::optional<Message>& shown, std::size_t waiting) {
        (void)w, (void)shown, (void)waiting;
    }
    // The program is inside a long wait: paint every change made so far, now,
    // without serving any event (no handler may run meanwhile).
    virtual void paint_now() {}
    // End the program at once: no unload step, no further event.
    virtual void quit() = 0;
    // Open the machine monitor (View > Monitor); a view without one ignores it.
    virtual void open_monitor() {}
    // Open the tuning bench (View > Tuning bench, Ctrl+T); a view without one ignores it.
    virtual void open_tuning() {}
    // Open the History window (View > History); a view without one ignores it.
    virtual void open_history() {}
};

}  // namespace machine
