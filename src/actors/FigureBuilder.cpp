/*
 * Builds jointed figures, their switchable looks, headwear and guns out of model nodes and plain
 * shapes. BuildBody comes first: it makes one object per body part, draws the skin and notes in
 * the FigureBody which objects carry clothes. AddLooks then reads that list, hangs clothes for
 * each look on those objects and hands the presets to the selector. Painted makes the meshes for
 * all model geometry and keeps them in one cache for the life of the program, so figures in equal
 * colours share them.
 */
#include "actors/FigureBuilder.h"

#include <map>
#include <optional>
#include <tuple>

#include "actors/CharacterPresetSelectionScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

namespace {

// Head, torso, arms and legs, parents before children.
constexpr FigurePart kParts[] = {
    {"Head", FigurePart::Torso, 5},
    {"Torso", -1, 30},
    {"UpperArmL", FigurePart::Torso, 2.5f},
    {"UpperArmR", FigurePart::Torso, 2.5f},
    {"LowerArmL", FigurePart::UpperArmL, 1.5f},
    {"LowerArmR", FigurePart::UpperArmR, 1.5f},
    {"UpperLegL", FigurePart::Torso, 7},
    {"UpperLegR", FigurePart::Torso, 7},
    {"LowerLegL", FigurePart::UpperLegL, 4},
    {"LowerLegR", FigurePart::UpperLegR, 4},
};
// Checks only the number of rows. Their order must match the ids too, because BuildBody uses the
// row index as the part id.
static_assert(std::size(kParts) == FigurePart::Count);

// The colour each named material of a model is painted in; none means its triangles are left out.
using Palette = std::map<std::string, Color>;

// A model node's triangles in the palette's colours, baked into the vertices, so every figure in the
// same colours shares one mesh. Meshes are kept with the model they came from (which keeps the node's
// address from being reused while it is a key).
std::shared_ptr<const PrimitiveMesh> Painted(const std::shared_ptr<const MeshAsset>& model,
                                             const MeshAsset::Node& node, const Palette& palette,
                                             bool keepOthers) {
    using Key = std::tuple<const MeshAsset::Node*, std::string, bool>;
    struct Entry {
        std::shared_ptr<const MeshAsset> model;
        std::shared_ptr<const PrimitiveMesh> mesh;
    };
    static std::map<Key, Entry> cache;
    std::string colours;
    for (const auto& [slot, c] : palette)
        colours +=
            slot + "=" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ";";
    // keepOthers belongs in the key: the same node and colours give a different mesh when unlisted
    // materials are kept.
    const Key key{&node, colours, keepOthers};
    if (auto it = cache.find(key); it != cache.end()) return it->second.mesh;
    auto mesh = std::make_shared<PrimitiveMesh>();
    bool closed = true;
    for (const MeshAsset::Part& part : node.parts) {
        auto slot = palette.find(part.material);
        if (slot == palette.end() && !keepOthers) continue;
        // A material outside the palette gets here only with keepOthers, and then takes the colour
        // the model gave it.
        const Color c = slot != palette.end() ? slot->second : part.color;
        const PrimitiveMesh& src = *part.mesh;
        const auto base = static_cast<uint32_t>(mesh->vertices.size());
        // Indices are 16 bits wide. With 60000 vertices in and 6000 to come the sum is 66000, so
        // this part and those after it are left out.
        if (base + src.vertices.size() > 65535) break;
        mesh->vertices.insert(mesh->vertices.end(), src.vertices.begin(), src.vertices.end());
        for (size_t i = 0; i < src.vertices.size(); ++i) {
            const glm::vec3 own = i < src.colors.size() ? src.colors[i] : glm::vec3(1.0f);
            // The palette tints the model's own vertex colour rather than replacing it: 0.5 under
            // a palette value of 0.8 gives 0.4. Vertices without a colour count as white.
            mesh->colors.push_back(own * glm::vec3(c.r, c.g, c.b));
        }
        // Each part numbers its vertices from 0, so index 3 of a part that starts at vertex 100
        // becomes 103.
        for (uint16_t i : src.indices) mesh->indices.push_back(static_cast<uint16_t>(base + i));
        // One open part makes the whole mesh open.
        closed = closed && src.closed;
    }
    mesh->closed = closed;
    mesh->MeasureBounds();
    // A mesh with no triangles is cached and returned as well, never null, which lets AddLooks
    // test its indices directly.
    cache[key] = {model, mesh};
    return mesh;
}

// Materials a look paints; everything else on a figure is its skin or keeps the model's colour.
bool IsClothing(const std::string& material) {
    return material == "shirt" || material == "pants" || material == "shoes" || material == "vest";
}

bool HasClothing(const MeshAsset::Node& node) {
    for (const MeshAsset::Part& p : node.parts)
        if (IsClothing(p.material)) return true;
    return false;
}

void Place(GameObject* go, const MeshAsset::Node& node) {
    Transform& t = go->transform();
    t.SetLocalPosition(node.translation);
    t.SetLocalRotation(node.rotation);
    t.SetLocalScale(node.scale);
}

void Draw(GameObject* go, std::shared_ptr<const PrimitiveMesh> mesh) {
    // Nothing to draw means no renderer, so a node that only groups others stays a bare object.
    if (!mesh || mesh->indices.empty()) return;
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
}

// The node's fixed colours (skin and the model's own) on `go`, and the same for its child nodes as child
// objects; the objects that carry clothes are noted for the looks.
void Skin(FigureBody& b, GameObject* go, const MeshAsset::Node& node, const Color& skin, int layer) {
    Palette fixed{{"skin", skin}};
    // Clothing is kept out of this palette, and Painted drops what is not listed, so clothes are
    // drawn only by the objects AddLooks makes.
    for (const MeshAsset::Part& p : node.parts)
        if (!IsClothing(p.material) && p.material != "skin") fixed[p.material] = p.color;
    Draw(go, Painted(b.model, node, fixed, false));
    // The node pointer leads into b.model, which the FigureBody holds; the two have to be kept
    // together.
    if (HasClothing(node)) b.dressed.emplace_back(go, &node);
    for (int c : node.children) {
        const MeshAsset::Node& child = b.model->nodes[static_cast<size_t>(c)];
        GameObject* sub = GameObject::Create(child.name.empty() ? "Node" : child.name, &go->transform());
        sub->layer = layer;
        Place(sub, child);
        Skin(b, sub, child, skin, layer);
    }
}

// Copies a model's node tree under `parent`, every material painted by `palette` or its own colour.
void Copy(const std::shared_ptr<const MeshAsset>& model, const MeshAsset::Node& node, GameObject* go,
          const Palette& palette, int layer) {
    // Draws on the object it is given and places only the children, so the caller has to Place the
    // first object itself.
    Draw(go, Painted(model, node, palette, true));
    for (int c : node.children) {
        const MeshAsset::Node& child = model->nodes[static_cast<size_t>(c)];
        GameObject* sub = GameObject::Create(child.name.empty() ? "Node" : child.name, &go->transform());
        sub->layer = layer;
        Place(sub, child);
        Copy(model, child, sub, palette, layer);
    }
}

}  // namespace

