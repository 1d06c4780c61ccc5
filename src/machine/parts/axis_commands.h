#pragma once
// The operator and PID windows' direct axis commands: each sends one axis's own
// settings to its chip, or defines home. They need the chips and the two axis
// records, nothing else.
#include <array>

#include "controller/chips.h"
#include "machine/state/state.h"

namespace machine {

class AxisCommands {
public:
    AxisCommands(controller::Chips& chips, std::array<AxisState, 2>& axes) : chips_(chips), axes_(axes) {}

    void Update_Traj_Main_Axis_Click() { load_own_trajectory(0); }
    void Update_Traj_Polish_Axis_Click() { load_own_trajectory(1); }
    void Start_Traj_Main_Click();
    void Start_Traj_Polish_Click();
    void Main_Direction_Click() { reverse(0); }
    void Polish_Direction_Click() { reverse(1); }
    void Define_Home_Main_Click() { chips_.Define_Home(0); }
    void Define_Home_Polish_Click() { chips_.Define_Home(1); }
    void Update_PID_Filter_Main_Click() { load_own_filter(0); }
    void Update_PID_Filter_Polish_Click() { load_own_filter(1); }

    // The chip gets its axis's own trajectory or filter settings.
    void load_own_trajectory(Byte chip);
    void load_own_filter(Byte chip);

private:
    // The direction box's tick is never read: every click reverses the target.
    void reverse(Byte chip);

    controller::Chips& chips_;
    std::array<AxisState, 2>& axes_;
};

}  // namespace machine
