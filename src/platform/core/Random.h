#pragma once
#include <cstdint>
#include <glm/glm.hpp>

namespace ls {

// The game's one seeded generator. Float ranges include both ends; integer ranges exclude the top.
class Random {
public:
    static void InitState(uint64_t seed);
    static float value();  // [0, 1]
    static float Range(float minInclusive, float maxInclusive);
    static int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
    static glm::vec3 insideUnitSphere();
    static glm::vec3 onUnitSphere();
    static glm::vec2 insideUnitCircle();
};

}  // namespace ls
