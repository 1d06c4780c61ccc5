#pragma once
#include <type_traits>
// The arrow buttons' edits: each acts only while its guard holds.

namespace machine {

// Adds `step` while the value is below `top`; true when the value changed.
template <class T>
bool raise(T& value, std::type_identity_t<T> top, std::type_identity_t<T> step) {
    if (!(value < top)) return false;
    value = static_cast<T>(value + step);
    return true;
}

// Subtracts `step` while the value is above `bottom`; true when the value changed.
template <class T>
bool lower(T& value, std::type_identity_t<T> bottom, std::type_identity_t<T> step) {
    if (!(value > bottom)) return false;
    value = static_cast<T>(value - step);
    return true;
}

}  // namespace machine
