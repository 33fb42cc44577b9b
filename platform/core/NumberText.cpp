/*
 * Checks a floating-point text by hand, then lets the C library convert it. Both ParseNumber
 * overloads pass their converter to ParseFloating, which runs WellFormed first because strtod
 * alone would also take leading blanks, a '+' and hexadecimal. The output is written only on
 * success, so a refused text leaves the caller's value untouched.
 */
#include "platform/core/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only `a` is lowered, so `b` must already be in lower case.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// Whether `text` is a decimal floating-point number or a spelled-out infinity or NaN.
bool WellFormed(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    std::string_view rest = text.substr(i);
    if (EqualsNoCase(rest, "inf") || EqualsNoCase(rest, "infinity") || EqualsNoCase(rest, "nan"))
        return true;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < text.size() && IsDigit(text[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == text.size();
}

template <class T, class Convert>
bool ParseFloating(std::string_view text, T& out, Convert convert) {
    if (!WellFormed(text)) return false;
    const std::string copy(text);  // strtod needs the terminating zero
    // strtod never clears errno, so an ERANGE left by an earlier call would make the check below
    // refuse a plain "inf".
    errno = 0;
    char* end = nullptr;
    const T value = convert(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // Overflow only: a tiny value that rounds to a subnormal or zero is still that value.
    if (errno == ERANGE && std::isinf(value)) return false;
    out = value;
    return true;
}

}  // namespace

bool ParseNumber(std::string_view text, double& out) {
    return ParseFloating(text, out, [](const char* s, char** end) { return std::strtod(s, end); });
}

// Converts straight to float, so "1e39" overflows and is refused here although the double overload
// accepts it.
bool ParseNumber(std::string_view text, float& out) {
    return ParseFloating(text, out, [](const char* s, char** end) { return std::strtof(s, end); });
}

}  // namespace platform
