// Mutated scripts (bytes flipped, lines cut, numbers made huge or negative,
// quotes unbalanced) never crash the loader and always load or come back with
// line-numbered errors; a sample of those that load is played by the program,
// which always ends with status 0, 1 or 2.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "script/player.h"
#include "script/script.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int mutants_per_script = 150;
constexpr int plays = 24;
constexpr platform::Duration longest_play = 10min;  // of virtual time: keeps the plays short

std::vector<std::string> seed_scripts() {
    std::vector<std::string> texts;
    for (const auto& entry : fs::directory_iterator(SCRIPTS_DIR)) {
        if (entry.path().extension() != ".script") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        texts.push_back(s.str());
    }
    return texts;
}

class Mutator {
public:
    explicit Mutator(unsigned seed) : random_(seed) {}

    std::string operator()(std::string text) {
        const int changes = pick(1, 3);
        for (int i = 0; i < changes; ++i) mutate(text);
        return text;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::size_t at(const std::string& text) {
        return text.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random_);
    }

    void mutate(std::string& text) {
        static const std::array<std::string, 12> numbers{
            "2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999999999999", "-1", "0",
            "9223372036854775807", "-9223372036854775808", "2562047h", "10000h", "18446744073709551616"};
        static const std::array<std::string, 6> junk{"\"", "\\", "\xEF\xBB\xBF", std::string(1, '\0'), "\r", "#"};
        const std::size_t p = at(text);
        switch (pick(0, 5)) {
        case 0:  // a byte flipped
            if (!text.empty()) text[p] = static_cast<char>(text[p] ^ (1 << pick(0, 7)));
            break;
        case 1: {  // a line cut short
            const std::size_t end = text.find('\n', p);
            text.erase(p, (end == std::string::npos ? text.size() : end) - p);
            break;
        }
        case 2: {  // a number made huge or negative
            std::size_t d = text.find_first_of("0123456789", p);
            if (d == std::string::npos) d = text.find_first_of("0123456789");
            if (d == std::string::npos) break;
            std::size_t e = d;
            while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
            if (d > 0 && text[d - 1] == '-') --d;
            text.replace(d, e - d, numbers[static_cast<std::size_t>(pick(0, numbers.size() - 1))]);
            break;
        }
        case 3:  // a quote, backslash, mark or control byte put in
            text.insert(p, junk[static_cast<std::size_t>(pick(0, junk.size() - 1))]);
            break;
        case 4: {  // a line doubled
            const std::size_t begin = text.rfind('\n', p);
            const std::size_t start = begin == std::string::npos ? 0 : begin + 1;
            const std::size_t end = text.find('\n', p);
            text.insert(start, text.substr(start, (end == std::string::npos ? text.size() : end + 1) - start));
            break;
        }
        case 5:  // the rest cut off
            text.resize(p);
            break;
        }
    }

    std::mt19937 random_;
};

platform::Duration session_time(const script::Script& s) {
    platform::Duration total{0};
    for (const script::Line& l : s.lines) total += script::time_taken(l.command);
    return total;
}

// The program's exit status on `file`, or -1 when it did not exit by itself.
int play(const std::string& file) {
    std::string program = POLISHER, option = "--script", name = file;
    char* argv[] = {program.data(), option.data(), name.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(Fuzz, MutatedScriptsLoadOrAreRefusedAndPlayToAnEnd) {
    using testing::Test;
    const std::vector<std::string> seeds = seed_scripts();
    ASSERT_FALSE(seeds.empty());
    Mutator mutate(20261222);
    const std::string name = "mutant.script";
    const fs::path file = fs::temp_directory_path() / ("fuzz_test_" + std::to_string(getpid()) + ".script");
    int loaded = 0, refused = 0, played = 0;
    for (int round = 0; round < mutants_per_script; ++round) {
        for (const std::string& seed : seeds) {
            const std::string text = mutate(seed);
            std::vector<std::string> errors;
            const auto s = script::parse(name, text, errors);
            if (!s) {
                ++refused;
                ASSERT_FALSE(errors.empty());
                for (const std::string& e : errors) {
                    ASSERT_EQ(e.rfind(name + ":", 0), 0u) << e;
                    // A message quotes at most an excerpt of the text; the rest is its own words.
                    ASSERT_LT(e.size(), 400u) << e;
                }
                continue;
            }
            ++loaded;
            ASSERT_TRUE(errors.empty()) << errors.front();
            if (played == plays || round % 5 != 0 || session_time(*s) > longest_play) continue;
            std::ofstream(file, std::ios::binary) << text;
            const int status = play(file.string());
            ASSERT_TRUE(status == 0 || status == 1 || status == 2) << "status " << status << " for\n" << text;
            ++played;
        }
    }
    fs::remove(file);
    Test::RecordProperty("loaded", loaded);
    Test::RecordProperty("refused", refused);
    // The mutations must reach both sides of the loader and the player.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(refused, 1000);
    EXPECT_EQ(played, plays);
}

}  // namespace
