#pragma once
// The operator window's chip-wide commands (interrupts, reset, status) and the
// rotary drive. They need the bus (status reads, the delay, the drive output),
// the chips, the drive's button, the status readouts and a way to paint a
// readout at once.
#include <functional>
#include <string>
#include <string_view>

#include "controller/chips.h"
#include "hardware/bus.h"
#include "machine/window_model/window_controls.h"

namespace machine {

class ManualCommands {
public:
    struct Context {
        hardware::Bus& bus;
        controller::Chips& chips;
        WindowControls& window;
        Readouts& readouts;
        std::function<void(std::string_view)> repaint;  // an operator-window readout, painted now
    };
    explicit ManualCommands(Context c) : c_(std::move(c)) {}

    void RST_INT_Click();
    void ResetButton_Click();
    void Status_Click();
    void Run_Rotary_Drive_Click();
    // The drive off by its own button, if it is on.
    void rotary_drive_off() {
        if (c_.bus.Rotary_Drive_Flag() == hardware::True) Run_Rotary_Drive_Click();
    }
    // The reset check shows each chip's status in its readout at once.
    void show_reset_status(hardware::Byte chip, const std::string& text);

private:
    void caption(std::string_view control, const std::string& text) { c_.readouts.show(Window::Traj_form, control, text); }

    Context c_;
};

}  // namespace machine
