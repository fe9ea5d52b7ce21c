#pragma once
#include <glm/glm.hpp>

namespace ls {

// The colour of the sky in a direction: the fog colour at and below the horizon, so that what the fog
// has swallowed meets the sky without a seam, rising to the zenith colour overhead, and warmed by the
// sun's colour in a broad glow round the sun with a bright core.
struct SkyGradient {
    glm::vec3 horizon{0.7f, 0.78f, 0.86f};
    glm::vec3 zenith{0.36f, 0.55f, 0.82f};
    glm::vec3 sun{1.0f, 0.95f, 0.85f};
    glm::vec3 toSun{0, 1, 0};  // unit

    // From the scene's render settings.
    static SkyGradient FromSettings();
    // `direction` need not be unit length.
    glm::vec3 At(const glm::vec3& direction) const;
};

}  // namespace ls
