#pragma once
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace ls {

class Image;

// The aim dot: every frame it casts a ray the way a shot does and takes the colour of what lies under
// the cross-hair.
class EnemyDetectionSystem : public Component {
    LS_COMPONENT(EnemyDetectionSystem)
public:
    float inaccuracy = 0.0f;
    float range = 1000.0f;
    int mask = LayerMask::DefaultRaycastLayers;
    Ref<GameObject> PlayerCamera;
    Ref<Image> AimDot;
    Color NormalColor = Color::white();
    Color EnemyColor = Color::white();
    Color CiviColor = Color::white();
    Color TrapColor = Color::white();
    Color ExplosiveColor = Color::white();
    Color CurrentColor = Color::clear();

    void Update() override;
    void ChangeAimDotColor(const Color& ChangeColorToX);
    // The colour for what a ray struck (null: nothing).
    Color ColorFor(const RaycastHit* hit) const;

    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
