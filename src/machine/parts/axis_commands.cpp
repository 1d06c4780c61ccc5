#include "machine/parts/axis_commands.h"

namespace machine {

void AxisCommands::load_own_trajectory(Byte chip) {
    const AxisState& s = axes_[chip];
    chips_.Load_Trajectory(chip, s.Acceleration, s.Velocity, s.Position);
}

void AxisCommands::load_own_filter(Byte chip) {
    const AxisState& s = axes_[chip];
    chips_.Load_Filter(chip, s.DClock, s.Proportional, s.Integral, s.Derivative, s.ILimit);
}

// The two start buttons reset the interrupts at different points of the sequence.
void AxisCommands::Start_Traj_Main_Click() {
    chips_.Reset_Interrupts(0, 0);
    load_own_trajectory(0);
    chips_.Start_Trajectory(0);
}

void AxisCommands::Start_Traj_Polish_Click() {
    load_own_trajectory(1);
    chips_.Reset_Interrupts(1, 0);
    chips_.Start_Trajectory(1);
}

void AxisCommands::reverse(Byte chip) {
    axes_[chip].Position = -axes_[chip].Position;
    load_own_trajectory(chip);
}

}  // namespace machine
