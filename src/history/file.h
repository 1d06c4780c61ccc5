#pragma once
// Opening the history file for writing: WAL, the schema brought forward, and what
// to do when it cannot be used. A damaged file is moved aside and a new one begun;
// a file of a newer version, a locked or an unwritable one turns the history off.
#include <memory>
#include <string>

#include "history/sqlite.h"

namespace history {

struct Opened {
    std::unique_ptr<Db> db;  // empty: the history is off
    std::string off;         // why it is off
    std::string moved_to;    // where a damaged file was moved
};

Opened open_file(const std::string& path);

// "<path>.damaged-20270102T071500": where a damaged file goes, beside it.
std::string aside_name(const std::string& path);

// The default file: $XDG_STATE_HOME/polisher/history.db, or under $HOME/.local/state;
// empty when neither names an absolute folder.
std::string default_path(const char* xdg_state_home, const char* home);

}  // namespace history