// There is no range check: id must be from 0 to Count - 1, so the Torso's parent of -1 must not be
// passed on.
const FigurePart& FigurePart::Info(int id) {
    return kParts[static_cast<size_t>(id)];
}

GameObject* FigureBuilder::Piece(const std::string& name, Transform* parent, PrimitiveType shape,
                                 const glm::vec3& localPos, const glm::vec3& size, const Color& color,
                                 int layer, const glm::vec3& euler) {
    GameObject* go = GameObject::Create(name, parent);
    go->layer = layer;
    Transform& t = go->transform();
    t.SetLocalPosition(localPos);
    t.SetLocalRotation(Quat::Euler(euler));
    // Size is the wanted extent, turned into a scale per shape: a capsule 1.8 high gets a y scale
    // of 0.9, and a 20 by 5 plane gets 2 and 0.5, its height being ignored.
    glm::vec3 scale = size;
    if (shape == PrimitiveType::Cylinder || shape == PrimitiveType::Capsule) scale.y *= 0.5f;
    if (shape == PrimitiveType::Plane) scale = {size.x / 10.0f, 1.0f, size.z / 10.0f};
    t.SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->material().color = color;
    return go;
}

FigureBody FigureBuilder::BuildBody(const std::string& name, int layer, const Color& skin, float scale,
                                    std::shared_ptr<const MeshAsset> model) {
    FigureBody b;
    b.model = std::move(model);
    b.root = GameObject::Create(name);
    b.root->layer = layer;
    // The scale sits on the root alone; the parts below inherit it.
    b.root->transform().SetLocalScale(glm::vec3(scale));
    for (int i = 0; i < FigurePart::Count; ++i) {
        const FigurePart& info = kParts[i];
        GameObject* part = GameObject::Create(info.name, &b.root->transform());
        part->layer = layer;
        b.parts[static_cast<size_t>(i)] = part;
        // The content check makes sure every part's node is there.
        const MeshAsset::Node* node = b.model ? b.model->Find(info.name) : nullptr;
        // Added before the node is looked at, so every part has a hit box, if only one with the
        // default size.
        auto* hit = part->AddComponent<BoxCollider>();
        if (node) {
            Place(part, *node);
            Skin(b, part, *node, skin, layer);
            glm::vec3 lo, hi;
            b.model->Bounds(*node, lo, hi);
            // Bounds that come back inverted hold no geometry, so the box keeps its defaults.
            if (lo.x <= hi.x) {
                hit->SetCenter((lo + hi) * 0.5f);
                // From -0.1 to 0.3 the centre is 0.1 and the size 0.4. A flat part still gets a
                // thickness of 0.01.
                hit->SetSize(glm::max(hi - lo, glm::vec3(0.01f)));
            }
        }
        b.hitBoxes.push_back(hit);
        auto* rb = part->AddComponent<Rigidbody>();
        // The masses in the table add up to 65, with the torso at 30 and the two legs at 22.
        rb->mass = info.mass;
        rb->SetKinematic(true);
        // Pushed once per part without exception, so the position in bodies equals the part id;
        // the joints below count on that.
        b.bodies.push_back(rb);
    }
    // Joints need a second pass because the Head comes before the Torso in the table, and its
    // parent's body would not exist yet.
    for (int i = 0; i < FigurePart::Count; ++i) {
        // The Torso has no parent and gets no joint; the others hang from it directly or through
        // an upper limb.
        if (kParts[i].parent < 0) continue;
        auto* j = b.parts[static_cast<size_t>(i)]->AddComponent<CharacterJoint>();
        j->anchor = glm::vec3(0.0f);
        j->SetConnectedBody(b.bodies[static_cast<size_t>(kParts[i].parent)]);
    }
    b.head = b.parts[FigurePart::Head];
    b.torso = b.parts[FigurePart::Torso];
    return b;
}

