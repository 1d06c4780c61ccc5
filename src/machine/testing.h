#pragma once
// For tests and benchmarks only, never for the program: the machine's parts, to
// call their handlers by their own names.
#include "machine/machine.h"
#include "machine/parts.h"

namespace machine::testing {

Parts& parts(Machine& m);

}  // namespace machine::testing
