#include "platform/core/Random.h"

#include "platform/core/Runtime.h"

namespace platform {
namespace {

struct RandomState {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
};

std::uint64_t& State() {
    return Runtime::Part<RandomState>().state;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    State() = seed;
}

// splitmix64: small, fast and well distributed for game use.
std::uint64_t Random::Next() {
    std::uint64_t z = (State() += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Random::Range(float min, float max) {
    // 24 random bits over 2^24 - 1 steps reach both ends of the range.
    double u = static_cast<double>(Next() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

}  // namespace platform
