/*
 * Checks what SceneCollector gathers from a scene without a window: which renderers it keeps, in
 * which list and order, with which mesh, and which canvases. The fixture provides an engine and a
 * main camera; a test places renderers with Put, calls Collect for a given screen size and then
 * reads the lists. Collect has to run again after the scene changes, since the lists tell of the
 * last call. One test reaches the collector through the headless video system instead, by stepping
 * the engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/app/HeadlessEngine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/video/Camera.h"
#include "platform/video/MeshRenderer.h"
#include "platform/video/PrimitiveMesh.h"
#include "platform/video/SceneCollector.h"
#include "platform/video/null/NullVideoSystem.h"

using namespace ls;

namespace {

struct SceneCollectorTest : ::testing::Test {
    // Members are constructed before SetUp runs, so the engine exists by the time the camera
    // object is created.
    HeadlessEngine engine;
    SceneCollector collector;

    // The camera keeps its default pose, at the origin looking along +Z; the positions in the
    // tests count on that.
    void SetUp() override {
        GameObject* cam = GameObject::Create("Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
    }
    // Alpha picks the list the renderer ends up in: 1 is opaque, a value between 0 and 1 is
    // blended, and 0 lands in neither.
    static MeshRenderer* Put(const std::string& name, PrimitiveType shape, glm::vec3 at, float size = 1.0f,
                             float alpha = 1.0f) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition(at);
        g->transform().SetLocalScale(glm::vec3(size));
        auto* r = g->AddComponent<MeshRenderer>();
        r->shape = shape;
        r->material().color.a = alpha;
        return r;
    }
    bool Collected(const MeshRenderer* r) const {
        auto has = [r](const std::vector<SceneCollector::Item>& v) {
            return std::any_of(v.begin(), v.end(), [r](const auto& i) { return i.owner == r; });
        };
        return has(collector.Opaque()) || has(collector.Blended());
    }
    // The result points into the collector's own list, so use it before the next Collect.
    const SceneCollector::Item* ItemOf(const MeshRenderer* r) const {
        for (const auto* list : {&collector.Opaque(), &collector.Blended()})
            for (const auto& i : *list)
                if (i.owner == r) return &i;
        return nullptr;
    }
};

TEST_F(SceneCollectorTest, KeepsWhatTheCameraSeesAndDropsTheRest) {
    MeshRenderer* ahead = Put("Ahead", PrimitiveType::Box, {0, 0, 10});
    MeshRenderer* behind = Put("Behind", PrimitiveType::Box, {0, 0, -10});
    MeshRenderer* aside = Put("FarLeft", PrimitiveType::Box, {-200, 0, 10});
    MeshRenderer* speck = Put("Speck", PrimitiveType::Box, {0, 0, 900}, 0.01f);
    MeshRenderer* hidden = Put("Hidden", PrimitiveType::Box, {0, 0, 12});
    hidden->gameObject()->SetActive(false);
    MeshRenderer* off = Put("Off", PrimitiveType::Box, {0, 0, 14});
    off->SetEnabled(false);
    ASSERT_TRUE(collector.Collect(engine, 1280, 720));
    EXPECT_TRUE(Collected(ahead));
    EXPECT_FALSE(Collected(behind));
    EXPECT_FALSE(Collected(aside));
    EXPECT_FALSE(Collected(speck)) << "under a pixel across";
    EXPECT_FALSE(Collected(hidden));
    EXPECT_FALSE(Collected(off));
    // The three are the one behind, the one far to the left and the speck. Inactive objects and
    // disabled renderers are skipped without being counted as culled.
    EXPECT_EQ(collector.Culled(), 3);
    const SceneCollector::Item* item = ItemOf(ahead);
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->distance, 10.0f, 1e-4f);
    // Column 3 of a glm matrix holds the translation.
    EXPECT_NEAR(item->world[3].z, 10.0f, 1e-4f);
}

TEST_F(SceneCollectorTest, SeeThroughOnesComeFarthestFirst) {
    MeshRenderer* near = Put("Near", PrimitiveType::Box, {0, 0, 5}, 1, 0.5f);
    MeshRenderer* far = Put("Far", PrimitiveType::Box, {0, 0, 20}, 1, 0.5f);
    MeshRenderer* solid = Put("Solid", PrimitiveType::Box, {0, 0, 10});
    MeshRenderer* clear = Put("Clear", PrimitiveType::Box, {0, 0, 8}, 1, 0.0f);
    ASSERT_TRUE(collector.Collect(engine, 1280, 720));
    ASSERT_EQ(collector.Blended().size(), 2u);
    // Blending mixes a surface with what is already drawn, so the one at 20 has to come before the
    // one at 5. They were created in the opposite order, so creation order would fail here.
    EXPECT_EQ(collector.Blended()[0].owner, far);
    EXPECT_EQ(collector.Blended()[1].owner, near);
    ASSERT_EQ(collector.Opaque().size(), 1u);
    EXPECT_EQ(collector.Opaque()[0].owner, solid);
    EXPECT_FALSE(Collected(clear)) << "nothing to see";
}

TEST_F(SceneCollectorTest, RoundShapesGetLighterWithDistance) {
    MeshRenderer* close = Put("Close", PrimitiveType::Sphere, {0, 0, 3});
    MeshRenderer* far = Put("Far", PrimitiveType::Sphere, {0, 0, 300});
    ASSERT_TRUE(collector.Collect(engine, 1280, 720));
    const auto* a = ItemOf(close);
    const auto* b = ItemOf(far);
    ASSERT_TRUE(a && b);
    const auto& meshes = collector.Meshes();
    // An item's mesh is an index into Meshes(). The distant sphere must use less than a quarter of
    // the close one's indices.
    EXPECT_LT(meshes[static_cast<size_t>(b->mesh)].indices.size(),
              meshes[static_cast<size_t>(a->mesh)].indices.size() / 4);
    // The full-detail meshes sit at the index equal to their PrimitiveType value; the cast relies
    // on that layout.
    EXPECT_EQ(a->mesh, static_cast<int>(PrimitiveType::Sphere)) << "full detail up close";
}

TEST_F(SceneCollectorTest, CanvasesOnceEachAndOnlyWhenShown) {
    GameObject* hud = Ui::Canvas("Hud", 1);
    // Nested under the HUD's transform, so it must not be listed a second time as a canvas of its
    // own.
    Ui::Canvas("Inner", 2, &hud->transform());  // part of the HUD
    GameObject* off = Ui::Canvas("Off", 3);
    off->GetComponent<Canvas>()->SetEnabled(false);
    GameObject* hidden = Ui::Canvas("Hidden", 4);
    hidden->SetActive(false);
    ASSERT_TRUE(collector.Collect(engine, 1280, 720));
    ASSERT_EQ(collector.Canvases().size(), 1u);
    EXPECT_EQ(collector.Canvases()[0]->gameObject(), hud);
    EXPECT_EQ(SceneCollector::CanvasOn(off), nullptr);
}

// Uses no fixture, because SetUp there would add the camera this case must lack.
TEST(SceneCollectorNoCamera, CollectsNothing) {
    HeadlessEngine engine;
    GameObject::Create("Box")->AddComponent<MeshRenderer>();
    SceneCollector collector;
    EXPECT_FALSE(collector.Collect(engine, 640, 360));
    EXPECT_TRUE(collector.Opaque().empty());
}

TEST_F(SceneCollectorTest, TheHeadlessVideoRecordsWhatItWouldDraw) {
    auto* video = dynamic_cast<NullVideoSystem*>(engine.GetModule<VideoSystem>());
    ASSERT_NE(video, nullptr);
    MeshRenderer* ahead = Put("Ahead", PrimitiveType::Box, {0, 0, 10});
    Put("Behind", PrimitiveType::Box, {0, 0, -10});
    engine.Step();
    // This step ran with recording off, so the two counted below are just the steps after
    // SetRecording.
    EXPECT_EQ(video->FramesRecorded(), 0) << "off unless asked";
    video->SetRecording(true);
    engine.Step();
    engine.Step();
    EXPECT_EQ(video->FramesRecorded(), 2);
    ASSERT_EQ(video->Drawn().Opaque().size(), 1u);
    EXPECT_EQ(video->Drawn().Opaque()[0].owner, ahead);
    EXPECT_EQ(video->Drawn().Culled(), 1);
    ahead->gameObject()->transform().SetPosition({0, 0, -20});
    // No step follows the move, so WouldDraw has to collect from the scene as it stands rather
    // than return the last recorded frame.
    EXPECT_TRUE(video->WouldDraw().Opaque().empty());
}

}  // namespace

namespace {

// Each call builds a new mesh, so the tests can tell meshes apart by address.
std::shared_ptr<const PrimitiveMesh> MeshOf(PrimitiveType t) {
    return std::make_shared<PrimitiveMesh>(PrimitiveMesh::Make(t));
}

TEST_F(SceneCollectorTest, ALoadedMeshTurnsToItsFarMeshWhenSmallOnScreen) {
    const auto full = MeshOf(PrimitiveType::Sphere), coarse = MeshOf(PrimitiveType::Box);
    // A metre spans pixelsPerUnit / distance pixels: switch once it is under 20.
    struct Case {
        float distance;
        bool far;
    };
    // Run once with only the camera in the scene, to fill in the view that the switching distance
    // is computed from.
    ASSERT_TRUE(collector.Collect(engine, 1280, 720));
    // At this distance a metre spans exactly 20 pixels. The cases then see about 22.2 at 0.9 times
    // it, 18.2 at 1.1 times and 6.7 at three times.
    const float switchAt = collector.view().pixelsPerUnit / 20.0f;
    for (const Case c :
         {Case{switchAt * 0.9f, false}, Case{switchAt * 1.1f, true}, Case{switchAt * 3, true}}) {
        // The scale of 2 must not shift the switch: if it counted, the model at 1.1 times the
        // distance would span 36 pixels per metre and keep its full mesh.
        MeshRenderer* r = Put("Model", PrimitiveType::Box, {0, 0, c.distance}, 2.0f);
        r->mesh = full;
        r->farMesh = coarse;
        r->farPixelsPerMetre = 20;
        ASSERT_TRUE(collector.Collect(engine, 1280, 720));
        const SceneCollector::Item* item = ItemOf(r);
        ASSERT_NE(item, nullptr) << c.distance;
        EXPECT_EQ(item->source, c.far ? coarse.get() : full.get()) << c.distance;
        // Takes this round's model out of the scene before the next one is placed.
        r->gameObject()->SetActive(false);
    }
}

TEST_F(SceneCollectorTest, AnEmptyFarMeshLeavesTheRendererOutThere) {
    MeshRenderer* near = Put("Near", PrimitiveType::Box, {0, 0, 10});
    MeshRenderer* far = Put("Far", PrimitiveType::Box, {0, 0, 400});
    for (MeshRenderer* r : {near, far}) {
        r->mesh = MeshOf(PrimitiveType::Box);
        // A mesh with no triangles, as opposed to no far mesh at all: once the switch is reached
        // there is nothing to draw, so the renderer is left out. Here that happens below 10 pixels
        // per metre, which the box at 400 falls under and the one at 10 does not.
        r->farMesh = std::make_shared<PrimitiveMesh>();
        r->farPixelsPerMetre = 10;
    }
    ASSERT_TRUE(collector.Collect(engine, 1280, 720));
    EXPECT_TRUE(Collected(near));
    EXPECT_FALSE(Collected(far));
}

}  // namespace
