// The human figure, its headwear and its rifle. Sizes are metres; the figure stands on the origin facing
// +Z, about 1.8 m tall. Every part's node sits at its joint (a shoulder, an elbow, a hip, a knee, the neck),
// so the game turns each part about its own origin and ties the ragdoll there. Materials named after a
// look's colours (skin, shirt, pants, shoes, vest, hat; body and accent on guns) are painted by the game
// from content/figures.json and content/shop.json; any other material keeps its colour.
#include <glm/gtc/matrix_transform.hpp>

#include "ModelMesh.h"

namespace modelgen {

namespace {

// Shoulder joints sit beside the chest, so an arm's hit box stays clear of the torso's.
constexpr float kShoulder = 0.245f;

const glm::vec4 kSkin = Rgb(0xd2a27c), kShirt = Rgb(0x56613a), kPants = Rgb(0x414a2c), kShoes = Rgb(0x22261a),
                kVest = Rgb(0x2e3322), kHat = Rgb(0x3c442a);

// A limb hanging from its joint: rings listed from the joint down, as (drop, half-width, half-depth). Limbs
// reach a few centimetres past the joints they share, so a bent elbow or knee shows no gap and the joint
// itself (where a part's node, and a slow-motion shot's target, is) lies inside both.
Node Limb(const char* name, glm::vec3 joint, const char* material, glm::vec4 color,
          std::initializer_list<glm::vec3> rings, int sides) {
    Node n;
    n.name = name;
    n.translation = joint;
    std::vector<Ring> r;
    for (auto it = std::rbegin(rings); it != std::rend(rings); ++it) r.push_back({-it->x, it->y, it->z});
    Loft(n.Add(material, color), r, sides);
    return n;
}

Node Torso() {
    Node n;
    n.name = "Torso";
    n.translation = {0, 1.2f, 0};
    // The pelvis in the trousers' colour, the chest and shoulders in the shirt's.
    Loft(n.Add("pants", kPants), {{-0.3f, 0.16f, 0.1f}, {-0.22f, 0.172f, 0.11f}, {-0.15f, 0.162f, 0.102f}}, 8,
         true, false);
    Loft(n.Add("shirt", kShirt),
         {{-0.15f, 0.162f, 0.102f},
          {-0.03f, 0.16f, 0.104f, 0, 0.005f},
          {0.1f, 0.178f, 0.118f, 0, 0.012f},
          {0.22f, 0.18f, 0.11f, 0, 0.005f},
          {0.29f, 0.11f, 0.078f}},
         8, false, true);
    Node& neck = n.Child("Neck", {0, 0.26f, 0});
    Loft(neck.Add("skin", kSkin), {{0, 0.05f, 0.055f}, {0.1f, 0.048f, 0.052f, 0, 0.005f}}, 6);
    // Worn only by the looks that have one, a little outside the shirt.
    Node& vest = n.Child("Vest", {0, 0, 0});
    Loft(vest.Add("vest", kVest),
         {{-0.16f, 0.172f, 0.114f},
          {-0.03f, 0.17f, 0.116f, 0, 0.005f},
          {0.1f, 0.186f, 0.13f, 0, 0.012f},
          {0.2f, 0.186f, 0.122f, 0, 0.006f}},
         8);
    Part& pockets = vest.Add("vest", kVest);
    for (float x : {-0.08f, 0.0f, 0.08f})
        Box(pockets, {x - 0.03f, -0.05f, 0.115f}, {x + 0.03f, 0.03f, 0.15f});
    return n;
}

Node Head() {
    Node n;
    n.name = "Head";
    n.translation = {0, 1.53f, 0};
    Part& skin = n.Add("skin", kSkin);
    Loft(skin,
         {{-0.02f, 0.04f, 0.045f, 0, -0.005f},
          {0.035f, 0.072f, 0.085f, 0, 0.018f},
          {0.095f, 0.085f, 0.1f, 0, 0.01f},
          {0.16f, 0.09f, 0.104f},
          {0.22f, 0.076f, 0.09f, 0, -0.005f},
          {0.255f, 0.035f, 0.045f, 0, -0.005f}},
         8);
    // A nose and ears give the head a front and sides at a distance.
    Box(skin, {-0.014f, 0.075f, 0.1f}, {0.014f, 0.125f, 0.128f});
    for (float x : {-1.0f, 1.0f})
        Box(skin, {x * 0.098f - 0.012f, 0.09f, -0.02f}, {x * 0.098f + 0.012f, 0.145f, 0.02f});
    return n;
}

Node Arm(bool left) {
    const float x = left ? -kShoulder : kShoulder;
    Node upper = Limb(left ? "UpperArmL" : "UpperArmR", {x, 1.44f, 0}, "shirt", kShirt,
                      {{-0.04f, 0.035f, 0.04f},
                       {0, 0.055f, 0.055f},
                       {0.14f, 0.05f, 0.05f},
                       {0.3f, 0.042f, 0.042f},
                       {0.33f, 0.03f, 0.03f}},
                      6);
    return upper;
}

Node Forearm(bool left) {
    const float x = left ? -kShoulder : kShoulder;
    Node lower = Limb(
        left ? "LowerArmL" : "LowerArmR", {x, 1.14f, 0}, "shirt", kShirt,
        {{-0.035f, 0.034f, 0.034f}, {0.0f, 0.043f, 0.043f}, {0.1f, 0.042f, 0.044f}, {0.25f, 0.032f, 0.036f}},
        6);
    Node& hand = lower.Child(left ? "HandL" : "HandR", {0, -0.25f, 0});
    Loft(hand.Add("skin", kSkin), {{-0.095f, 0.016f, 0.03f}, {-0.06f, 0.026f, 0.045f}, {0.0f, 0.03f, 0.04f}},
         6);
    return lower;
}

Node Thigh(bool left) {
    const float x = left ? -0.095f : 0.095f;
    return Limb(left ? "UpperLegL" : "UpperLegR", {x, 0.92f, 0}, "pants", kPants,
                {{-0.05f, 0.07f, 0.08f},
                 {0, 0.08f, 0.085f},
                 {0.2f, 0.068f, 0.072f},
                 {0.45f, 0.052f, 0.056f},
                 {0.48f, 0.04f, 0.042f}},
                6);
}

Node Shin(bool left) {
    const float x = left ? -0.095f : 0.095f;
    Node lower = Limb(
        left ? "LowerLegL" : "LowerLegR", {x, 0.47f, 0}, "pants", kPants,
        {{-0.035f, 0.042f, 0.045f}, {0.0f, 0.052f, 0.056f}, {0.12f, 0.05f, 0.058f}, {0.4f, 0.036f, 0.04f}},
        6);
    Node& boot = lower.Child(left ? "BootL" : "BootR", {0, -0.4f, 0});
    Part& b = boot.Add("shoes", kShoes);
    Box(b, {-0.046f, -0.07f, -0.06f}, {0.046f, -0.025f, 0.15f});   // sole and toe
    Box(b, {-0.043f, -0.025f, -0.055f}, {0.043f, 0.07f, 0.055f});  // shaft
    Box(b, {-0.042f, -0.025f, 0.055f}, {0.042f, 0.01f, 0.13f});    // instep
    return lower;
}

Model Human() {
    Model m;
    m.file = "models/human.gltf";
    m.roots = {Head(),         Torso(),     Arm(true),    Arm(false), Forearm(true),
               Forearm(false), Thigh(true), Thigh(false), Shin(true), Shin(false)};
    return m;
}

// Headwear in the head's space: its origin at the top of the neck, the crown 0.255 m above it, the face
// towards +Z.
Model Headwear(const char* kind) {
    Model m;
    m.file = std::string("models/headwear/") + kind + ".gltf";
    Node n;
    n.name = kind;
    const std::string k = kind;
    Part& hat = n.Add("hat", kHat);
    if (k == "hair") {
        Loft(hat,
             {{0.12f, 0.095f, 0.11f, 0, -0.006f},
              {0.2f, 0.089f, 0.104f, 0, -0.006f},
              {0.245f, 0.072f, 0.088f, 0, -0.008f},
              {0.272f, 0.03f, 0.04f, 0, -0.01f}},
             8);
        Box(hat, {-0.085f, 0.05f, -0.112f}, {0.085f, 0.14f, -0.05f});  // the back of the head
    } else if (k == "cap") {
        Loft(hat,
             {{0.15f, 0.096f, 0.11f}, {0.22f, 0.088f, 0.1f}, {0.262f, 0.06f, 0.07f}, {0.278f, 0.02f, 0.025f}},
             8);
        Box(hat, {-0.075f, 0.15f, 0.06f}, {0.075f, 0.165f, 0.2f},
            glm::rotate(glm::mat4(1), glm::radians(8.0f), {1, 0, 0}));
    } else if (k == "beanie") {
        Loft(hat,
             {{0.13f, 0.1f, 0.114f},
              {0.17f, 0.1f, 0.114f},
              {0.172f, 0.094f, 0.108f},
              {0.25f, 0.085f, 0.098f},
              {0.29f, 0.05f, 0.06f},
              {0.305f, 0.015f, 0.02f}},
             8);
    } else if (k == "helmet") {
        Loft(hat,
             {{0.1f, 0.125f, 0.14f},
              {0.12f, 0.11f, 0.125f},
              {0.2f, 0.108f, 0.122f},
              {0.27f, 0.085f, 0.098f},
              {0.305f, 0.04f, 0.048f}},
             10);
    } else if (k == "balaclava") {
        Loft(hat,
             {{-0.01f, 0.05f, 0.056f, 0, -0.005f},
              {0.035f, 0.077f, 0.09f, 0, 0.018f},
              {0.095f, 0.09f, 0.105f, 0, 0.01f},
              {0.16f, 0.095f, 0.109f},
              {0.22f, 0.081f, 0.095f, 0, -0.005f},
              {0.262f, 0.038f, 0.048f, 0, -0.005f}},
             8);
        Box(n.Add("skin", kSkin), {-0.06f, 0.12f, 0.098f}, {0.06f, 0.15f, 0.118f});  // the eye slit
    } else if (k == "beret") {
        // Pulled down to one side: tilted about the crown, not about the neck.
        const glm::mat4 tilt = glm::translate(glm::mat4(1), {0, 0.23f, 0}) *
                               glm::rotate(glm::mat4(1), glm::radians(-14.0f), {0, 0, 1}) *
                               glm::translate(glm::mat4(1), {0, -0.23f, 0});
        Loft(hat,
             {{0.185f, 0.093f, 0.106f},
              {0.222f, 0.112f, 0.12f, 0.015f},
              {0.252f, 0.102f, 0.112f, 0.02f},
              {0.264f, 0.05f, 0.055f, 0.02f}},
             10, true, true, tilt);
    } else if (k == "bandana") {
        Loft(hat, {{0.14f, 0.094f, 0.108f}, {0.2f, 0.09f, 0.104f}}, 8, false, false);
        Loft(hat, {{0.2f, 0.09f, 0.104f}, {0.24f, 0.075f, 0.09f}, {0.265f, 0.035f, 0.045f}}, 8, false, true);
        Box(hat, {-0.02f, 0.12f, -0.13f}, {0.02f, 0.18f, -0.09f});  // the knot
    } else if (k == "cowboy") {
        Loft(hat, {{0.2f, 0.2f, 0.21f}, {0.215f, 0.2f, 0.21f}}, 12);  // brim
        Loft(hat, {{0.215f, 0.094f, 0.105f}, {0.31f, 0.084f, 0.098f}, {0.33f, 0.06f, 0.075f}}, 10, false,
             true);
    } else if (k == "tophat") {
        Loft(hat, {{0.22f, 0.15f, 0.16f}, {0.232f, 0.15f, 0.16f}}, 12);
        Loft(hat, {{0.232f, 0.088f, 0.098f}, {0.44f, 0.09f, 0.1f}}, 10, false, true);
    }
    m.roots.push_back(std::move(n));
    return m;
}

// A rifle with its grip on the origin, pointing along +Z; "Muzzle" marks the barrel's end, and the points a
// shooter holds it by are marked too: "Butt" (the shoulder), "Grip" (the right palm) and "ForeEnd" (the
// left palm, under the handguard). A gun's length setting stretches the model along Z, all but its stock,
// so every gun fits the same shoulder and hand.
Model Rifle() {
    Model m;
    m.file = "models/rifle.gltf";
    Node gun;
    gun.name = "Rifle";
    const glm::vec4 body = Rgb(0x2a2a2a), accent = Rgb(0x5a4632);
    Node& receiver = gun.Child("Body", {0, 0, 0});
    Box(receiver.Add("body", body), {-0.035f, -0.02f, -0.08f}, {0.035f, 0.07f, 0.28f});
    Node& stock = gun.Child("Stock", {0, 0, 0});
    Part& s = stock.Add("accent", accent);
    Box(s, {-0.03f, -0.06f, -0.42f}, {0.03f, 0.055f, -0.08f});
    Box(s, {-0.025f, -0.09f, -0.1f}, {0.025f, 0.0f, -0.05f},
        glm::rotate(glm::mat4(1), glm::radians(-15.0f), {1, 0, 0}));
    stock.Child("Butt", {0, 0, -0.42f});
    stock.Child("Grip", {0, -0.045f, -0.075f});
    Node& guard = gun.Child("Handguard", {0, 0, 0});
    Box(guard.Add("accent", accent), {-0.032f, -0.025f, 0.28f}, {0.032f, 0.05f, 0.52f});
    guard.Child("ForeEnd", {0, -0.04f, 0.33f});
    Node& barrel = gun.Child("Barrel", {0, 0.02f, 0});
    Loft(barrel.Add("body", body), {{0.5f, 0.013f, 0.013f}, {0.86f, 0.011f, 0.011f}}, 6, true, true,
         glm::rotate(glm::mat4(1), glm::radians(90.0f), {1, 0, 0}) * glm::scale(glm::mat4(1), {1, 1, 1}));
    Node& mag = gun.Child("Magazine", {0, 0, 0});
    Box(mag.Add("body", body), {-0.022f, -0.16f, 0.1f}, {0.022f, -0.02f, 0.17f},
        glm::rotate(glm::mat4(1), glm::radians(12.0f), {1, 0, 0}));
    Node& scope = gun.Child("Scope", {0, 0.11f, 0});
    Loft(scope.Add("body", body),
         {{-0.12f, 0.024f, 0.024f}, {-0.06f, 0.02f, 0.02f}, {0.1f, 0.02f, 0.02f}, {0.16f, 0.026f, 0.026f}}, 6,
         true, true, glm::rotate(glm::mat4(1), glm::radians(90.0f), {1, 0, 0}));
    Box(scope.Add("body", body), {-0.01f, -0.045f, -0.02f}, {0.01f, -0.015f, 0.02f});  // mount
    gun.Child("Muzzle", {0, 0.02f, 0.86f});
    m.roots.push_back(std::move(gun));
    return m;
}

}  // namespace

std::vector<Model> FigureModels() {
    std::vector<Model> out{Human(), Rifle()};
    for (const char* k :
         {"hair", "cap", "beanie", "helmet", "balaclava", "beret", "bandana", "cowboy", "tophat"})
        out.push_back(Headwear(k));
    return out;
}

}  // namespace modelgen