void FigureBuilder::AddLooks(const FigureBody& body, CharacterPresetSelectionScript& selector,
                             const std::vector<PresetLook>& looks, const Color& skin,
                             const FigureModels& models) {
    const int layer = body.root->layer;
    for (size_t i = 0; i < looks.size(); ++i) {
        const PresetLook& look = looks[i];
        const std::string n = "_" + std::to_string(i);
        CharacterPresetInfo preset;
        Palette clothes{{"shirt", look.shirt}, {"pants", look.pants}, {"shoes", look.shoes}};
        // Without this entry Painted leaves the vest triangles out, since AddLooks does not keep
        // other materials.
        if (look.hasVest) clothes["vest"] = look.vest;
        for (const auto& [go, node] : body.dressed) {
            std::shared_ptr<const PrimitiveMesh> mesh = Painted(body.model, *node, clothes, false);
            if (mesh->indices.empty()) continue;  // a vest on a look without one
            // Being a child of the part's object, the clothes follow every move of that part.
            GameObject* item = GameObject::Create("Clothes" + n, &go->transform());
            item->layer = layer;
            Draw(item, std::move(mesh));
            preset.ItemsInPreset.emplace_back(item);
        }
        if (look.head.kind != HeadwearKind::None)
            preset.ItemsInPreset.emplace_back(
                BuildHeadwear(&body.head->transform(), look.head, skin, "Headwear" + n, layer, models));
        // Only look 0 starts visible. The selector's index and pointer are not set here; that
        // takes a call to SetPreset.
        preset.SetActive(i == 0);
        selector.AllPresets.push_back(std::move(preset));
    }
}

