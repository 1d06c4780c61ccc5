#pragma once
// The machine state (one instance): every variable of the trajectory and filter
// settings, stroke targets, positions read back, flags and run counters, under
// their own names (Acceleration_Main, Stroke_Counter, Dither_Main_Flag, ...).
#include "hardware/types.h"
