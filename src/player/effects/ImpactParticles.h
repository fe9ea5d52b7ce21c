#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

// The bits thrown out of an impact: every child of the effect flies off along the effect's forward axis
// within a cone, falls, and shrinks away (or swells, for dust and splashes) over the effect's life. The
// cone is filled on a fixed spiral, so an impact draws nothing from the game's random numbers.
class ImpactParticles : public Component {
    LS_COMPONENT(ImpactParticles)
public:
    float Speed = 2.0f;     // units per second, at the centre of the cone
    float Spread = 0.6f;    // sideways speed as a fraction of Speed at the cone's rim
    float Gravity = 9.81f;  // units per second squared, pulling the bits down
    float LifeTime = 0.5f;  // seconds from full size to EndScale
    float EndScale = 0.0f;  // size factor at the end of life

    void Start() override;
    void Update() override;

    float Age() const { return age_; }

private:
    struct Bit {
        Ref<GameObject> go;
        glm::vec3 velocity;  // in the effect's own space
        glm::vec3 baseScale;
    };
    std::vector<Bit> bits_;
    float age_ = 0.0f;
};

}  // namespace ls
