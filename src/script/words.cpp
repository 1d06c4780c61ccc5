/*
 * Cuts one script line into words in a single pass from left to right, noting which were quoted;
 * the first malformed quote ends the pass.
 */
#include "script/words.h"

namespace script {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::vector<Word> split(std::string_view line, std::string& error) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && blank(line[i])) ++i;
        if (i == line.size()) return words;
        // Only a # before the first word makes a comment; later it is ordinary text, so an
        // unquoted #FF0000 is a word.
        if (words.empty() && line[i] == '#') return words;
        Word word;
        if (line[i] != '"') {
            while (i < line.size() && !blank(line[i])) {
                if (line[i] == '"') {
                    error = "a quote inside a word";
                    return {};
                }
                word.text += line[i++];
            }
            words.push_back(std::move(word));
            continue;
        }
        // The flag keeps "" apart from no word at all: it yields a word with empty text.
        word.quoted = true;
        ++i;
        while (true) {
            if (i == line.size()) {
                error = "text without its closing quote";
                return {};
            }
            const char c = line[i++];
            if (c == '"') break;
            if (c == '\\') {
                if (i == line.size() || (line[i] != '"' && line[i] != '\\')) {
                    error = "a backslash in a text must be followed by \" or \\";
                    return {};
                }
                word.text += line[i++];
                continue;
            }
            word.text += c;
        }
        // Refuses "ab"cd, which would otherwise split into two words with no blank between them.
        if (i < line.size() && !blank(line[i])) {
            error = "no blank after the closing quote";
            return {};
        }
        words.push_back(std::move(word));
    }
}

}  // namespace script
