#pragma once
#include <cstdint>

namespace ls {

// Small seeded generator (xorshift32) so every synthesised clip comes out bit-identical on each run.
class SynthRandom {
public:
    explicit SynthRandom(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

    std::uint32_t NextU32() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float Bipolar() { return Unit() * 2.0f - 1.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    int Below(int n) { return n > 0 ? static_cast<int>(NextU32() % static_cast<std::uint32_t>(n)) : 0; }

private:
    std::uint32_t state_;
};

}  // namespace ls
