#pragma once
#include <glm/glm.hpp>

namespace ls {

// The colour of the sky in a direction: the fog colour at and below the horizon, so that what the fog
// has swallowed meets the sky without a seam, rising to the zenith colour overhead, and warmed by the
// sun's colour in a broad glow round the sun with a brighter core, and the sun's own white disc.
struct SkyGradient {
    // The disc's radius, to the middle of its rim, which is half a degree wide.
    static constexpr float kDiscDegrees = 1.4f;
    // Round the sun the sky changes faster than a coarse grid follows: angles off the sun (degrees) of the
    // rings of a finer fan that shows the disc and the core of the glow; at the last one it is the grid's.
    static constexpr float kPatchRings[] = {
        kDiscDegrees - 0.25f, kDiscDegrees + 0.25f, 2.4f, 3.5f, 5.2f, 8.0f};

    glm::vec3 horizon{0.7f, 0.78f, 0.86f};
    glm::vec3 zenith{0.36f, 0.55f, 0.82f};
    glm::vec3 sun{1.0f, 0.95f, 0.85f};
    glm::vec3 toSun{0, 1, 0};  // unit

    // From the scene's render settings.
    static SkyGradient FromSettings();
    // `direction` need not be unit length.
    glm::vec3 At(const glm::vec3& direction) const;
    // The sky round the sun as if its disc were not there, and the disc's own colour.
    glm::vec3 Around(const glm::vec3& direction) const;
    glm::vec3 Disc() const;
};

}  // namespace ls
