/*
 * Loads the shipped maps in a headless engine and checks how their placements are dressed: framed
 * openings, models with coarser far meshes, water, tiled ground and shadows. Each test goes
 * through Load, which switches the level area on and steps the engine once, so raycasts work
 * afterwards. Parts are then looked up by name under that area. Their role is read from their
 * components: a renderer means the part is drawn, a collider means it takes part in physics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "actors/GameLayers.h"
#include "mission/LevelDataHandler.h"
#include "mission/content/GameContent.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/video/BlobShadow.h"
#include "platform/video/MeshRenderer.h"
#include "platform/video/PrimitiveMesh.h"
#include "platform/video/WaterSurface.h"

using namespace ls;

namespace {

// A shipped map scene as the game builds it, its level area shown.
struct MapDressingTest : ::testing::Test {
    HeadlessEngine engine;
    // Null until Load sets it. A second Load in one test points it at the new map, so groups have
    // to be fetched again after that.
    Transform* area = nullptr;

    void SetUp() override {
        Application::SetContentPath(LONGSHOT_CONTENT_DIR);
        InstallContent(engine);
        // The builder is empty, so scene 2 adds no objects of its own if it gets loaded.
        engine.RegisterScene(2, "Controller", [] {});
    }
    // Returns void because the ASSERT macros need a function without a result.
    void Load(SceneNames map) {
        engine.LoadScene(static_cast<int>(map));
        // The load asked for above is carried out here, before the handler's instance is read.
        engine.ApplyPendingLoads();
        ASSERT_TRUE(LevelDataHandler::instance);
        GameObject* a = LevelDataHandler::instance->myLevelArea.get();
        // Switched on before the step below, so that the area's colliders are active when physics
        // takes them.
        a->SetActive(true);
        area = &a->transform();
        engine.Step();  // the physics world takes the colliders
    }
    // Direct children of the area whose name starts with the kit and an underscore. The underscore
    // keeps kits with a common start apart: "crate" does not pick up "crates_0", which has an s in
    // that place.
    std::vector<Transform*> Groups(const std::string& kit) const {
        std::vector<Transform*> out;
        for (Transform* t : area->children())
            if (t->gameObject()->name.rfind(kit + "_", 0) == 0) out.push_back(t);
        return out;
    }
    // True for a piece that is seen but takes no part in physics. Null counts as not drawn, so the
    // result of a failed Find can be passed straight in.
    static bool Drawn(const Transform* t) {
        return t && t->gameObject()->GetComponent<MeshRenderer>() &&
               !t->gameObject()->GetComponent<Collider>();
    }
    // How far the front of a piece stands out along `out` from `from`.
    static float Front(const Transform* t, const glm::vec3& from, const glm::vec3& out) {
        // Projects the centre's offset onto `out` and adds half the depth: a centre 2 m along with
        // a z scale of 0.2 has its front at 2.1. This holds for pieces whose z axis lies along
        // `out`, which must have unit length.
        return glm::dot(t->position() - from, out) + 0.5f * t->lossyScale().z;
    }
};

TEST_F(MapDressingTest, EveryTownHouseHasFramedWindowsAndAFramedDoor) {
    Load(SceneNames::MapTown);
    int houses = 0;
    for (const char* kit : {"house2", "house3", "cottage"})
        for (Transform* house : Groups(kit)) {
            ++houses;
            const std::string name = house->gameObject()->name;
            const Transform* body = house->Find("Body");
            ASSERT_NE(body, nullptr) << name;
            // A placement's parts sit in the map's frame; the body is turned as the kit was.
            const glm::vec3 out = body->rotation() * glm::vec3(0, 0, 1);
            const glm::vec3 at = body->position();
            // Measured from the body's own centre, so this is simply half the body's depth. The
            // frames below are compared with it.
            const float wall = Front(body, at, out);
            int windows = 0;
            for (Transform* part : house->children()) {
                const std::string n = part->gameObject()->name;
                // Refuses a name such as Window0, a pane with no suffix; Window0_Frame and its
                // like pass.
                EXPECT_FALSE(n.rfind("Window", 0) == 0 && n.find('_') == std::string::npos)
                    << name << ": a bare pane " << n;
                // Only window frames go on. The length is tested first because n.size() - 6 is
                // unsigned and would wrap round for a shorter name. Door_Frame has the same ending
                // and is turned away by the last condition.
                if (n.size() < 6 || n.compare(n.size() - 6, 6, "_Frame") != 0 || n.rfind("Window", 0) != 0)
                    continue;
                ++windows;
                // Window0_Frame gives the stem Window0, from which the names of the two panes are
                // built.
                const std::string w = n.substr(0, n.size() - 6);
                const Transform* upper = house->Find(w + "_PaneUpper");
                const Transform* lower = house->Find(w + "_PaneLower");
                // The cast gives the braced list a single element type; part is a pointer to
                // non-const and the panes are not, so the type could not be deduced.
                for (const Transform* t : {static_cast<const Transform*>(part), upper, lower})
                    EXPECT_TRUE(Drawn(t)) << name << "/" << w;
                // A missing pane has been reported by the check above, which does not stop the
                // test, so the pointers are tested before they are used.
                if (!upper || !lower) continue;
                const float frame = Front(part, at, out);
                EXPECT_GT(frame, wall) << name << "/" << w << ": the frame stands out of the wall";
                // Going outward the order is wall, frame, upper pane, each strictly in front of
                // the last, so no two of these faces share a plane.
                EXPECT_GT(Front(upper, at, out), frame) << name << "/" << w;
                EXPECT_GT(upper->position().y, lower->position().y) << name << "/" << w;
                // The glass is darker than the frame round it, the lower pane darkest.
                const Color f = part->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->color;
                const Color lo = lower->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->color;
                const Color up = upper->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->color;
                // Brightness is compared as the plain sum of the three channels.
                EXPECT_LT(lo.r + lo.g + lo.b, up.r + up.g + up.b) << name << "/" << w;
                EXPECT_LT(up.r + up.g + up.b, f.r + f.g + f.b) << name << "/" << w;
            }
            // Without this a house with no frames at all would pass, since the loop above would
            // have nothing to compare.
            EXPECT_GE(windows, 2) << name;
            for (const char* p : {"Door_Frame", "Door_Leaf", "Door_Handle", "Door_Step"})
                EXPECT_TRUE(Drawn(house->Find(p))) << name << "/" << p;
            const Transform* leaf = house->Find("Door_Leaf");
            const Transform* doorFrame = house->Find("Door_Frame");
            if (leaf && doorFrame) {
                EXPECT_GT(Front(leaf, at, out), Front(doorFrame, at, out)) << name;
            }
        }
    // Catches a renamed kit: Groups would return nothing and the loops would pass without checking
    // a house.
    EXPECT_GE(houses, 20);
}

// The renderers of a placement's model, by the material they are painted with.
std::map<std::string, std::vector<const MeshRenderer*>> ModelParts(Transform* group) {
    // Keyed by object name, as a model's parts are named after their material. One material may be
    // spread over several renderers, hence the lists.
    std::map<std::string, std::vector<const MeshRenderer*>> out;
    const Transform* model = group->Find("Model");
    // With no model the map is empty, and the callers' size checks then fail with the placement's
    // name or line.
    if (!model) return out;
    for (const MeshRenderer* r : model->gameObject()->GetComponentsInChildren<MeshRenderer>())
        out[r->gameObject()->name].push_back(r);
    return out;
}

TEST_F(MapDressingTest, AKitWithAModelDrawsItAndKeepsItsPiecesAsColliders) {
    Load(SceneNames::MapRiver);
    const auto pines = Groups("pine");
    ASSERT_GE(pines.size(), 10u);
    // The first pine's mesh, against which the rest are compared by address: the mesh has to be
    // shared, not merely equal.
    const PrimitiveMesh* needles = nullptr;
    for (Transform* g : pines) {
        const std::string name = g->gameObject()->name;
        for (const char* piece : {"Trunk", "Boughs", "Crown"}) {
            const Transform* t = g->Find(piece);
            ASSERT_NE(t, nullptr) << name << "/" << piece;
            EXPECT_NE(t->gameObject()->GetComponent<Collider>(), nullptr) << name << "/" << piece;
            EXPECT_EQ(t->gameObject()->GetComponent<MeshRenderer>(), nullptr) << name << "/" << piece;
        }
        // Not const, because looking up an absent material with [] inserts an empty list. The size
        // check then reports it.
        auto parts = ModelParts(g);
        ASSERT_EQ(parts["pine"].size(), 1u) << name;
        ASSERT_EQ(parts["bark"].size(), 1u) << name;
        const MeshRenderer* r = parts["pine"][0];
        ASSERT_TRUE(r->mesh && r->farMesh) << name;
        EXPECT_LT(r->farMesh->indices.size(), r->mesh->indices.size()) << name << ": the far one is coarser";
        EXPECT_GT(r->farPixelsPerMetre, 0.0f) << name;
        EXPECT_EQ(r->gameObject()->GetComponent<Collider>(), nullptr) << name;
        // One mesh for every pine, in the map's own pine colour.
        if (!needles) needles = r->mesh.get();
        EXPECT_EQ(r->mesh.get(), needles) << name;
        const Color c = r->sharedMaterial()->color;
        // 0x5d is 93 of 255, about 0.365. One step of a channel is about 0.004, so the tolerance
        // allows for float rounding but not for a neighbouring shade.
        EXPECT_NEAR(c.g, 0x5d / 255.0f, 1e-3f) << name;
        EXPECT_GT(r->sharedMaterial()->variation, 0.0f) << name;
    }

    // A placement's recolour paints its model's parts of that material.
    Load(SceneNames::MapTown);
    // Picked by where its body stands, to within 1 cm, so moving this placement in the map means
    // changing the numbers here.
    Transform* house = nullptr;
    for (Transform* g : Groups("house3"))
        if (glm::distance(g->Find("Body")->position(), glm::vec3(-14.5f, 4.5f, 1)) < 0.01f) house = g;
    ASSERT_NE(house, nullptr);
    auto parts = ModelParts(house);
    ASSERT_FALSE(parts["plaster"].empty());
    const Color wall = parts["plaster"][0]->sharedMaterial()->color;
    // Red 0x9c is 156 of 255, about 0.612, and blue 0x44 is 68, about 0.267.
    EXPECT_NEAR(wall.r, 0x9c / 255.0f, 1e-3f);
    EXPECT_NEAR(wall.b, 0x44 / 255.0f, 1e-3f);
    EXPECT_EQ(house->Find("Body")->gameObject()->GetComponent<MeshRenderer>(), nullptr);
    // Its framed openings go when the model turns coarse, whose far version has flat windows instead.
    const MeshRenderer* frame = house->Find("Window0_Frame")->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(frame && frame->farMesh);
    // The far mesh is present but has no triangles, so the frame draws nothing once the far
    // version is chosen.
    EXPECT_TRUE(frame->farMesh->indices.empty());
    // Both must switch at the same size on screen. With different thresholds there would be
    // distances at which framed and flat windows show together, or neither does.
    EXPECT_EQ(frame->farPixelsPerMetre, parts["plaster"][0]->farPixelsPerMetre);
    ASSERT_FALSE(parts["glass"].empty());
    EXPECT_FALSE(parts["glass"][0]->farMesh->indices.empty());
}

// One object keeps the collider, layer and tag that shots rely on, while a WaterSurface on it or
// below it does the drawing in place of a MeshRenderer.
TEST_F(MapDressingTest, TheRiverIsDrawnAsWaterAndStillTakesShotsAsWater) {
    Load(SceneNames::MapRiver);
    Transform* river = area->Find("River");
    ASSERT_NE(river, nullptr);
    GameObject* go = river->gameObject();
    EXPECT_EQ(go->layer, GameLayers::Water);
    EXPECT_EQ(go->tag, "Water");
    EXPECT_EQ(go->GetComponent<MeshRenderer>(), nullptr) << "the water pass draws it";
    ASSERT_NE(go->GetComponent<BoxCollider>(), nullptr);
    const auto surfaces = go->GetComponentsInChildren<WaterSurface>();
    ASSERT_EQ(surfaces.size(), 1u);
    const WaterSurface* s = surfaces[0];
    // Being in the hierarchy is not enough; the surface also has to be in the static list of live
    // ones.
    EXPECT_NE(std::find(WaterSurface::Live().begin(), WaterSurface::Live().end(), s),
              WaterSurface::Live().end());

    // A shot from the post down into the river meets the water on its layer, at the drawn surface.
    RaycastHit hit;
    // Before it is normalised the direction leads from (30, 10, -8) to (30, -1.2, 20), about 30 m
    // away and well within the 100 m limit.
    ASSERT_TRUE(Physics::Raycast({30, 10, -8}, glm::normalize(glm::vec3(0, -11.2f, 28)), hit, 100.0f,
                                 GameLayers::SceneryMask));
    EXPECT_EQ(hit.collider->gameObject(), go);
    EXPECT_NEAR(hit.point.y, s->transform().position().y, 0.01f);
    EXPECT_GT(s->deepColor.a, 0.5f);
    EXPECT_LT(s->deepColor.a, 1.0f) << "the bed shows through";
}

// The ground box itself draws nothing; planes named after it cover its top. The test adds up their
// areas and joins their bounds, then compares both with the box.
TEST_F(MapDressingTest, TiledGroundIsItsTopFaceInTiles) {
    Load(SceneNames::MapRiver);
    Transform* bank = area->Find("CampGround");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->gameObject()->GetComponent<MeshRenderer>(), nullptr);
    float covered = 0;
    // Start values far outside the map, so the first tile replaces them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (Transform* t : area->children()) {
        if (t->gameObject()->name.rfind("CampGround_Tile", 0) != 0) continue;
        const MeshRenderer* r = t->gameObject()->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->shape, PrimitiveType::Plane);
        EXPECT_GT(r->sharedMaterial()->variation, 0.0f);
        EXPECT_EQ(t->gameObject()->layer, bank->gameObject()->layer);
        // The box's top lies half its height above its centre, and the tiles must lie in that
        // plane.
        EXPECT_NEAR(t->position().y, bank->position().y + 0.5f * bank->lossyScale().y, 1e-3f);
        // A plane is 10 m across at scale 1, so half a side is 5 times the scale. A tile of scale
        // 0.4 reaches 2 m each way and covers 4 * 2 * 2 = 16 square metres.
        const glm::vec3 half(5 * t->lossyScale().x, 0, 5 * t->lossyScale().z);
        covered += 4 * half.x * half.z;
        lo = glm::min(lo, t->position() - half);
        hi = glm::max(hi, t->position() + half);
    }
    const glm::vec3 size = bank->lossyScale();
    // A gap would make the sum too small and an overlap too large. The two edges below tie the
    // tiles to the box's place.
    EXPECT_NEAR(covered, size.x * size.z, 1.0f);
    EXPECT_NEAR(lo.x, bank->position().x - size.x / 2, 0.01f);
    EXPECT_NEAR(hi.z, bank->position().z + size.z / 2, 0.01f);
}

TEST_F(MapDressingTest, TreesAndCratesHaveAShadowAtTheirFoot) {
    for (SceneNames map : {SceneNames::MapRiver, SceneNames::MapTown}) {
        Load(map);
        int shadows = 0;
        // A map need not have each of these kits: Groups gives an empty list for an absent one,
        // and the total is what counts below.
        for (const char* kit : {"pine", "oak", "tree", "crates", "crate"})
            for (Transform* g : Groups(kit)) {
                const auto found = g->gameObject()->GetComponentsInChildren<BlobShadow>();
                ASSERT_EQ(found.size(), 1u) << g->gameObject()->name;
                // On the ground the placement stands on.
                const BlobShadow::Disc d = found[0]->Ground();
                RaycastHit hit;
                // Starts 0.5 m above the disc and reaches 1.5 m below it. The mask admits the
                // ground layer alone, so colliders on other layers cannot be hit first.
                ASSERT_TRUE(Physics::Raycast(d.centre + glm::vec3(0, 0.5f, 0), {0, -1, 0}, hit, 2.0f,
                                             GameLayers::Bit(GameLayers::Ground)))
                    << g->gameObject()->name;
                EXPECT_NEAR(hit.point.y, d.centre.y, 0.05f) << g->gameObject()->name;
                EXPECT_GT(d.radius, 0.5f) << g->gameObject()->name;
                EXPECT_NE(std::find(BlobShadow::Live().begin(), BlobShadow::Live().end(), found[0]),
                          BlobShadow::Live().end());
                ++shadows;
            }
        EXPECT_GE(shadows, 10) << static_cast<int>(map);
    }
}

}  // namespace
