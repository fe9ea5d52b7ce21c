#include "mission/content/MapSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include "actors/GizmoShow.h"
#include "actors/MovePointsHolder.h"
#include "mission/LevelDataHandler.h"
#include "mission/LevelDataSet.h"
#include "mission/content/ContentLoader.h"
#include "mission/content/LayoutSight.h"
#include "mission/content/OpeningFrames.h"
#include "platform/physics/Collider.h"
#include "platform/video/BlobShadow.h"
#include "platform/video/Camera.h"
#include "platform/video/MeshAsset.h"
#include "platform/video/PrimitiveMesh.h"
#include "platform/video/WaterSurface.h"

namespace ls {

namespace {

// The collider matches LayoutSight::ShapeOf, so the geometry checks and the physics world agree.
void AddCollider(GameObject* go, const MapPiece& p) {
    const LayoutSight::Shape s = LayoutSight::ShapeOf(p);
    Collider* c = nullptr;
    switch (s.kind) {
        case LayoutSight::Shape::Kind::None:
            return;
        case LayoutSight::Shape::Kind::Sphere:
            c = go->AddComponent<SphereCollider>();
            break;  // 0.5 of the largest axis
        case LayoutSight::Shape::Kind::Capsule: {
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->SetDirection(s.axis);
            // In the piece's unit space: the mesh is 1 across (2 tall for a capsule mesh).
            cap->SetHeight(p.shape == PrimitiveType::Capsule ? 2.0f : 1.0f);
            cap->SetRadius(0.5f);
            c = cap;
            break;
        }
        case LayoutSight::Shape::Kind::Box: {
            auto* box = go->AddComponent<BoxCollider>();
            if (p.shape == PrimitiveType::Cylinder) box->SetSize({1, 2, 1});
            if (p.shape == PrimitiveType::Plane) box->SetSize({10, 0.01f, 10});
            c = box;
            break;
        }
    }
    c->SetTrigger(p.trigger);
}

GameObject* MakePoint(const std::string& name, Transform* parent, const LayoutPoint& at,
                      SpwanGizmoType type) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetPosition(at.position);
    go->transform().SetRotation(Quat::Euler(0, at.yaw, 0));
    go->AddComponent<GizmoShow>()->SpwanType = type;
    return go;
}

// Builds pieces under the level area, sharing a material between pieces that look alike so the
// renderer can batch them, and one object per kit placement to hold its parts.
class PieceMaker {
public:
    explicit PieceMaker(Transform* area) : area_(area) {}

    void Build(const MapPiece& p) {
        Transform* parent = p.group.empty() ? area_ : Group(p.group);
        GameObject* go = GameObject::Create(p.name, parent);
        go->tag = p.tag;
        go->layer = p.layer;
        Transform& t = go->transform();
        t.SetLocalPosition(p.position);
        t.SetLocalRotation(p.rotation);
        if (p.shadow) {
            auto* blob = go->AddComponent<BlobShadow>();
            blob->radius = 0.5f * std::max(p.size.x, p.size.z);
            return;
        }
        glm::vec3 scale = p.size;
        if (p.shape == PrimitiveType::Cylinder || p.shape == PrimitiveType::Capsule) scale.y *= 0.5f;
        if (p.shape == PrimitiveType::Plane) scale = {p.size.x / 10.0f, 1.0f, p.size.z / 10.0f};
        t.SetLocalScale(scale);
        if (p.collider) AddCollider(go, p);
        if (p.water) {
            // The surface is the box's top face; the box keeps its collider, layer and tag for the shots.
            GameObject* top = GameObject::Create("Surface", &t);
            top->transform().SetLocalPosition({0, 0.5f, 0});
            auto* w = top->AddComponent<WaterSurface>();
            w->size = {1, 1};
            w->deepColor = p.color;
            w->shallowColor = p.water->shallow;
            w->waveHeight = p.water->waves;
            return;
        }
        if (!p.drawn) return;
        if (p.tiled > 0) {
            Tile(p, parent);
            return;
        }
        auto* r = go->AddComponent<MeshRenderer>();
        r->shape = p.shape;
        r->SetSharedMaterial(MaterialFor(p.color, p.variation));
        // What a model's kit still draws of its pieces (the framed openings) goes when the model turns
        // coarse: its far version stands for them.
        if (auto far = farPixelsPerMetre_.find(p.group); far != farPixelsPerMetre_.end()) {
            r->mesh = Primitive(p.shape);
            r->farMesh = Empty();
            r->farPixelsPerMetre = far->second;
        }
    }

    // Notes the placements drawn from models before their pieces are built.
    void Expect(const MapModel& m) { farPixelsPerMetre_[m.group] = FarPixelsPerMetre(m); }

