#pragma once
// Reading a TOML file that a person wrote or keeps: bounded, taken whole or not at all,
// its problems worded with the file's name and the line.
#include <span>
#include <string>
#include <string_view>
#include <toml++/toml.h>
#include <variant>
#include <vector>

namespace recipe {

// What is wrong with a file, worded for a person: its name, the line, what.
using Problem = std::string;

// Reads a regular file of at most `largest` bytes into `text`; why not, or empty. Never
// blocks on a FIFO.
Problem read_text(const std::string& file, std::size_t largest, std::string& text);
// The TOML document in `text` (`file` names it), or its first syntax error.
std::variant<toml::table, Problem> parse_toml(std::string_view text, const std::string& file);

// The problems of one file, the first by line reported.
class Findings {
public:
    explicit Findings(const std::string& file) : file_(file) {}
    void add(const toml::source_region& at, std::string_view what) { found_.push_back({at.begin.line, std::string(what)}); }
    // A name that is none of `known`, with the nearest of them as a hint.
    void unknown(const toml::source_region& at, std::string_view word, std::span<const std::string_view> known);
    bool any() const { return !found_.empty(); }
    Problem first() const;

private:
    struct Found {
        toml::source_index line;
        std::string what;
    };
    const std::string& file_;
    std::vector<Found> found_;
};

}  // namespace recipe
