/*
 * Turns the scene tree into flat draw lists for one camera. Collect fills view_ first, because Add
 * culls and picks detail against it; Visit then descends from each root, multiplying matrices, and
 * hands mesh renderers to Add, which files them as opaque or blended. Debug spheres enter through
 * the same Add, so the blended list is sorted last. Items point into meshes_, which is filled in
 * the constructor and not resized afterwards.
 */
#include "platform/video/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <typeinfo>

#include "platform/debugdraw/DebugDraw.h"
#include "platform/ui/Canvas.h"
#include "platform/video/Camera.h"

namespace ls {

namespace {
glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
}  // namespace

SceneCollector::SceneCollector(float outlineTolerancePx) {
    for (int t = 0; t < 6; ++t) {
        // Full-detail meshes go in first, so each one's index equals its enumerator value.
        fullMesh_[static_cast<size_t>(t)] = t;
        meshes_.push_back(PrimitiveMesh::Make(static_cast<PrimitiveType>(t)));
    }
    for (int t = 0; t < 6; ++t) {
        const std::vector<int>& segments = PrimitiveMesh::Levels(static_cast<PrimitiveType>(t));
        for (int s : segments) {
            // A chord lies up to 1 - cos(pi / s) of the radius inside the circle. At a tolerance
            // of 1 pixel, 4 segments (0.293) serve radii up to 3.4 pixels and 12 (0.034) up to 29.
            // The limits rise with s, so Add can stop at the first that fits.
            const float stray = 1.0f - std::cos(3.14159265f / static_cast<float>(s));
            levels_[static_cast<size_t>(t)].push_back(
                {outlineTolerancePx / stray, static_cast<int>(meshes_.size())});
            meshes_.push_back(PrimitiveMesh::Make(static_cast<PrimitiveType>(t), s));
        }
    }
}

Canvas* SceneCollector::CanvasOn(const GameObject* go) {
    for (const auto& c : go->Components()) {
        const Component& component = *c;
        if (typeid(component) == typeid(Canvas) && c->IsAlive() && c->enabled())
            return static_cast<Canvas*>(c.get());
    }
    return nullptr;
}

// The planes have unit normals, so the dot product is a world distance. A sphere near a corner of
// the view may pass although it lies outside.
bool SceneCollector::Visible(const glm::vec3& c, float r) const {
    for (const glm::vec4& p : view_.planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

void SceneCollector::Add(const MeshRenderer* owner, PrimitiveType type, const glm::mat4& world,
                         const glm::vec4& color, const glm::vec4& emission, const PrimitiveMesh* loaded) {
    const auto t = static_cast<size_t>(type);
    const glm::vec3 centre(world[3]);
    // Multiplying by the distance avoids a division by zero at the camera. At 1000 pixels per unit
    // and a limit of 20, the far mesh takes over beyond 50 units.
    if (loaded && owner && owner->farMesh &&
        view_.pixelsPerUnit < owner->farPixelsPerMetre * glm::distance(centre, view_.position))
        loaded = owner->farMesh.get();
    // Tested after the swap so an empty far mesh drops the object too; this does not count as
    // culled.
    if (loaded && loaded->indices.empty()) return;
    const glm::vec3 axes2(glm::dot(glm::vec3(world[0]), glm::vec3(world[0])),
                          glm::dot(glm::vec3(world[1]), glm::vec3(world[1])),
                          glm::dot(glm::vec3(world[2]), glm::vec3(world[2])));
    const float scale = std::sqrt(std::max({axes2.x, axes2.y, axes2.z}));
    const float radius = (loaded ? loaded->boundingRadius : meshes_[t].boundingRadius) * scale;
    if (!Visible(centre, radius)) {
        ++culled_;
        return;
    }
    // The floor lets the size test below drop a zero-sized object even at the camera's position.
    const float distance = std::max(glm::distance(centre, view_.position), 0.01f);
    // Under about a pixel across it would only flicker.
    if (radius * view_.pixelsPerUnit < 0.5f * distance) {
        ++culled_;
        return;
    }
    // Round shapes take as few segments as keep their outline within the tolerance, judged at their
    // nearest point. A cylinder's outline is round only across its axis.
    int mesh = loaded ? -1 : fullMesh_[t];
    if (!loaded && !levels_[t].empty()) {
        const float round =
            type == PrimitiveType::Cylinder ? 0.5f * std::sqrt(std::max(axes2.x, axes2.z)) : 0.5f * scale;
        // The near plane bounds the divisor when the camera is close to or inside the sphere. A
        // radius of 0.5 at distance 20.5 and 1000 pixels per unit gives 25 pixels.
        const float px = round * view_.pixelsPerUnit / std::max(distance - radius, view_.nearPlane);
        for (const Level& l : levels_[t])
            if (px <= l.maxRadiusPx) {
                mesh = l.mesh;
                break;
            }
    }
    const PrimitiveMesh* source = loaded ? loaded : &meshes_[static_cast<size_t>(mesh)];
    const Material* m = owner ? owner->sharedMaterial().get() : nullptr;
    const Item item{owner, type, mesh, source, world, color, emission, distance, m ? m->variation : 0.0f};
    // Items with alpha of 0.002 or less go in neither list and are not counted as culled.
    if (color.a >= 0.999f)
        opaque_.push_back(item);
    else if (color.a > 0.002f)
        blended_.push_back(item);
}

void SceneCollector::Visit(const GameObject* go, const glm::mat4& parent, bool inCanvas) {
    // An inactive object hides its whole subtree.
    if (!go->activeSelf()) return;
    const Transform& t = go->transform();
    // Scaling the rotation's columns, then writing the position, gives translation * rotation *
    // scale.
    glm::mat4 local = glm::mat4_cast(t.localRotation());
    local[0] *= t.localScale().x;
    local[1] *= t.localScale().y;
    local[2] *= t.localScale().z;
    local[3] = glm::vec4(t.localPosition(), 1.0f);
    const glm::mat4 world = parent * local;
    if (!inCanvas)
        if (Canvas* c = CanvasOn(go)) {
            canvases_.push_back(c);
            // Passed down by value, so canvases below are skipped but siblings are unaffected.
            inCanvas = true;
        }
    for (const auto& c : go->Components()) {
        const Component& component = *c;
        if (typeid(component) != typeid(MeshRenderer) || !c->enabled()) continue;
        const auto& r = static_cast<const MeshRenderer&>(*c);
        const Material* m = r.sharedMaterial().get();
        static const Material kDefault;
        if (!m) m = &kDefault;
        const glm::vec4 emission =
            !m->keywords.empty() && m->Emits()
                ? glm::vec4(m->emissionColor.r, m->emissionColor.g, m->emissionColor.b, 0)
                : glm::vec4(0);
        Add(&r, r.shape, world, ToVec(m->color), emission, r.mesh.get());
    }
    for (Transform* ch : t.children()) Visit(ch->gameObject(), world, inCanvas);
}

bool SceneCollector::Collect(const Engine& engine, int width, int height, glm::vec2 shake,
                             const Camera* camera) {
    opaque_.clear();
    blended_.clear();
    canvases_.clear();
    culled_ = 0;
    const Camera* cam = camera ? camera : Camera::main();
    hadCamera_ = cam != nullptr;
    if (!cam) return false;

    // The engine's frame is left-handed with +Z forward, so the view is the camera's inverse pose and the
    // projection a left-handed one.
    const Transform& ct = cam->transform();
    glm::quat rot = ct.rotation();
    // Multiplied on the right, so the shake turns about the camera's own axes.
    if (shake != glm::vec2(0)) rot = rot * Quat::Euler(shake.y, shake.x, 0);
    view_.position = ct.position();
    view_.nearPlane = std::max(cam->nearClipPlane, 0.001f);
    const glm::mat4 v = glm::mat4_cast(glm::conjugate(rot)) * glm::translate(glm::mat4(1), -view_.position);
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)),
                                                 aspect, view_.nearPlane, cam->farClipPlane);
    view_.viewProjection = proj * v;
    // proj[1][1] is the cotangent of half the vertical field of view: 90 degrees at height 1080
    // gives 540.
    view_.pixelsPerUnit = proj[1][1] * static_cast<float>(height) * 0.5f;
    const glm::mat4 t = glm::transpose(view_.viewProjection);
    // After the transpose t[i] is a row of the matrix. The near plane is t[3] + t[2] because this
    // projection's depth runs from -w to w.
    view_.planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : view_.planes) p /= glm::length(glm::vec3(p));

    for (GameObject* root : engine.RootObjects()) Visit(root, glm::mat4(1), false);

    // Solid debug spheres are drawn with the scene so they hide behind what is in front of them.
    const DebugDraw* dd = engine.GetModule<DebugDraw>();
    if (dd && DebugDraw::Enabled())
        for (const DebugDraw::Shape& s : dd->Shapes())
            if (s.kind == DebugDraw::Kind::Sphere) {
                const glm::mat4 m =
                    glm::translate(glm::mat4(1), s.a) * glm::scale(glm::mat4(1), glm::vec3(s.b.x * 2));
                const glm::vec4 c = ToVec(s.color);
                // The colour goes in as emission over black; its alpha still picks the opaque or
                // blended list.
                Add(nullptr, PrimitiveType::Sphere, m, {0, 0, 0, c.a}, {c.r, c.g, c.b, 0});
            }
    // Stable, so items at equal distance keep their walk order.
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
    return true;
}

}  // namespace ls
