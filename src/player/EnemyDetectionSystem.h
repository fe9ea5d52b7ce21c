#pragma once
#include <glm/glm.hpp>
#include <optional>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace ls {

class Image;

// The aim dot: every frame it casts the ray the next shot will take and takes the colour of what that
// ray strikes. With a weapon selected that is the weapon's own ray, scatter included (drawn before the
// shot), and the dot moves off the cross-hair's centre to where the shot will land.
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
    // The object the dot's ray struck on its last cast; absent when it struck nothing.
    Ref<GameObject> UnderDot;

    void Update() override;
    void ChangeAimDotColor(const Color& ChangeColorToX);
    // The colour for what a ray struck (null: nothing).
    Color ColorFor(const RaycastHit* hit) const;

    void DumpState(nlohmann::json& out) const override;

private:
    // Moves the dot to where a ray scattered by `scatter` (up, right) crosses the screen.
    void PlaceDot(const glm::vec2& scatter);

    std::optional<glm::vec2> dotHome_;  // the dot's authored place, the cross-hair's centre
};

}  // namespace ls
