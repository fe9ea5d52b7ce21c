#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

namespace ls {

class Animator;
class Collider;
class MeshRenderer;
class Rigidbody;

// The flying bonus box: glides from its start point to its drop point with a blinking glow, bursts into
// pieces when its reward is taken, and turns off when it arrives unshot. Its object stays inactive until
// the mission sets it up and shows it.
class FlyingBoxScript : public Component {
    LS_COMPONENT(FlyingBoxScript)
public:
    Ref<GameObject> FlyingBox;   // the moving box
    Ref<GameObject> FlyingDrop;  // marks where it flies to
    // Hit colliders; their objects carry the tag "FlyingBox", by which a shot recognises the box.
    std::vector<Ref<Collider>> FlyingBoxCollders;
    // Pieces, kinematic while flying; each carries a collider that the burst enables.
    std::vector<Ref<Rigidbody>> FlyingBoxParts;
    Ref<Animator> FlyingBoxAnimator;
    float TurnOffDelay = 2.0f;
    float BoxDropSpeed = 1.0f;
    float ExplotionRadius = 5.0f;
    float ExplosionForce = 5.0f;
    float ExplosionForceUpwards = 0.25f;
    Ref<GameObject> ExplotionPoint;               // centre of the burst push
    std::vector<Ref<MeshRenderer>> FlyingBoxMat;  // renderers whose glow blinks
    float ColorChangingOnDelay = 2.5f;
    float ColorChangingOffDelay = 2.5f;
    bool CanMove = false;
    // The burst's sound, as for the barrel; either empty means a silent burst.
    Prefab AudioSourcePrefab;
    std::string BurstSoundClip;

    // Places the box at the start point and its drop marker at the drop point, and lets it fly.
    void SetupFlyingSystems(Ref<GameObject> FlyingBoxPoint, Ref<GameObject> FlyingDropPoint);
    // Stops the flight; with Explode the box bursts and turns off TurnOffDelay later, otherwise at once.
    void FlyingObjectIsUsed(bool Explode);
    // true switches the glow off ("_EMISSION" disabled on each renderer's own material), false on.
    void SetEmissionOn(bool Value);

    void OnEnable() override;
    void LateUpdate() override;
    void DumpState(nlohmann::json& out) const override;

private:
    Routine ColorChanging();
    void DelayedTurnOff();
    void Burst();
};

}  // namespace ls
