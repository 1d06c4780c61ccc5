// A 14-hour session on the simulated card and the virtual clock: one main run
// with dither, long enough for it (as the operator would set the run's length
// with the arrow buttons); each hour, what the operator window keeps of its
// printed lines. Prints a table; not a benchmark.
#include <cstdio>

#include "quiet_program.h"

int main() {
    using machine::Window;
    using namespace std::chrono_literals;
    bench::Program p;
    machine::Machine& m = p.machine;
    m.show(Window::Traj_form);
    m.click(Window::Traj_form, "Set_Dither_Main_Flag");
    m.state().Run_Duration = 20000;
    m.click(Window::Traj_form, "Run_Main");
    std::printf("hour  strokes  kept lines  kept bytes\n");
    for (int hour = 1; hour <= 14; ++hour) {
        p.timers.run_until(p.clock.now() + 1h);
        std::size_t bytes = 0;
        const auto& lines = m.screens().printed(Window::Traj_form);
        for (const std::string& l : lines) bytes += l.size();
        std::printf("%4d  %7lld  %10zu  %10zu\n", hour, *m.variable("Stroke_Counter"), lines.size(), bytes);
    }
}
