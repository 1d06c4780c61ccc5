#include "refusal.h"

#include <sys/stat.h>

#include <filesystem>
#include <utility>

#include "session_history.h"
#include "session_journal.h"

namespace app {

bool same_file(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    struct stat sa {}, sb {};
    const bool a_there = ::stat(a.c_str(), &sa) == 0;
    const bool b_there = ::stat(b.c_str(), &sb) == 0;
    if (a_there && b_there) return S_ISREG(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (a_there || b_there) return false;
    std::error_code ea, eb;
    const std::filesystem::path pa = std::filesystem::weakly_canonical(a, ea);
    const std::filesystem::path pb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && pa == pb;
}

std::string start_refusal(const Options& o) {
    if (same_file(o.trace, o.script))
        return "the trace file " + o.trace + " is the script " + o.script + "; the trace needs a file of its own";
    const std::string journal = SessionJournal::path_for(o);
    for (const auto& [what, file] : {std::pair{"the script", &o.script}, std::pair{"the trace file", &o.trace}})
        if (same_file(journal, *file))
            return "the journal " + journal + " is " + what + " " + *file + "; the journal needs a file of its own";
    const std::string history = SessionHistory::path_for(o);
    for (const auto& [what, file] :
         {std::pair{"the script", &o.script}, std::pair{"the trace file", &o.trace}, std::pair{"the journal", &journal}})
        if (same_file(history, *file))
            return "the history " + history + " is " + what + " " + *file + "; the history needs a file of its own";
    // The recipe and the machine model are read before the trace and the journal are opened,
    // which would spoil them.
    for (const auto& [input, name] : {std::pair{"the recipe ", &o.recipe}, std::pair{"the machine model ", &o.machine_model}})
        for (const auto& [what, file] : {std::pair{"the trace file ", &o.trace}, std::pair{"the journal ", &journal}})
            if (same_file(*file, *name)) return what + *file + " is " + input + *name + "; it needs a file of its own";
    return {};
}

}  // namespace app
