#pragma once
#include <string>

#include "options.h"

namespace app {

// Why the files the options name may not be used together: the trace or the journal
// would overwrite or append to the script, the recipe or the machine model, or the journal to the
// trace, or the history would take the script, the trace or the journal (however each is named).
// Empty when they may. Decided on names and file identities alone, before any
// file is opened, so that a refused start leaves every file as it was. Devices and pipes
// (/dev/null) are never refused: writing to them spoils nothing.
std::string start_refusal(const Options& o);

// Whether `a` and `b` name one regular file (or, neither existing yet, one path).
bool same_file(const std::string& a, const std::string& b);

}  // namespace app
