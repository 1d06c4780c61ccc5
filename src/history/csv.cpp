#include "history/csv.h"

#include <cctype>

#include "recipe/file_replace.h"

namespace history {

namespace {

bool formula_like(const std::string& s) {
    if (s.empty()) return false;
    if (s[0] == '=' || s[0] == '+' || s[0] == '@' || s[0] == '\t' || s[0] == '\r') return true;
    return s[0] == '-' && (s.size() == 1 || !std::isdigit(static_cast<unsigned char>(s[1])));
}

void field(std::string& out, const std::string& value) {
    const std::string v = formula_like(value) ? "'" + value : value;
    if (v.find_first_of(",\"\r\n") == std::string::npos) {
        out += v;
        return;
    }
    out += '"';
    for (const char c : v) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void line(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        field(out, cells[i]);
    }
    out += "\r\n";
}

}  // namespace

std::string csv(const Table& t) {
    std::string out;
    line(out, t.header);
    for (const std::vector<std::string>& r : t.rows) line(out, r);
    return out;
}

std::string save_csv(const std::string& path, const Table& t) {
    const std::string why = recipe::replace_file(path, csv(t));
    return why.empty() ? std::string{} : "cannot write " + path + ": " + why;
}

}  // namespace history
