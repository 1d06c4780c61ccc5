#include "platform/nearest_names.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// Levenshtein distance on two rows.
std::size_t edits(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1), next(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        next[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        row.swap(next);
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string_view> nearest_names(std::string_view wanted, std::span<const std::string_view> known,
                                            std::size_t most) {
    constexpr std::size_t longest_wanted = 256;  // beyond this a name is no mistyped one
    if (wanted.empty() || wanted.size() > longest_wanted) return {};
    const std::string w = lowered(wanted);
    // Longer names stand more mistakes; a name held whole ranks before any edit.
    const std::size_t allowed = std::max<std::size_t>(2, w.size() / 3);
    struct Near {
        bool held;          // one holds the other whole
        std::size_t apart;  // letters added, dropped or changed
        std::string_view name;
    };
    std::vector<Near> near;
    for (const std::string_view name : known) {
        if (name == wanted) continue;
        const std::string n = lowered(name);
        const std::size_t d = edits(w, n);
        const bool held = std::min(w.size(), n.size()) >= 3 &&
                          (n.find(w) != std::string::npos || w.find(n) != std::string::npos);
        if (held || d <= allowed) near.push_back({held, d, name});
    }
    std::stable_sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
        return a.held != b.held ? a.held : a.apart < b.apart;
    });
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < near.size() && out.size() < most; ++i) out.push_back(near[i].name);
    return out;
}

std::string nearest_hint(std::string_view wanted, std::span<const std::string_view> known) {
    const auto near = nearest_names(wanted, known);
    if (near.empty()) return {};
    std::string hint = "; nearest: ";
    for (std::size_t i = 0; i < near.size(); ++i) hint += (i ? ", " : "") + std::string(near[i]);
    return hint;
}

}  // namespace platform