GameObject* FigureBuilder::BuildHeadwear(Transform* head, const HeadwearLook& look, const Color& skin,
                                         const std::string& name, int layer, const FigureModels& models) {
    GameObject* hw = GameObject::Create(name, head);
    hw->layer = layer;
    auto it = models.headwear.find(look.kind);
    // With no model for this kind the empty object is still returned, so the caller can list and
    // switch it like any other.
    if (look.kind == HeadwearKind::None || it == models.headwear.end() || !it->second) return hw;
    const Palette palette{{"hat", look.color}, {"skin", skin}};
    for (int root : it->second->roots) {
        const MeshAsset::Node& node = it->second->nodes[static_cast<size_t>(root)];
        GameObject* go = GameObject::Create(node.name.empty() ? "Node" : node.name, &hw->transform());
        go->layer = layer;
        Place(go, node);
        Copy(it->second, node, go, palette, layer);
    }
    return hw;
}

// Searches depth first through everything below the gun, not the gun itself, and returns the first
// match, or null.
Transform* FigureBuilder::GunMark(const Transform& gun, std::string_view name) {
    for (Transform* c : gun.children()) {
        if (c->gameObject()->name == name) return c;
        if (Transform* below = GunMark(*c, name)) return below;
    }
    return nullptr;
}

GameObject* FigureBuilder::BuildGun(Transform* parent, const GunLook& look, const std::string& name,
                                    int layer, const FigureModels& models) {
    GameObject* gun = GameObject::Create(name, parent);
    gun->layer = layer;
    gun->transform().SetLocalScale({1, 1, look.length});
    if (models.rifle) {
        const Palette palette{{"body", look.body}, {"accent", look.accent}};
        for (int root : models.rifle->roots) {
            const MeshAsset::Node& node = models.rifle->nodes[static_cast<size_t>(root)];
            // The model's root is the gun itself: its children go straight under this object.
            Place(gun, node);
            // Place has just overwritten the scale set above, so the length is multiplied in again
            // on top of the node's own scale.
            gun->transform().SetLocalScale(node.scale * glm::vec3(1, 1, look.length));
            Copy(models.rifle, node, gun, palette, layer);
        }
    }
    Transform* stock = gun->transform().Find("Stock");
    // A longer gun has a longer barrel, not a longer stock: the butt and the grip stay a shooter's reach
    // apart.
    if (stock && look.length > 0)
        stock->SetLocalScale(stock->localScale() * glm::vec3(1, 1, 1.0f / look.length));
    if (Transform* scope = gun->transform().Find("Scope")) scope->gameObject()->SetActive(look.scope);
    // Without a model the points a shot and a shooter need still have a place.
    const std::pair<const char*, glm::vec3> marks[] = {{"Muzzle", {0, 0.02f, 0.85f}},
                                                       {"Butt", {0, 0, -0.42f}},
                                                       {"Grip", {0, -0.045f, -0.075f}},
                                                       {"ForeEnd", {0, -0.04f, 0.33f}}};
    for (const auto& [name, at] : marks) {
        // A mark the model brings along, at any depth, wins over the default position.
        if (GunMark(gun->transform(), name)) continue;
        // Marks behind the origin, Butt and Grip, hang on the stock and escape the stretch. Muzzle
        // and ForeEnd hang on the gun and move with it: at length 1.2 the Muzzle's 0.85 becomes
        // 1.02, if the model adds no scale of its own.
        const bool fixed = stock && at.z < 0;
        GameObject* mark = GameObject::Create(name, fixed ? stock : &gun->transform());
        mark->layer = layer;
        mark->transform().SetLocalPosition(at);
    }
    return gun;
}

}  // namespace ls
