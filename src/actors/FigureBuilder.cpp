#include "actors/FigureBuilder.h"

#include "actors/CharacterPresetSelectionScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

namespace {

struct PartSpec {
    const char* name;
    PrimitiveType shape;
    glm::vec3 centre;  // above the feet
    glm::vec3 size;
    glm::vec3 anchor;  // the joint with the torso, in the part's unit space
    float mass;
};

// Head, torso, arms, legs: about 1.8 m tall, the torso centre 1.2 m above the feet.
constexpr PartSpec kParts[] = {
    {"Head",
     PrimitiveType::Sphere,
     {0, FigureBuilder::kHeadCentre, 0},
     {0.28f, 0.28f, 0.28f},
     {0, -0.5f, 0},
     5},
    {"Torso", PrimitiveType::Box, {0, FigureBuilder::kTorsoCentre, 0}, {0.42f, 0.6f, 0.24f}, {0, 0, 0}, 30},
    {"ArmL", PrimitiveType::Box, {-0.29f, 1.16f, 0}, {0.13f, 0.62f, 0.14f}, {0, 0.45f, 0}, 4},
    {"ArmR", PrimitiveType::Box, {0.29f, 1.16f, 0}, {0.13f, 0.62f, 0.14f}, {0, 0.45f, 0}, 4},
    {"LegL", PrimitiveType::Box, {-0.1f, 0.45f, 0}, {0.16f, 0.9f, 0.2f}, {0, 0.5f, 0}, 8},
    {"LegR", PrimitiveType::Box, {0.1f, 0.45f, 0}, {0.16f, 0.9f, 0.2f}, {0, 0.5f, 0}, 8},
};

void Paint(GameObject* go, PrimitiveType shape, const Color& color) {
    auto* r = go->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->material().color = color;
}

}  // namespace

GameObject* FigureBuilder::Piece(const std::string& name, Transform* parent, PrimitiveType shape,
                                 const glm::vec3& localPos, const glm::vec3& size, const Color& color,
                                 int layer, const glm::vec3& euler) {
    GameObject* go = GameObject::Create(name, parent);
    go->layer = layer;
    Transform& t = go->transform();
    t.SetLocalPosition(localPos);
    t.SetLocalRotation(Quat::Euler(euler));
    glm::vec3 scale = size;
    if (shape == PrimitiveType::Cylinder || shape == PrimitiveType::Capsule) scale.y *= 0.5f;
    if (shape == PrimitiveType::Plane) scale = {size.x / 10.0f, 1.0f, size.z / 10.0f};
    t.SetLocalScale(scale);
    Paint(go, shape, color);
    return go;
}

FigureBody FigureBuilder::BuildBody(const std::string& name, int layer, const Color& skin, float scale) {
    FigureBody b;
    b.root = GameObject::Create(name);
    b.root->layer = layer;
    b.root->transform().SetLocalScale(glm::vec3(scale));
    GameObject** slots[] = {&b.head, &b.torso, &b.armL, &b.armR, &b.legL, &b.legR};
    std::vector<CharacterJoint*> joints;
    for (size_t i = 0; i < std::size(kParts); ++i) {
        const PartSpec& s = kParts[i];
        GameObject* part = Piece(s.name, &b.root->transform(), s.shape, s.centre, s.size, skin, layer);
        *slots[i] = part;
        Collider* hit = nullptr;
        if (s.shape == PrimitiveType::Sphere)
            hit = part->AddComponent<SphereCollider>();  // radius 0.5 in the part's unit space
        else
            hit = part->AddComponent<BoxCollider>();
        b.hitBoxes.push_back(hit);
        auto* rb = part->AddComponent<Rigidbody>();
        rb->mass = s.mass;
        rb->SetKinematic(true);
        b.bodies.push_back(rb);
        if (part != b.torso) {
            auto* j = part->AddComponent<CharacterJoint>();
            j->anchor = s.anchor;
            joints.push_back(j);
        }
    }
    Rigidbody* torsoBody = b.torso->GetComponent<Rigidbody>();
    for (CharacterJoint* j : joints) j->connectedBody = torsoBody;
    return b;
}

void FigureBuilder::AddLooks(const FigureBody& body, CharacterPresetSelectionScript& selector,
                             const std::vector<PresetLook>& looks, const Color& skin) {
    const int layer = body.root->layer;
    for (size_t i = 0; i < looks.size(); ++i) {
        const PresetLook& look = looks[i];
        const std::string n = "_" + std::to_string(i);
        CharacterPresetInfo preset;
        auto add = [&](GameObject* go) { preset.ItemsInPreset.emplace_back(go); };
        add(Piece("Shirt" + n, &body.torso->transform(), PrimitiveType::Box, {0, 0, 0}, {1.06f, 1.0f, 1.1f},
                  look.shirt, layer));
        if (look.hasVest)
            add(Piece("Vest" + n, &body.torso->transform(), PrimitiveType::Box, {0, 0.06f, 0},
                      {1.14f, 0.78f, 1.22f}, look.vest, layer));
        for (GameObject* arm : {body.armL, body.armR})
            add(Piece("Sleeve" + n, &arm->transform(), PrimitiveType::Box, {0, 0.12f, 0},
                      {1.12f, 0.78f, 1.12f}, look.shirt, layer));
        for (GameObject* leg : {body.legL, body.legR}) {
            add(Piece("Pants" + n, &leg->transform(), PrimitiveType::Box, {0, 0.07f, 0}, {1.1f, 0.86f, 1.1f},
                      look.pants, layer));
            add(Piece("Shoe" + n, &leg->transform(), PrimitiveType::Box, {0, -0.44f, 0.1f},
                      {1.18f, 0.14f, 1.4f}, look.shoes, layer));
        }
        if (look.head.kind != HeadwearKind::None)
            add(BuildHeadwear(&body.head->transform(), look.head, skin, "Headwear" + n, layer));
        preset.SetActive(i == 0);
        selector.AllPresets.push_back(std::move(preset));
    }
}

