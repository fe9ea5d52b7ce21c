#include "platform/video/SurfaceNoise.h"

#include <algorithm>

#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>

namespace ls {

float SurfaceNoise::Field(const glm::vec3& p) {
    // Broad patches with finer mottling on top; the offsets keep the lattice points (where Perlin noise
    // is 0) off round coordinates.
    const float broad =
        stb_perlin_noise3(p.x * 0.045f + 0.31f, p.y * 0.045f + 0.17f, p.z * 0.045f + 0.53f, 0, 0, 0);
    const float fine = stb_perlin_noise3(p.x * 0.21f + 7.7f, p.y * 0.21f + 3.1f, p.z * 0.21f + 1.9f, 0, 0, 0);
    return std::clamp(broad * 0.7f + fine * 0.45f, -1.0f, 1.0f);
}

glm::vec3 SurfaceNoise::Tint(const glm::vec3& p, float amount) {
    if (amount <= 0) return glm::vec3(1.0f);
    const float light = Field(p);
    const float hue = std::clamp(
        stb_perlin_noise3(p.x * 0.03f + 11.3f, p.y * 0.03f + 5.9f, p.z * 0.03f + 2.6f, 0, 0, 0) * 1.4f, -1.0f,
        1.0f);
    const float b = 1.0f + amount * light;
    return {b * (1.0f + amount * 0.6f * hue), b * (1.0f + amount * 0.25f * hue),
            b * (1.0f - amount * 0.6f * hue)};
}

}  // namespace ls
