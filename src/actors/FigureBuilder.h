#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "actors/FigureLook.h"
#include "platform/core/GameObject.h"
#include "platform/video/MeshAsset.h"
#include "platform/video/MeshRenderer.h"

namespace ls {

class CharacterPresetSelectionScript;
class Collider;
class Rigidbody;

// The parts of a human figure, each a node of the body model with a hit box, a kinematic rigid body and
// (all but the torso) a CharacterJoint to the part it hangs from, at the part's own origin: the pivot its
// FigurePose turns it about.
struct FigurePart {
    enum Id : int {
        Head,
        Torso,
        UpperArmL,
        UpperArmR,
        LowerArmL,
        LowerArmR,
        UpperLegL,
        UpperLegR,
        LowerLegL,
        LowerLegR,
        Count
    };
    const char* name;  // of the node in the body model and of the part's object
    int parent;        // the part it hangs from; -1 for the torso
    float mass;

    static const FigurePart& Info(int id);
};

struct FigureBody {
    GameObject* root = nullptr;
    GameObject* head = nullptr;
    GameObject* torso = nullptr;
    std::array<GameObject*, FigurePart::Count> parts{};
    std::vector<Rigidbody*> bodies;   // ragdoll bodies, head first, in FigurePart order
    std::vector<Collider*> hitBoxes;  // one per part, same order
    // Objects whose model node has clothes on it, with the node: each look dresses them.
    std::vector<std::pair<GameObject*, const MeshAsset::Node*>> dressed;
    std::shared_ptr<const MeshAsset> model;
    std::vector<GameObject*> Parts() const { return {parts.begin(), parts.end()}; }
};

// Builds human figures out of the body model and their props out of models and primitives. Figures stand
// on their root's origin and face +Z.
class FigureBuilder {
public:
    // Heights above the feet of an unscaled figure.
    static constexpr float kTorsoCentre = 1.2f;
    static constexpr float kHeadCentre = 1.66f;
    static constexpr float kHeight = 1.8f;

    // A new root named `name` with one object per FigurePart, placed as the model's nodes; skin and the
    // model's fixed colours painted on; every part on `layer`.
    static FigureBody BuildBody(const std::string& name, int layer, const Color& skin, float scale,
                                std::shared_ptr<const MeshAsset> model);

    // One preset per look: the clothes of every dressed part in the look's colours. Preset 0 is shown,
    // the others hidden.
    static void AddLooks(const FigureBody& body, CharacterPresetSelectionScript& selector,
                         const std::vector<PresetLook>& looks, const Color& skin, const FigureModels& models);

    // Headwear as a child of the head, from the kind's model (in the head's space). Kind None, or a kind
    // without a model, gives an empty object, so a "no hat" entry still has a place in a list.
    static GameObject* BuildHeadwear(Transform* head, const HeadwearLook& look, const Color& skin,
                                     const std::string& name, int layer, const FigureModels& models);

    // A rifle from the rifle model pointing along +Z of `parent`, its grip at the origin; its "Muzzle"
    // marks the barrel's end, "Butt", "Grip" and "ForeEnd" where a shooter's shoulder and hands go. Its
    // length stretches it ahead of the stock.
    static GameObject* BuildGun(Transform* parent, const GunLook& look, const std::string& name, int layer,
                                const FigureModels& models);

    // The gun's mark of that name ("Muzzle", "Butt", "Grip", "ForeEnd") wherever it hangs in the gun.
    static Transform* GunMark(const Transform& gun, std::string_view name);

    // A coloured primitive under `parent`. `size` is the world size for an unscaled parent (cylinders and
    // capsules are 2 tall at scale 1, so their height is halved into the scale).
    static GameObject* Piece(const std::string& name, Transform* parent, PrimitiveType shape,
                             const glm::vec3& localPos, const glm::vec3& size, const Color& color, int layer,
                             const glm::vec3& euler = glm::vec3(0.0f));
};

}  // namespace ls