GameObject* FigureBuilder::BuildHeadwear(Transform* head, const HeadwearLook& look, const Color& skin,
                                         const std::string& name, int layer) {
    GameObject* hw = GameObject::Create(name, head);
    hw->layer = layer;
    Transform* t = &hw->transform();
    const Color c = look.color;
    using P = PrimitiveType;
    switch (look.kind) {
        case HeadwearKind::None:
            break;
        case HeadwearKind::Hair:
            Piece("Hair", t, P::Sphere, {0, 0.12f, -0.04f}, {1.06f, 0.86f, 1.08f}, c, layer);
            break;
        case HeadwearKind::Cap:
            Piece("Crown", t, P::Sphere, {0, 0.2f, 0}, {1.08f, 0.7f, 1.08f}, c, layer);
            Piece("Brim", t, P::Box, {0, 0.14f, 0.5f}, {0.8f, 0.06f, 0.45f}, c, layer);
            break;
        case HeadwearKind::Beanie:
            Piece("Knit", t, P::Sphere, {0, 0.22f, 0}, {1.1f, 0.82f, 1.1f}, c, layer);
            break;
        case HeadwearKind::Helmet:
            Piece("Shell", t, P::Sphere, {0, 0.18f, 0}, {1.22f, 0.92f, 1.22f}, c, layer);
            Piece("Rim", t, P::Cylinder, {0, 0.08f, 0}, {1.28f, 0.06f, 1.28f}, c, layer);
            break;
        case HeadwearKind::Balaclava:
            Piece("Mask", t, P::Sphere, {0, 0, 0}, {1.07f, 1.07f, 1.07f}, c, layer);
            Piece("EyeSlit", t, P::Box, {0, 0.08f, 0.46f}, {0.6f, 0.14f, 0.16f}, skin, layer);
            break;
        case HeadwearKind::Beret:
            Piece("Beret", t, P::Cylinder, {0.06f, 0.42f, 0}, {1.02f, 0.16f, 1.0f}, c, layer, {0, 0, 12});
            break;
        case HeadwearKind::Bandana:
            Piece("Band", t, P::Box, {0, 0.2f, 0}, {1.08f, 0.22f, 1.08f}, c, layer);
            break;
        case HeadwearKind::Cowboy:
            Piece("Brim", t, P::Cylinder, {0, 0.3f, 0}, {1.7f, 0.06f, 1.7f}, c, layer);
            Piece("Crown", t, P::Cylinder, {0, 0.5f, 0}, {0.95f, 0.4f, 0.95f}, c, layer);
            break;
        case HeadwearKind::TopHat:
            Piece("Brim", t, P::Cylinder, {0, 0.35f, 0}, {1.4f, 0.06f, 1.4f}, c, layer);
            Piece("Crown", t, P::Cylinder, {0, 0.75f, 0}, {0.85f, 0.8f, 0.85f}, c, layer);
            break;
    }
    return hw;
}

GameObject* FigureBuilder::BuildGun(Transform* parent, const GunLook& look, const std::string& name,
                                    int layer) {
    GameObject* gun = GameObject::Create(name, parent);
    gun->layer = layer;
    Transform* t = &gun->transform();
    const float L = look.length;
    using P = PrimitiveType;
    Piece("Body", t, P::Box, {0, 0, 0.05f * L}, {0.07f, 0.1f, 0.5f * L}, look.body, layer);
    Piece("Stock", t, P::Box, {0, -0.03f, -0.32f * L}, {0.06f, 0.13f, 0.28f}, look.body, layer);
    Piece("Barrel", t, P::Cylinder, {0, 0.02f, 0.575f * L}, {0.03f, 0.55f * L, 0.03f}, look.accent, layer,
          {90, 0, 0});
    Piece("Magazine", t, P::Box, {0, -0.1f, 0.08f * L}, {0.05f, 0.13f, 0.07f}, look.accent, layer);
    if (look.scope)
        Piece("Scope", t, P::Cylinder, {0, 0.1f, 0.05f * L}, {0.05f, 0.26f, 0.05f}, look.accent, layer,
              {90, 0, 0});
    GameObject* muzzle = GameObject::Create("Muzzle", t);
    muzzle->layer = layer;
    muzzle->transform().SetLocalPosition({0, 0.02f, 0.85f * L});
    return gun;
}

}  // namespace ls
