#pragma once
// The windows as the machine sees them: which exist and are shown, their
// captions, colours, printed lines, timers and the serial control; created on
// first touch (running the load step), destroyed by the close control.
// Query API (kept by the implementation; the script player relies on it):
//   bool exists(Window) const; bool shown(Window) const;
//   std::string caption(Window, std::string_view control) const;
//   Colour colour(Window, std::string_view control) const;
//   std::optional<bool> timer_enabled(Window, std::string_view timer) const;
//   std::optional<std::string> last_printed(Window) const;
//   std::string status_text() const;
#include "machine/window.h"
