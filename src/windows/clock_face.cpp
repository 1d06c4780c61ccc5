#include "windows/clock_face.h"

#include "journal/stamps.h"

namespace windows {

ClockFace::ClockFace(platform::Duration start, bool virtual_time)
    : start_(start), virtual_time_(virtual_time), wall_start_(std::chrono::system_clock::now()) {}

std::string ClockFace::time_of_day(platform::Duration t) const {
    // The stamps' "YYYY-MM-DDT" goes, and so does the zone.
    const std::string stamp = virtual_time_ ? journal::virtual_stamp(t)
                                            : journal::local_stamp(wall_start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(t - start_));
    return stamp.substr(11, 12);
}

}  // namespace windows
