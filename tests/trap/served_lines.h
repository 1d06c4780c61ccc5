#pragma once
// Between the two traps: a port access may move the machine, and with it the lines.

namespace trap {

// Reads the line source again when called on the serving thread and wakes TIOCMIWAIT on a change.
void lines_touched();

}  // namespace trap
