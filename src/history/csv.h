#pragma once
// Views written as CSV (RFC 4180) for spreadsheets.
#include <string>

#include "history/table.h"

namespace history {

// Header and rows; fields quoted where they must be, and a text a spreadsheet would
// take for a formula ("=", "+", "@", or "-" not opening a number) led by a quote mark.
std::string csv(const Table& t);

// Replaces `path` as every user's file is replaced (whole or not at all); on failure the
// reason, naming the file, and `path` untouched. A device or a pipe is refused.
std::string save_csv(const std::string& path, const Table& t);

}  // namespace history
