// The one seedable random source. Its own arithmetic rather than the standard
// distributions, whose results differ between library versions, so that a seed gives the
// same run everywhere.
#pragma once

#include <cstdint>

namespace platform {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Uniform in the closed range [min, max].
    static float Range(float min, float max);
    // Uniform in the half-open range [min, max); min when the range is empty.
    static int Range(int min, int max);
    static float Value() { return Range(0.0f, 1.0f); }

private:
    static std::uint64_t Next();
};

}  // namespace platform
