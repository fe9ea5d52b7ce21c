/*
 * Tests that the blob shadow lies under the figure's torso in the horizontal plane but at the
 * height of its feet, while it walks and after it falls as a ragdoll. The shadow is looked up in
 * the live list by its owner, and its disc is read back through Ground. The last test makes one of
 * each kind of figure, and a barrel, and expects a live shadow on it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "actors/enemies/FigureMissionFixture.h"
#include "platform/video/BlobShadow.h"

using namespace ls;

namespace {

using FigureShadow = FigureMission;

// Null when the figure's object has no live shadow, so callers assert on the result first.
const BlobShadow* ShadowOf(const Component* figure) {
    const auto& live = BlobShadow::Live();
    for (const BlobShadow* b : live)
        if (b->gameObject() == figure->gameObject()) return b;
    return nullptr;
}

// Drops the height; the second component of the result is the world z.
glm::vec2 Flat(const glm::vec3& p) {
    return {p.x, p.z};
}

TEST_F(FigureShadow, TheDiscStaysUnderAWalkingFigureAtItsFeet) {
    EnemyAi* e = Spawn<EnemyAi>(EnemyPrefab(), {0, 0, 20});
    const auto pts = Route({{6, 0, 20}, {6, 0, 26}}, {90, 0});
    e->EnemyMoveSetup(pts);
    Frames(2);
    const BlobShadow* shadow = ShadowOf(e);
    ASSERT_NE(shadow, nullptr);
    const Transform* torso = e->transform().Find("Torso");
    ASSERT_NE(torso, nullptr);
    float travelled = 0;
    const glm::vec2 start = Flat(shadow->Ground().centre);
    for (int i = 0; i < 40; ++i) {
        Run(0.25);
        const BlobShadow::Disc d = shadow->Ground();
        EXPECT_LT(glm::distance(Flat(d.centre), Flat(torso->position())), 1e-4f) << i;
        EXPECT_NEAR(d.centre.y, e->transform().position().y, 1e-4f) << i;
        // Keeps the greatest distance, so a figure that turns back doesn't lose it. The first leg
        // is 6 long, so passing 4 takes real walking.
        travelled = std::max(travelled, glm::distance(Flat(d.centre), start));
    }
    EXPECT_GT(travelled, 4.0f) << "the figure walked and its shadow with it";
    EXPECT_GT(shadow->Ground().radius, 0.2f);
}

TEST_F(FigureShadow, TheDiscGoesWhereTheRagdollFallsAndWithTheBody) {
    EnemyAi* e = SpawnEnemy(20);
    // Long enough for the disc to be checked before the body goes; the later Run(3.5) outlasts it.
    e->DestroyDelay = 3.0f;
    Frames(2);
    const BlobShadow* shadow = ShadowOf(e);
    ASSERT_NE(shadow, nullptr);
    // A Ref can still be asked after its object is destroyed, which a raw pointer can't.
    const Ref<GameObject> body(e->gameObject());
    const Ref<GameObject> torso(e->transform().Find("Torso")->gameObject());
    const glm::vec3 feet = e->transform().position();
    e->GetDamage(Part(e, "Torso"), true);
    Frames(2);
    // Wherever the loose torso ends up, the disc lies under it, at the height the figure stood.
    torso->transform().SetPosition(feet + glm::vec3(1.1f, 0.3f, -0.6f));
    const BlobShadow::Disc d = shadow->Ground();
    EXPECT_LT(glm::distance(Flat(d.centre), Flat(feet + glm::vec3(1.1f, 0, -0.6f))), 1e-4f);
    EXPECT_NEAR(d.centre.y, feet.y, 1e-4f);

    Run(3.5);  // the body is taken away, and its shadow with it
    EXPECT_FALSE(body.get());
    // The shadow is gone by now, so its old address is just compared and never followed.
    EXPECT_EQ(std::find(BlobShadow::Live().begin(), BlobShadow::Live().end(), shadow),
              BlobShadow::Live().end());
}

TEST_F(FigureShadow, EveryFigureAndBarrelCastsOne) {
    const struct {
        const char* name;
        const Prefab& prefab;
    } kinds[] = {{"enemy", EnemyPrefab()},  {"boss", BossPrefab()},     {"civilian", CivilianPrefab()},
                 {"captive", TrapPrefab()}, {"barrel", BarrelPrefab()}, {"player", PlayerModelPrefab()}};
    for (const auto& k : kinds) {
        GameObject* go = Engine::Get().Instantiate(k.prefab, {3, 0, 12}, Quat::Euler(0, 0, 0));
        ASSERT_NE(go, nullptr) << k.name;
        Frames(1);
        const BlobShadow* b = go->GetComponent<BlobShadow>();
        ASSERT_NE(b, nullptr) << k.name;
        EXPECT_NE(std::find(BlobShadow::Live().begin(), BlobShadow::Live().end(), b),
                  BlobShadow::Live().end())
            << k.name;
        EXPECT_NEAR(b->Ground().centre.y, 0.0f, 1e-4f) << k.name;
        // Removed before the next kind is made, as they all stand on the same spot.
        Destroy(go);
        Frames(1);
    }
}

}  // namespace
