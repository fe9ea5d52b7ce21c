#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "actors/FigureLook.h"
#include "platform/core/GameObject.h"
#include "platform/video/MeshRenderer.h"

namespace ls {

class CharacterPresetSelectionScript;
class Collider;
class Rigidbody;

// The six parts of a built figure. Each part carries a primitive, a hit-box collider and a kinematic
// rigid body; the limbs and the head are joined to the torso at their CharacterJoint anchor, which is
// also the pivot their FigurePose turns them about.
struct FigureBody {
    GameObject* root = nullptr;
    GameObject* head = nullptr;
    GameObject* torso = nullptr;
    GameObject* armL = nullptr;
    GameObject* armR = nullptr;
    GameObject* legL = nullptr;
    GameObject* legR = nullptr;
    std::vector<Rigidbody*> bodies;   // ragdoll bodies, head first
    std::vector<Collider*> hitBoxes;  // one per part, same order
    std::vector<GameObject*> Parts() const { return {head, torso, armL, armR, legL, legR}; }
};

// Builds human figures and their props out of primitives. Figures stand on their root's origin and face +Z.
class FigureBuilder {
public:
    // Heights above the feet of an unscaled figure.
    static constexpr float kTorsoCentre = 1.2f;
    static constexpr float kHeadCentre = 1.66f;
    static constexpr float kHeight = 1.8f;

    // A new root named `name` with Head, Torso, ArmL, ArmR, LegL and LegR; every part on `layer`.
    static FigureBody BuildBody(const std::string& name, int layer, const Color& skin, float scale);

    // One preset per look: clothes over the parts. Preset 0 is shown, the others hidden.
    static void AddLooks(const FigureBody& body, CharacterPresetSelectionScript& selector,
                         const std::vector<PresetLook>& looks, const Color& skin);

    // Headwear as a child of the head (the head is a unit sphere in its own space). kind None gives an
    // empty object, so a "no hat" entry still has a place in a list.
    static GameObject* BuildHeadwear(Transform* head, const HeadwearLook& look, const Color& skin,
                                     const std::string& name, int layer);

    // A rifle pointing along +Z of `parent`; its "Muzzle" child marks the barrel's end.
    static GameObject* BuildGun(Transform* parent, const GunLook& look, const std::string& name, int layer);

    // A coloured primitive under `parent`. `size` is the world size for an unscaled parent (cylinders and
    // capsules are 2 tall at scale 1, so their height is halved into the scale).
    static GameObject* Piece(const std::string& name, Transform* parent, PrimitiveType shape,
                             const glm::vec3& localPos, const glm::vec3& size, const Color& color, int layer,
                             const glm::vec3& euler = glm::vec3(0.0f));
};

}  // namespace ls