    // A kit placement's model, under the placement's group: an object per node and one per part, the
    // meshes shared by every placement of the kit.
    void Build(const MapModel& m, const std::map<std::string, MapSurface>& surfaces) {
        GameObject* go = GameObject::Create("Model", Group(m.group));
        go->transform().SetLocalPosition(m.position);
        go->transform().SetLocalRotation(m.rotation);
        go->transform().SetLocalScale(m.scale);
        const MeshAsset& a = *m.asset;
        Node(a, a.nodes[static_cast<size_t>(m.node)], &go->transform(), m, surfaces, FarPixelsPerMetre(m));
    }

private:
    // A model turns coarse once its radius spans fewer pixels than this many per metre of it, within
    // limits: that is one distance for most (about 50 m at the post, five times that in the scope), and a
    // little nearer for small props and the largest buildings.
    static constexpr float kFarPxPerMetre = 12.0f, kFarMinPx = 40.0f, kFarMaxPx = 140.0f;

    static float FarPixelsPerMetre(const MapModel& m) {
        // The radius round the node's own origin, where its parts' distance is measured from.
        const MeshAsset::Node& node = m.asset->nodes[static_cast<size_t>(m.node)];
        glm::vec3 lo, hi;
        m.asset->Bounds(node, lo, hi);
        if (lo.x > hi.x) return 0;
        const float radius = glm::length(glm::max(glm::abs(lo), glm::abs(hi))) *
                             std::max({node.scale.x, node.scale.y, node.scale.z}) *
                             std::max({m.scale.x, m.scale.y, m.scale.z});
        if (!(radius > 0)) return 0;
        return std::clamp(kFarPxPerMetre * radius, kFarMinPx, kFarMaxPx) / radius;
    }

    // One shared mesh per primitive shape, for pieces that need a far version.
    const std::shared_ptr<const PrimitiveMesh>& Primitive(PrimitiveType t) {
        auto& mesh = primitives_[static_cast<int>(t)];
        if (!mesh) mesh = std::make_shared<PrimitiveMesh>(PrimitiveMesh::Make(t));
        return mesh;
    }

    void Node(const MeshAsset& a, const MeshAsset::Node& n, Transform* parent, const MapModel& m,
              const std::map<std::string, MapSurface>& surfaces, float farPixelsPerMetre) {
        GameObject* go = GameObject::Create(n.name, parent);
        Transform& t = go->transform();
        t.SetLocalPosition(n.translation);
        t.SetLocalRotation(n.rotation);
        t.SetLocalScale(n.scale);
        const MeshAsset::Node* far = a.Find(n.name + ContentLoader::kFarSuffix);
        std::map<std::string, int> seen;  // parts of one material pair with the far node's in order
        for (const MeshAsset::Part& part : n.parts) {
            const MapSurface& s = surfaces.at(part.material);
            auto rc = m.recolor.find(part.material);
            GameObject* pg = GameObject::Create(part.material, &t);
            auto* r = pg->AddComponent<MeshRenderer>();
            r->mesh = part.mesh;
            r->SetSharedMaterial(MaterialFor(rc != m.recolor.end() ? rc->second : s.color, s.variation));
            if (!far) continue;
            int k = seen[part.material]++;
            r->farMesh = Empty();
            for (const MeshAsset::Part& fp : far->parts)
                if (fp.material == part.material && k-- == 0) {
                    r->farMesh = fp.mesh;
                    break;
                }
            r->farPixelsPerMetre = farPixelsPerMetre;
        }
        for (int c : n.children) Node(a, a.nodes[static_cast<size_t>(c)], &t, m, surfaces, farPixelsPerMetre);
    }

    // What a part with no far version is drawn as far away: nothing.
    static const std::shared_ptr<const PrimitiveMesh>& Empty() {
        static const std::shared_ptr<const PrimitiveMesh> none = std::make_shared<PrimitiveMesh>();
        return none;
    }

    Transform* Group(const std::string& name) {
        Transform*& g = groups_[name];
        if (!g) g = &GameObject::Create(name, area_)->transform();
        return g;
    }

    struct Key {
        float r, g, b, a, variation;
        bool operator<(const Key& o) const {
            return std::tie(r, g, b, a, variation) < std::tie(o.r, o.g, o.b, o.a, o.variation);
        }
    };

    const std::shared_ptr<Material>& MaterialFor(const Color& color, float variation) {
        auto& mat = materials_[{color.r, color.g, color.b, color.a, variation}];
        if (!mat) {
            mat = std::make_shared<Material>();
            mat->color = color;
            mat->variation = variation;
        }
        return mat;
    }

    // The top face as a grid of planes beside the piece (not under it: its scale would stretch them).
    void Tile(const MapPiece& p, Transform* parent) {
        const glm::ivec2 n = p.Tiles();
        const int nx = n.x, nz = n.y;
        const float w = p.size.x / static_cast<float>(nx), d = p.size.z / static_cast<float>(nz);
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x) {
                const std::string name = p.name + "_Tile" + std::to_string(x) + "_" + std::to_string(z);
                GameObject* tile = GameObject::Create(name, parent);
                tile->tag = p.tag;
                tile->layer = p.layer;
                const glm::vec3 local(-0.5f * p.size.x + (static_cast<float>(x) + 0.5f) * w, 0.5f * p.size.y,
                                      -0.5f * p.size.z + (static_cast<float>(z) + 0.5f) * d);
                tile->transform().SetLocalPosition(p.position + p.rotation * local);
                tile->transform().SetLocalRotation(p.rotation);
                tile->transform().SetLocalScale({w / 10.0f, 1.0f, d / 10.0f});
                auto* r = tile->AddComponent<MeshRenderer>();
                r->shape = PrimitiveType::Plane;
                r->SetSharedMaterial(MaterialFor(p.color, p.variation));
            }
    }

