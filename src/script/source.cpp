/*
 * Bounds the memory a script can take by reading it in chunks up to a limit, and shortens its text
 * for messages.
 */
#include "script/source.h"

#include <fstream>

namespace script {

std::optional<std::string> read_script(const std::string& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot be read";
    text.clear();
    constexpr std::size_t chunk = 64 * 1024;
    // A file of exactly 16 MiB fills the text without reaching its end, so one more pass reads
    // nothing, meets the end and accepts it.
    while (text.size() <= largest_script) {
        const std::size_t had = text.size();
        text.resize(had + chunk);
        in.read(text.data() + had, static_cast<std::streamsize>(chunk));
        text.resize(had + static_cast<std::size_t>(in.gcount()));
        if (in.bad()) return "cannot be read";
        if (in.eof() && text.size() <= largest_script) return std::nullopt;
    }
    text.clear();
    return "larger than " + std::to_string(largest_script / (1024 * 1024)) + " MiB";
}

std::string excerpt(std::string_view text) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool continues = (c & 0xC0) == 0x80;  // inside a UTF-8 sequence
        // Only bytes that start a character are counted, so the 81st character ends the excerpt
        // before any of its bytes is added.
        if (!continues && characters++ == longest_excerpt) return out + "...";
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    return out;
}

}  // namespace script
