#include "recipe/names.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace recipe {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::size_t distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string_view nearest_name(std::string_view word, std::span<const std::string_view> names) {
    // A name far longer than any known one is no slip (and would cost much to compare).
    if (word.size() > 64) return {};
    std::string_view best;
    std::size_t best_distance = 0;
    for (const std::string_view n : names) {
        const std::size_t d = distance(word, n);
        if (best.empty() || d < best_distance) {
            best = n;
            best_distance = d;
        }
    }
    // Up to a third of the letters wrong still reads as a slip.
    return best_distance * 3 <= std::max(word.size(), best.size()) ? best : std::string_view{};
}

}  // namespace recipe
