#pragma once
// What the trap libraries export; everything else in them stays inside.
#define TRAP_API __attribute__((visibility("default")))
