#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Color.h"

namespace ls {

class Camera;
class GameObject;

// How a picture's camera sees what stands on its stage, in the stage's own space.
struct PictureShot {
    glm::vec3 eye{0, 1.8f, 1.5f};
    glm::vec3 target{0, 1.66f, 0};
    float fieldOfView = 30.0f;
    Color background{0.74f, 0.66f, 0.52f, 1};
};

// A stage far below the map, out of the main camera's reach, where something stands to have its
// picture drawn.
class PictureStage {
public:
    // Beyond the main camera's far plane from any post.
    static constexpr float kDepth = -3000.0f;

    // An empty stage named `name`, `offset` across from the others so their cameras never see each other.
    static GameObject* Create(const std::string& name, float offset);
    // Puts a camera "PortraitCamera" on `stage` and asks it to draw once into `picture` (in `slot`, when
    // given).
    static Camera* Shoot(GameObject* stage, const PictureShot& shot, const std::string& picture,
                         const std::string& slot = {});
};

}  // namespace ls
