// Saving replaces a recipe whole or not at all: a folder that cannot be written,
// a device, a full disk and a kill in the middle each leave the old file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "folder.h"
#include "recipe/file_replace.h"
#include "recipe/recipe_file.h"

namespace recipe_test {
namespace {

namespace fs = std::filesystem;

const std::string old_text = "[settings]\nRun_Duration = 810\n";
const std::string new_text = std::string(20000, '#') + "\n[settings]\nRun_Duration = 910\n";

// A child process that saves `new_text` over `file` under `limit` (a file size it may
// not pass, or none) and reports its status.
int save_in_child(const std::string& file, rlim_t limit) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit l{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &l);
        ::_exit(recipe::replace_file(file, new_text).empty() ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(RecipeSave, ReplacesTheFileWholeKeepingItsPermissionsAndLinks) {
    Folder f;
    const std::string file = f.write("a.recipe", old_text);
    ::chmod(file.c_str(), 0600);
    fs::create_symlink("a.recipe", f / "link.recipe");
    EXPECT_EQ(recipe::replace_file(f / "link.recipe", new_text), "");
    EXPECT_EQ(Folder::read(file), new_text);
    EXPECT_TRUE(fs::is_symlink(f / "link.recipe"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(recipe::temporary_for(file)));
}

TEST(RecipeSave, AFailureSaysWhyAndLeavesTheOldFile) {
    Folder f;
    const std::string kept = f.write("kept.recipe", old_text);
    // Root writes into any folder of its own; /proc takes no new file from anyone.
    const fs::path locked = f.path / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string unwritable = ::geteuid() == 0 ? "/proc/new.recipe" : (locked / "new.recipe").string();
    EXPECT_EQ(recipe::replace_file(unwritable, new_text).rfind("cannot write in its folder: ", 0), 0u);
    EXPECT_FALSE(fs::exists(unwritable));
    EXPECT_EQ(recipe::replace_file("/dev/full", new_text), "not a regular file");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(recipe::replace_file(f.path.string(), new_text), "not a regular file");
    // A disk that fills up halfway: the file size limit stops the write as a full disk would.
    const int status = save_in_child(kept, 4096);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(Folder::read(kept), old_text);
    EXPECT_FALSE(fs::exists(recipe::temporary_for(kept)));
}

TEST(RecipeSave, KilledInTheMiddleTheOldFileStandsAndTheNextSaveLeavesNothingBehind) {
    Folder f;
    const std::string file = f.write("k.recipe", old_text);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Half written: the first piece is out, then the save waits to be killed.
        recipe::replace_file(file, new_text, [&] {
            (void)!::write(ready[1], "x", 1);
            ::pause();
        });
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Folder::read(file), old_text);
    EXPECT_TRUE(fs::exists(recipe::temporary_for(file)));  // what the kill left
    EXPECT_EQ(recipe::replace_file(file, new_text), "");
    EXPECT_EQ(Folder::read(file), new_text);
    EXPECT_FALSE(fs::exists(recipe::temporary_for(file)));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(f.path)) ++files;
    EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace recipe_test
