#pragma once
#include <QString>
#include <string_view>

namespace windows {

// The design's names and captions are UTF-8 views.
inline QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace windows
