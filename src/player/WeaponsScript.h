#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Physics.h"

namespace ls {

class FiringManager;

// One weapon model: how its shot scatters and reaches, what it alerts, and the objects its shot shows.
class WeaponsScript : public Component {
    LS_COMPONENT(WeaponsScript)
public:
    Ref<FiringManager> firingManager;  // set by the firing manager before its first frame
    float inaccuracy = 0.0f;
    float range = 1000.0f;
    int mask = LayerMask::DefaultRaycastLayers;
    float alertRange = 10.0f;
    Ref<GameObject> MuzzleFlash;  // may be absent
    Ref<GameObject> BulletSpawnTransform;
    Ref<GameObject> ShellSpawnTransform;
    Prefab ShellObject;  // may be empty
    float ShellThrowForce = 1.0f;
    Prefab AudioSourcePrefab;
    std::vector<AudioClipPtr> FireSounds;
    std::vector<glm::vec3> HitPoints;
    float ShowSize = 0.25f;
    Color ShowColorIn = Color::red();
    Color ShowColorOut = Color::yellow();

    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
