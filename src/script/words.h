#pragma once
// One script line as words: blanks separate them; a text in double quotes may
// hold blanks, with \" and \\ for a quote and a backslash.
#include <string>
#include <string_view>
#include <vector>

namespace script {

struct Word {
    std::string text;
    bool quoted = false;
};

// The words of `line`, or an empty list and `error` set when a quote is malformed.
// A line that is blank or starts with # has no words.
std::vector<Word> split(std::string_view line, std::string& error);

}  // namespace script
