#pragma once
// The history file's tables, versioned by PRAGMA user_version. Each step takes a
// file from one version to the next, so a file of any earlier version is brought
// forward in order, in one transaction; a file of a later version is left alone.
#include <span>
#include <string_view>

#include "history/sqlite.h"

namespace history {

// steps()[i] takes version i to version i + 1.
std::span<const std::string_view> steps();
int latest_version();

class NewerFile : public std::runtime_error {
public:
    NewerFile(int version);
    int version;
};

// Brings `db` to the latest version (a new file: creates every table). Throws
// NewerFile, without changing anything, for a file this program does not know yet.
void migrate(Db& db);

}  // namespace history
