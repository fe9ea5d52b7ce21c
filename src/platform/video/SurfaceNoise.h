#pragma once
#include <glm/glm.hpp>

namespace ls {

// Colour variation over a surface, as a function of the world position, so that pieces that meet share
// the colour along their seam. Tint's result multiplies a colour: brightness patches a few metres to tens
// of metres across, with a slight shift between a warmer, drier tone and a cooler one.
struct SurfaceNoise {
    // `amount` 0 gives (1, 1, 1); each channel stays within 1 +- 1.6 * amount.
    static glm::vec3 Tint(const glm::vec3& world, float amount);
    // Perlin noise of two octaves, about -1..1.
    static float Field(const glm::vec3& world);
};

}  // namespace ls
