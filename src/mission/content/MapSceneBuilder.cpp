#include "mission/content/MapSceneBuilder.h"

#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include "actors/GizmoShow.h"
#include "actors/MovePointsHolder.h"
#include "mission/LevelDataHandler.h"
#include "mission/LevelDataSet.h"
#include "mission/content/LayoutSight.h"
#include "platform/physics/Collider.h"
#include "platform/video/Camera.h"

namespace ls {

namespace {

struct ColourKey {
    float r, g, b, a;
    bool operator<(const ColourKey& o) const { return std::tie(r, g, b, a) < std::tie(o.r, o.g, o.b, o.a); }
};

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
            cap->direction = s.axis;
            // In the piece's unit space: the mesh is 1 across (2 tall for a capsule mesh).
            cap->height = p.shape == PrimitiveType::Capsule ? 2.0f : 1.0f;
            cap->radius = 0.5f;
            c = cap;
            break;
        }
        case LayoutSight::Shape::Kind::Box: {
            auto* box = go->AddComponent<BoxCollider>();
            if (p.shape == PrimitiveType::Cylinder) box->size = {1, 2, 1};
            if (p.shape == PrimitiveType::Plane) box->size = {10, 0.01f, 10};
            c = box;
            break;
        }
    }
    c->isTrigger = p.trigger;
}

GameObject* MakePoint(const std::string& name, Transform* parent, const LayoutPoint& at,
                      SpwanGizmoType type) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetPosition(at.position);
    go->transform().SetRotation(Quat::Euler(0, at.yaw, 0));
    go->AddComponent<GizmoShow>()->SpwanType = type;
    return go;
}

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

    GameObject* area = GameObject::Create("LevelArea");
    // Pieces of one colour share a material, so the renderer can batch them.
    std::map<ColourKey, std::shared_ptr<Material>> materials;
    std::map<std::string, Transform*> groups;
    for (const MapPiece& p : map.pieces) {
        Transform* parent = &area->transform();
        if (!p.group.empty()) {
            Transform*& g = groups[p.group];
            if (!g) g = &GameObject::Create(p.group, &area->transform())->transform();
            parent = g;
        }
        GameObject* go = GameObject::Create(p.name, parent);
        go->tag = p.tag;
        go->layer = p.layer;
        Transform& t = go->transform();
        t.SetLocalPosition(p.position);
        t.SetLocalRotation(p.rotation);
        glm::vec3 scale = p.size;
        if (p.shape == PrimitiveType::Cylinder || p.shape == PrimitiveType::Capsule) scale.y *= 0.5f;
        if (p.shape == PrimitiveType::Plane) scale = {p.size.x / 10.0f, 1.0f, p.size.z / 10.0f};
        t.SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->shape = p.shape;
        auto& mat = materials[{p.color.r, p.color.g, p.color.b, p.color.a}];
        if (!mat) {
            mat = std::make_shared<Material>();
            mat->color = p.color;
        }
        r->SetSharedMaterial(mat);
        if (p.collider) AddCollider(go, p);
    }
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
