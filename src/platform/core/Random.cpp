/*
 * Turns one shared 256-bit state into floats, integers and points on a sphere or inside a sphere
 * or circle. Each draw advances that state, so results depend on the order of calls as well as on
 * the seed. Until InitState is called, the seed is 1.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace ls {

namespace {
// xoshiro256**, seeded through splitmix64: the same seed gives the same run on every machine.
struct Gen {
    uint64_t s[4];
    void Seed(uint64_t seed) {
        for (auto& v : s) {
            seed += 0x9e3779b97f4a7c15ULL;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            v = z ^ (z >> 31);
        }
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        const uint64_t r = Rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return r;
    }
};
Gen& G() {
    static Gen g = [] {
        Gen x;
        x.Seed(1);
        return x;
    }();
    return g;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    G().Seed(seed);
}

float Random::value() {
    // 24 random bits over 2^24 - 1, so both 0 and 1 can come out.
    return static_cast<float>(G().Next() >> 40) / 16777215.0f;
}

float Random::Range(float a, float b) {
    return a + (b - a) * value();
}

int Random::Range(int a, int b) {
    // An empty range returns without a draw, so the sequence does not move.
    if (b <= a) return a;
    // Computed in 64 bits because b - a can overflow an int: -2000000000 to 2000000000 spans
    // 4000000000.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(G().Next() % span));
}

glm::vec3 Random::onUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float t = Range(0.0f, 6.2831853f);
    // Equal slices of height cover equal areas of a sphere, so a uniform z gives even coverage; z
    // = 0.6 leaves a ring of radius 0.8.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(t), r * std::sin(t), z};
}

glm::vec3 Random::insideUnitSphere() {
    return onUnitSphere() * std::cbrt(value());
}

glm::vec2 Random::insideUnitCircle() {
    const float t = Range(0.0f, 6.2831853f);
    // Area grows with the radius squared, so the root keeps points from crowding the centre: 0.25
    // becomes 0.5.
    const float r = std::sqrt(value());
    return {r * std::cos(t), r * std::sin(t)};
}

}  // namespace ls