    Transform* area_;
    std::map<Key, std::shared_ptr<Material>> materials_;
    std::map<std::string, float> farPixelsPerMetre_;
    std::map<int, std::shared_ptr<const PrimitiveMesh>> primitives_;
    std::map<std::string, Transform*> groups_;
};

void BuildLayout(const LayoutData& l, size_t index, Transform* parent, LevelDataHandler* handler) {
    char name[32];
    std::snprintf(name, sizeof name, "Layout_%02zu", index);
    GameObject* root = GameObject::Create(name, parent);
    auto* set = root->AddComponent<LevelDataSet>();
    Transform* t = &root->transform();

    std::map<std::string, GameObject*> points;
    for (const NamedPoint& p : l.points)
        points[p.name] = MakePoint("Point_" + p.name, t, p.at, SpwanGizmoType::MovePoints);
    auto withRoute = [&](GameObject* go, const ActorPoint& a) {
        if (a.route.empty()) return go;
        auto* holder = go->AddComponent<MovePointsHolder>();
        for (const std::string& step : a.route) holder->MovePoints.emplace_back(points.at(step));
        return go;
    };

    set->PlayerStartPosition = MakePoint("PlayerStart", t, l.player, SpwanGizmoType::Player);
    for (size_t i = 0; i < l.enemies.size(); ++i)
        set->EnemySpwanPoints.emplace_back(
            withRoute(MakePoint("Enemy_" + std::to_string(i), t, l.enemies[i].at, SpwanGizmoType::Enemy),
                      l.enemies[i]));
    if (l.boss) {
        set->BossSpwanPoints =
            withRoute(MakePoint("Boss", t, l.boss->at.at, SpwanGizmoType::Boss), l.boss->at);
        set->BossPresetToUse = l.boss->preset;
        set->BossSpirte = l.boss->sprite;
    }
    for (size_t i = 0; i < l.civilians.size(); ++i)
        set->CivilianSpwanPoints.emplace_back(withRoute(
            MakePoint("Civilian_" + std::to_string(i), t, l.civilians[i].at, SpwanGizmoType::Civilians),
            l.civilians[i]));
    for (size_t i = 0; i < l.barrels.size(); ++i)
        set->BarrelSpwanPoints.emplace_back(
            MakePoint("Barrel_" + std::to_string(i), t, l.barrels[i], SpwanGizmoType::Explosive));
    for (size_t i = 0; i < l.traps.size(); ++i)
        set->TrapSpwanPoints.emplace_back(
            MakePoint("Trap_" + std::to_string(i), t, l.traps[i], SpwanGizmoType::Traps));
    if (l.flyingBox)
        set->FlyingBoxPoint = MakePoint("FlyingBoxPoint", t, *l.flyingBox, SpwanGizmoType::FlyingBox);
    if (l.flyingDrop)
        set->FlyingDropPoint = MakePoint("FlyingDropPoint", t, *l.flyingDrop, SpwanGizmoType::FlyingDrop);

    root->SetActive(false);
    handler->MissionDatas.emplace_back(set);
}

}  // namespace

LevelDataHandler* MapSceneBuilder::Build(const MapData& map, const Testing& testing) {
    const MapEnvironment& env = map.environment;
    RenderSettings::sunDirection = env.sunDirection;
    RenderSettings::sunColor = env.sunColor;
    RenderSettings::ambientColor = env.ambientColor;
    RenderSettings::fog = env.fog;
    RenderSettings::fogColor = env.fogColor;
    RenderSettings::fogStart = env.fogStart;
    RenderSettings::fogEnd = env.fogEnd;

    RenderSettings::sky = true;
    RenderSettings::skyColor = env.skyColor;

    GameObject* area = GameObject::Create("LevelArea");
    PieceMaker make(&area->transform());
    for (const MapModel& m : map.models) make.Expect(m);
    for (const MapPiece& p : map.pieces)
        for (const MapPiece& part : OpeningFrames::Dress(p, env.skyColor)) make.Build(part);
    for (const MapModel& m : map.models) make.Build(m, map.surfaces);
    area->SetActive(false);

    GameObject* layouts = GameObject::Create("Layouts");
    GameObject* handlerObject = GameObject::Create("LevelDataHandler");
    auto* handler = handlerObject->AddComponent<LevelDataHandler>();
    handler->myLevelArea = area;
    handler->IsTestingMode = testing.on;
    handler->TestingIndex = testing.index;
    for (size_t i = 0; i < map.layouts.size(); ++i)
        BuildLayout(map.layouts[i], i, &layouts->transform(), handler);
    return handler;
}

}  // namespace ls
