// Numbers read from text the same way under every compiler. The whole text must be the
// number, as std::from_chars reads it: an optional '-', decimal digits, for floating point an
// optional fraction and exponent, or "inf", "infinity" and "nan" in any case; no blanks, no
// '+', no hexadecimal. A value out of the type's range is refused.
#pragma once

#include <charconv>
#include <concepts>
#include <string_view>
#include <system_error>

namespace platform {

template <std::integral T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// The browser build's C++ library has no floating-point from_chars, so these check the text
// themselves and convert it with the C library (the program keeps the "C" locale).
bool ParseNumber(std::string_view text, double& out);
bool ParseNumber(std::string_view text, float& out);

}  // namespace platform
