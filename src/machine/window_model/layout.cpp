#include "machine/window_model/layout.h"

#include <array>

namespace machine::layout {

namespace {

constexpr int nav_width = 1335;
constexpr int nav_height = 735;
constexpr int arrow_width = 375;
constexpr int arrow_height = 255;

constexpr Font B = Font::Bold;
constexpr Font D = Font::Default;
constexpr Align L = Align::Left;
constexpr Align R = Align::Right;

// The switchboard: three navigation buttons and EXIT.
constexpr std::array xMain_controls{
    Control{"Command2", Kind::Button, "TRAJECT", 10320, 5160, nav_width, nav_height},
    Control{"Command1", Kind::Button, "PID TUNER", 10320, 5880, nav_width, nav_height},
    Control{"TestForm", Kind::Button, "TestForm", 10320, 6600, nav_width, nav_height},
    Control{"Command3", Kind::Button, "EXIT", 10320, 7320, nav_width, nav_height, B, L, Back::Window, true},
};

// The operator window. Each ">" arrow sits 240 twips above its "<" arrow.
constexpr std::array Traj_form_controls{
    // Main axis.
    Control{"RDRP_Main", Kind::Label, "REAL POSITION_MAIN", 360, 120, 2295, 255},
    Control{"RP_Main", Kind::Label, "RP_Main", 360, 480, 1095, 255},
    Control{"Main_Error", Kind::Label, "main_error", 360, 840, 975, 255},
    Control{"Update_Traj_Main_Axis", Kind::Button, "CHANNEL 1 UPDATE TRAJECTORY", 240, 1320, 1455, 735, B, L,
            Back::Window, true},
    Control{"Main_Direction", Kind::CheckBox, "MAIN AXIS DIRECTION", 1920, 1440, 1455, 615},
    Control{"Acceleration_Main_Readout", Kind::Label, "Acceleration_Main", 240, 2400, 1095, 255, D, R, Back::White},
    Control{"Label4", Kind::Label, "Acceleration", 1920, 2400, 1095, 255},
    Control{"Increment_Acceleration_Main", Kind::Button, ">", 1440, 2280, arrow_width, arrow_height},
    Control{"Decrement_Acceleration_Main", Kind::Button, "<", 1440, 2520, arrow_width, arrow_height},
    Control{"Velocity_Main_Readout", Kind::Label, "Velocity_Main", 240, 3000, 1095, 255, D, R, Back::White},
    Control{"Label6", Kind::Label, "Velocity", 1920, 3000, 735, 255},
    Control{"Increment_Velocity_Main", Kind::Button, ">", 1440, 2880, arrow_width, arrow_height},
    Control{"Decrement_Velocity_Main", Kind::Button, "<", 1440, 3120, arrow_width, arrow_height},
    Control{"Position_Main_Readout", Kind::Label, "Position_Main", 240, 3600, 1095, 255, D, R, Back::White},
    Control{"Label8", Kind::Label, "Position", 1920, 3600, 735, 255},
    Control{"Position_Increment_Main", Kind::Button, ">", 1440, 3480, arrow_width, arrow_height},
    Control{"Position_Decrement_Main", Kind::Button, "<", 1440, 3720, arrow_width, arrow_height},

    // Polish axis.
    Control{"RP_P0LISHING", Kind::Label, "REAL_POSITION_POLISHING", 240, 4320, 2655, 255},
    Control{"RP_Polish", Kind::Label, "RP_Polish", 240, 4680, 1335, 255},
    Control{"Polish_Error", Kind::Label, "polish_error", 240, 5040, 1095, 255},
    Control{"Update_Traj_Polish_Axis", Kind::Button, "CHANNEL 2 UPDATE TRAJECTORY", 240, 5520, 1575, 735},
    Control{"Polish_Direction", Kind::CheckBox, "POLISH AXIS DIRECTION", 2040, 5640, 1695, 615},
    Control{"Acceleration_Polish_Readout", Kind::Label, "Acceleration_Polish", 240, 6480, 1215, 255, D, R,
            Back::White},
    Control{"Increment_Acceleration_Polish", Kind::Button, ">", 1560, 6360, arrow_width, arrow_height},
    Control{"Decrement_Acceleration_Polish", Kind::Button, "<", 1560, 6600, arrow_width, arrow_height},
    Control{"Velocity_Polish_Readout", Kind::Label, "Velocity_Polish", 240, 7080, 1215, 255, D, R, Back::White},
    Control{"Increment_Velocity_Polish", Kind::Button, ">", 1560, 6960, arrow_width, arrow_height},
    Control{"Decrement_Velocity_Polish", Kind::Button, "<", 1560, 7200, arrow_width, arrow_height},
    Control{"Position_Polish_Readout", Kind::Label, "Position_Polish", 240, 7680, 1215, 255, D, R, Back::White},
    Control{"Increment_Position_Polish", Kind::Button, ">", 1560, 7560, arrow_width, arrow_height},
    Control{"Decrement_Position_Polish", Kind::Button, "<", 1560, 7800, arrow_width, arrow_height},

    // Counters.
    Control{"Stroke_Count", Kind::Label, "STROKE COUNT", 3600, 600, 1575, 255},
    Control{"Stroke_Counter_Readout", Kind::Label, "Stroke_Cnt", 3600, 960, 975, 255, B, R},
    Control{"Time_Till_Shutdown", Kind::Label, "SHUTDOWN COUNT", 3600, 1320, 1815, 255},
    Control{"Run_Duration_Readout", Kind::Label, "Run_Duration", 3600, 1680, 1215, 255, B, R, Back::White},
    Control{"Increment_Runtime", Kind::Button, ">", 4920, 1560, arrow_width, arrow_height},
    Control{"Decrement_Runtime", Kind::Button, "<", 4920, 1800, arrow_width, arrow_height},

    // Dither and abrasive.
    Control{"Apply_Abrasive", Kind::GraphicalButton, "APPLY ABRASIVE", 5040, 4080, 1575, 735},
    Control{"Set_Dither_Main_Flag", Kind::GraphicalButton, "DITHER", 4080, 4800, 975, 735},
    Control{"Apply_Abrasive_During_Run", Kind::GraphicalButton, "APPLY ABRASIVE DURING RUN", 5040, 4800, 1575, 735},
    Control{"Label1", Kind::Label, "APPLICATION TIME", 4560, 5880, 1815, 255},
    Control{"Application_Time", Kind::Label, "Application_Interval", 4920, 6360, 495, 255, B, R, Back::White},
    Control{"Increment_Application_Time", Kind::Button, ">", 5520, 6240, arrow_width, arrow_height},
    Control{"Decrement_Application_Time", Kind::Button, "<", 5520, 6480, arrow_width, arrow_height},

    // Status and commands.
    Control{"Main_Status_Label", Kind::Label, "MAIN STATUS", 6600, 240, 1335, 255},
    Control{"Status_Main", Kind::Label, "STATUS MAIN", 6600, 600, 1455, 255, B, L, Back::White},
    Control{"Polish_Status_Label", Kind::Label, "POLISH STATUS", 8760, 240, 1695, 255},
    Control{"Status_Polish", Kind::Label, "STATUS POLISH", 8760, 600, 1575, 255, B, L, Back::White},
    Control{"Status", Kind::Button, "STATUS", 6600, 1200, 1455, 735},
    Control{"ResetButton", Kind::Button, "RESET", 8040, 1200, 1455, 735},
    Control{"RST_INT", Kind::Button, "RESET INTERRUPTS", 9480, 1200, 1455, 735},
    Control{"Define_Home_Main", Kind::Button, "MAIN DEFINE HOME ", 6600, 1920, 1455, 735},
    Control{"Define_Home_Polish", Kind::Button, "POLISH DEFINE HOME", 8040, 1920, 1455, 735},
    Control{"Seek_Home_Main", Kind::GraphicalButton, "SEEK HOME MAIN", 6600, 2640, 1455, 735},
    Control{"Seek_Home_Polish", Kind::GraphicalButton, "SEEK HOME POLISH", 8040, 2640, 1455, 735},
    Control{"Default_Traj", Kind::Button, "DEFAULT 12\" TRAJECTORY", 6600, 3360, 2895, 735},
    Control{"Start_Traj_Main", Kind::Button, "START MAIN TRAJECT", 6600, 4080, 1455, 735},
    Control{"Start_Traj_Polish", Kind::Button, "START POLISH TRAJECT", 8040, 4080, 1455, 735},
    Control{"Run_Main", Kind::GraphicalButton, "RUN MAIN TRAJECT", 6600, 4800, 1455, 735},
    Control{"Run_Polish", Kind::GraphicalButton, "RUN POLISH TRAJECTORY", 8040, 4800, 1455, 735},
    Control{"Run_Rotary_Drive", Kind::GraphicalButton, "RUN ROTARY AXIS", 9480, 4800, 1455, 735},
    Control{"Stop", Kind::Button, "STOP", 6600, 5520, 2895, 735},
    Control{"Power_Down", Kind::Button, " MOTOR POWER OFF", 6600, 6240, 2895, 735},

    // Navigation column (EXIT is not the cancel button here).
    Control{"PidForm", Kind::Button, "PID TUNER", 10320, 5880, nav_width, nav_height},
    Control{"Command1", Kind::Button, "TEST FORM", 10320, 6600, nav_width, nav_height},
    Control{"Exit", Kind::Button, "EXIT", 10320, 7320, nav_width, nav_height},

    // Menu bar.
    Control{"mnuFile", Kind::Menu, "&File", 0, 0, 0, 0},
    Control{"mnuOpen", Kind::MenuItem, "&Open", 0, 0, 0, 0, B, L, Back::Window, false, "mnuFile"},
    Control{"mnuSave", Kind::MenuItem, "&Save", 0, 0, 0, 0, B, L, Back::Window, false, "mnuFile"},
    Control{"mnuSaveAs", Kind::MenuItem, "&Save As", 0, 0, 0, 0, B, L, Back::Window, false, "mnuFile"},
    Control{"mnuStart_New_Log", Kind::MenuItem, "&Start New Log", 0, 0, 0, 0, B, L, Back::Window, false, "mnuFile"},
    Control{"mnuFileSeparator", Kind::Separator, "-", 0, 0, 0, 0, B, L, Back::Window, false, "mnuFile"},
    Control{"mnuExit", Kind::MenuItem, "&Exit", 0, 0, 0, 0, B, L, Back::Window, false, "mnuFile"},
    // Added beside File: opens the machine monitor, the tuning bench and the history.
    Control{"mnuView", Kind::Menu, "&View", 0, 0, 0, 0},
    Control{"mnuMonitor", Kind::MenuItem, "&Monitor", 0, 0, 0, 0, B, L, Back::Window, false, "mnuView"},
    Control{"mnuTuning", Kind::MenuItem, "&Tuning bench", 0, 0, 0, 0, B, L, Back::Window, false, "mnuView"},
    Control{"mnuHistory", Kind::MenuItem, "&History", 0, 0, 0, 0, B, L, Back::Window, false, "mnuView"},
    // Added after View: recipes, with the recently used ones below (the windows add those).
    Control{"mnuRecipe", Kind::Menu, "&Recipe", 0, 0, 0, 0},
    Control{"mnuRecipeOpen", Kind::MenuItem, "&Open...", 0, 0, 0, 0, B, L, Back::Window, false, "mnuRecipe"},
    Control{"mnuRecipeSave", Kind::MenuItem, "&Save", 0, 0, 0, 0, B, L, Back::Window, false, "mnuRecipe"},
    Control{"mnuRecipeSaveAs", Kind::MenuItem, "Save &As...", 0, 0, 0, 0, B, L, Back::Window, false, "mnuRecipe"},
};

// The PID tuning window: the main column at 600 / 1920, the polishing column at 3000 / 4320;
// each ">" 120 twips above its readout, each "<" 120 below.
constexpr std::array PID_form_controls{
    Control{"MAIN_AXIS_FILTER", Kind::Label, "MAIN AXIS FILTER", 600, 1320, 1695, 255},
    Control{"POLISHING_AXIS_FILTER", Kind::Label, "POLISHING AXIS FILTER", 3000, 1320, 2295, 255},

    Control{"Prop_Main", Kind::Label, "PROPORTIONAL_MAIN", 600, 1920, 1215, 255, D, L, Back::HighlightText},
    Control{"Increment_Proportional_Main", Kind::Button, ">", 1920, 1800, arrow_width, arrow_height},
    Control{"Decrement_Proportional_Main", Kind::Button, "<", 1920, 2040, arrow_width, arrow_height},
    Control{"Int_Main", Kind::Label, "INTEGRAL_MAIN", 600, 2520, 1215, 255, D, L, Back::White},
    Control{"Increment_Integral_Main", Kind::Button, ">", 1920, 2400, arrow_width, arrow_height},
    Control{"Decrement_Integral_Main", Kind::Button, "<", 1920, 2640, arrow_width, arrow_height},
    Control{"Deriv_Main", Kind::Label, "DERIVATIVE_MAIN", 600, 3120, 1215, 255, D, L, Back::HighlightText},
    Control{"Increment_Derivative_Main", Kind::Button, ">", 1920, 3000, arrow_width, arrow_height},
    Control{"Decrement_Derivative_Main", Kind::Button, "<", 1920, 3240, arrow_width, arrow_height},
    Control{"Derivative_Clock_Main", Kind::Label, "DERIVATIVE_CLOCK_MULTIPLIER", 600, 3720, 1215, 255, D, L,
            Back::HighlightText},
    Control{"Increment_DClock_Main", Kind::Button, ">", 1920, 3600, arrow_width, arrow_height},
    Control{"Decrement_DClock_Main", Kind::Button, "<", 1920, 3840, arrow_width, arrow_height},
    Control{"Int_Limit_Main", Kind::Label, "Int_Limit_Main", 600, 4320, 1215, 255, D, L, Back::TitleText},
    Control{"Increment_ILimit_Main", Kind::Button, ">", 1920, 4200, arrow_width, arrow_height},
    Control{"Decrement_ILimit_Main", Kind::Button, "<", 1920, 4440, arrow_width, arrow_height},

    Control{"Prop_Polish", Kind::Label, "Proportional_Polish", 3000, 1920, 1215, 255, D, L, Back::HighlightText},
    Control{"Increment_Proportional_Polish", Kind::Button, ">", 4320, 1800, arrow_width, arrow_height},
    Control{"Decrement_Proportional_Polish", Kind::Button, "<", 4320, 2040, arrow_width, arrow_height},
    Control{"Int_Polish", Kind::Label, "Integral_Polish", 3000, 2520, 1215, 255, D, L, Back::HighlightText},
    Control{"Increment_Integral_Polish", Kind::Button, ">", 4320, 2400, arrow_width, arrow_height},
    Control{"Decrement_Integral_Polish", Kind::Button, "<", 4320, 2640, arrow_width, arrow_height},
    Control{"Deriv_Polish", Kind::Label, "DERIVATIVE_POLISH", 3000, 3120, 1215, 255, D, L, Back::HighlightText},
    Control{"Increment_Derivative_Polish", Kind::Button, ">", 4320, 3000, arrow_width, arrow_height},
    Control{"Decrement_Derivative_Polish", Kind::Button, "<", 4320, 3240, arrow_width, arrow_height},
    Control{"Derivative_Clock_Polish", Kind::Label, "DERIVATIVE_CLOCK", 3000, 3720, 1215, 255, D, L,
            Back::HighlightText},
    Control{"Increment_DClock_Polish", Kind::Button, ">", 4320, 3600, arrow_width, arrow_height},
    Control{"Decrement_DClock_Polish", Kind::Button, "<", 4320, 3840, arrow_width, arrow_height},
    Control{"Int_Limit_Polish", Kind::Label, "Int_Limit_Polish", 3000, 4320, 1215, 255, D, L, Back::TitleText},
    Control{"Increment_ILimit_Polish", Kind::Button, ">", 4320, 4200, arrow_width, arrow_height},
    Control{"Decrement_ILimit_Polish", Kind::Button, "<", 4320, 4440, arrow_width, arrow_height},

    Control{"Update_PID_Filter_Main", Kind::Button, "Update Main PID FILTER", 600, 5160, 1575, 735},
    Control{"Update_PID_Filter_Polish", Kind::Button, "UPDATE POLISH PID FILTER", 2880, 5160, 1575, 735},

    Control{"TrajFormShow", Kind::Button, "TRAJECT", 10320, 5160, nav_width, nav_height},
    Control{"Command1", Kind::Button, "TEST FORM", 10320, 6600, nav_width, nav_height},
    Control{"Exit", Kind::Button, "EXIT", 10320, 7320, nav_width, nav_height, B, L, Back::Window, true},
};

// The bench-test window, in the window's default font.
constexpr std::array xtestform_controls{
    Control{"Load_def", Kind::Button, "Load Default Settings", 360, 240, 1455, 735, D},
    Control{"DefineHome", Kind::Button, "DEFINE HOME", 360, 1200, 1455, 735, D},
    Control{"SttAndTrack", Kind::GraphicalButton, "SttAndTrack", 360, 2160, 1455, 735, D},
    Control{"WRITEBUSTEST", Kind::Button, "WRITEBUS", 5040, 240, 1695, 855, D},
    Control{"READBUSTEST", Kind::Button, "READBUS", 6840, 240, 1695, 855, D},
    Control{"DISPLAY_INDEX", Kind::GraphicalButton, "DISPLAY INDEX", 3240, 2760, 1455, 735, D},
    Control{"Command1", Kind::Button, "vallongtest", 5160, 2760, 1335, 735, D},
    Control{"RDRPtest", Kind::Button, "ReadRealPos", 3240, 4320, 1455, 735, D},
    Control{"RDDPtest", Kind::Button, "ReadDesPos", 5160, 4320, 1335, 735, D},
    Control{"Label8", Kind::Label, "Label8", 6960, 4080, 1455, 375, D},
    Control{"Command2", Kind::Button, "EXIT", 7200, 6360, nav_width, nav_height, D, L, Back::Window, true},
    Control{"Label1", Kind::Label, "writing:", 7080, 1560, 495, 255, D},
    Control{"Label3", Kind::Label, "reading:", 7080, 1920, 615, 255, D},
    Control{"Label2", Kind::Label, "Label2", 7800, 1560, 615, 255, D, L, Back::WindowBackground},
    Control{"Label4", Kind::Label, "Label4", 7800, 1920, 615, 255, D, L, Back::WindowBackground},
    Control{"Label5", Kind::Label, "Label5", 7920, 2880, 495, 255, D},
    Control{"Label6", Kind::Label, " =", 6480, 2880, 255, 255, Font::Bold975},
    Control{"Label7", Kind::Label, " =", 1800, 2400, 255, 255, Font::Bold975},
    Control{"pos_label", Kind::Label, "pos_label", 2040, 2160, 1455, 255, D},
    Control{"vel_label", Kind::Label, "vel_label", 2040, 2640, 1455, 255, D},
    Control{"Shape1", Kind::Shape, "", 5760, 1200, 255, 255, D, L, Back::Grey},
};

constexpr std::array Open_File_Form_controls{
    Control{"Openfile_DirListBox", Kind::DirList, "", 480, 480, 2175, 1665, D},
    Control{"Openfile_DriveListBox", Kind::DriveList, "", 3000, 480, 2295, 315, D},
    Control{"Openfile_FileListBox", Kind::FileList, "", 1560, 2520, 4095, 1455, D},
};

constexpr std::array Save_As_File_Form_controls{
    Control{"Dir1", Kind::DirList, "", 480, 240, 1095, 1215, D},
    Control{"Drive1", Kind::DriveList, "", 2160, 240, 1935, 315, D},
    Control{"File1", Kind::FileList, "", 2520, 840, 1335, 1065, D},
    Control{"Text1", Kind::TextBox, "Text1", 960, 2760, 2415, 375, D},
    Control{"Save_As_File_Execute", Kind::Button, "Save", 4320, 2760, 1095, 375, D},
    Control{"Cancel_Save_As_File", Kind::Button, "Cancel", 4320, 3360, 1095, 375, D},
};

// In the order of machine::Window.
const std::array designs{
    Design{Window::xMain, "Main", 11880, 8595, 1680, 1170, Font::Bold, true, xMain_controls},
    Design{Window::Traj_form, "Trajectory Parameters", 11880, 8310, -1, -1, Font::Default, true,
           Traj_form_controls},
    Design{Window::PID_form, "PID filter parameter tuning window", 11880, 8595, 960, 870, Font::Default, true,
           PID_form_controls},
    Design{Window::xtestform, "TestForm", 8685, 7215, 2505, 1170, Font::Default, true, xtestform_controls},
    Design{Window::Open_File_Form, "Open File", 6000, 4095, -1, -1, Font::Default, false, Open_File_Form_controls},
    Design{Window::Save_As_File_Form, "Form1", 5730, 3990, -1, -1, Font::Default, false,
           Save_As_File_Form_controls},
};

}  // namespace

const Design& design(Window w) { return designs[static_cast<std::size_t>(w)]; }

const Control* control(Window w, std::string_view name) {
    for (const Control& c : design(w).controls)
        if (c.name == name) return &c;
    return nullptr;
}

const Control* cancel_control(Window w) {
    for (const Control& c : design(w).controls)
        if (c.cancel) return &c;
    return nullptr;
}

}  // namespace machine::layout
