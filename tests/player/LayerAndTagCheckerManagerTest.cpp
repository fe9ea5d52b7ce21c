/*
 * Checks the effects left where a shot lands: an impact chosen by the surface's tag, or blood on a
 * struck body with a pool beneath it. The fixture gives the manager its templates from
 * BuildImpactsData before any effect is asked for. Tests then call the manager directly with a
 * surface, point and normal, and inspect the object that comes back. Where movement or lifetime
 * matters, they step the engine and look again.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "actors/AutoDisablerOrDestroyer.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/video/MeshRenderer.h"
#include "player/LayerAndTagCheckerManager.h"
#include "player/effects/ImpactTemplates.h"

using namespace ls;

namespace {

struct LayerAndTagCheckerManagerTest : ::testing::Test {
    HeadlessEngine engine;
    LayerAndTagCheckerManager* impacts = nullptr;
    void SetUp() override {
        impacts = GameObject::Create("LayerAndTagCheckerManager")->AddComponent<LayerAndTagCheckerManager>();
        impacts->Impacts = BuildImpactsData();
    }
    // The object carries nothing but a tag, so the tag alone decides which impact is chosen.
    GameObject* Tagged(const std::string& tag) {
        GameObject* g = GameObject::Create("Surface");
        g->tag = tag;
        return g;
    }
};

TEST_F(LayerAndTagCheckerManagerTest, TheFirstManagerIsTheInstance) {
    EXPECT_EQ(LayerAndTagCheckerManager::instance.get(), impacts);
    auto* second = GameObject::Create("Second")->AddComponent<LayerAndTagCheckerManager>();
    EXPECT_EQ(LayerAndTagCheckerManager::instance.get(), impacts);
    // After the step the first manager must no longer be the instance; whether the second one
    // takes its place is left open.
    Destroy(impacts->gameObject());
    engine.Step();
    EXPECT_NE(LayerAndTagCheckerManager::instance.get(), impacts);
    (void)second;
}

TEST_F(LayerAndTagCheckerManagerTest, EnvironmentImpactByTagAtThePointFacingTheNormal) {
    struct Case {
        const char* tag;
        const char* impact;
    };
    // Tags without an effect of their own, such as Untagged and FlyingBox, fall back to the dirt
    // impact.
    const Case cases[] = {{"Metal", "MetalImpact"},    {"Dirt", "DirtImpact"},
                          {"Wood", "WoodImpact"},      {"Concrete", "ConcreteImpact"},
                          {"Sand", "SandImpact"},      {"Snow", "SnowImpact"},
                          {"Water", "WaterImpact"},    {"Untagged", "DirtImpact"},
                          {"FlyingBox", "DirtImpact"}, {"", "DirtImpact"}};
    // The slanted normal catches an effect that keeps its default heading. It has unit length, so
    // a dot product of 1 with the forward direction means exact alignment.
    const glm::vec3 point{1, 2, 3}, normal = glm::normalize(glm::vec3(0, 1, -1));
    for (const Case& c : cases) {
        GameObject* surface = Tagged(c.tag);
        GameObject* fx = impacts->CheckEvnImpact(surface, point, normal);
        ASSERT_NE(fx, nullptr) << c.tag;
        EXPECT_EQ(fx->name, c.impact) << c.tag;
        EXPECT_EQ(fx->transform().parent(), nullptr) << c.tag;
        EXPECT_NEAR(Vec::Distance(fx->transform().position(), point), 0.0f, 1e-5f) << c.tag;
        EXPECT_NEAR(glm::dot(fx->transform().forward(), normal), 1.0f, 1e-5f) << c.tag;
    }
}

TEST_F(LayerAndTagCheckerManagerTest, EveryImpactIsSmallLooseAndGoneInAMoment) {
    const ImpactsData& d = impacts->Impacts;
    // Names go into a set, so two templates that share a name would leave it with fewer than eight
    // entries.
    std::set<std::string> names;
    for (const Prefab* p : {&d.MetalImpact, &d.WoodImpact, &d.ConcreteImpact, &d.SandImpact, &d.DirtImpact,
                            &d.SnowImpact, &d.WaterImpact, &d.BloodImapct}) {
        GameObject* fx = engine.Instantiate(*p, glm::vec3(0.0f), Quat::identity);
        ASSERT_NE(fx, nullptr) << p->name;
        names.insert(fx->name);
        auto* timer = fx->GetComponent<AutoDisablerOrDestroyer>();
        ASSERT_NE(timer, nullptr) << p->name;
        EXPECT_TRUE(timer->IsToDestroy) << p->name;
        EXPECT_LE(timer->DelayToCheck, 2.0f) << p->name;
        // Inactive children are searched too, since a collider hidden on one could block later
        // shots once it is switched on.
        EXPECT_TRUE(fx->GetComponentsInChildren<Collider>(true).empty())
            << p->name << ": nothing to shoot at";
        EXPECT_GE(fx->GetComponentsInChildren<MeshRenderer>().size(), 5u) << p->name;
    }
    EXPECT_EQ(names.size(), 8u) << "each surface has its own effect";
    ASSERT_EQ(d.BloodPool.size(), 3u);
    // Slightly longer than the 2 second limit checked above, so every effect has run out its timer
    // and can no longer be found by name.
    engine.StepFor(2.1);
    for (const std::string& n : names) EXPECT_EQ(GameObject::Find(n), nullptr) << n;
}

TEST_F(LayerAndTagCheckerManagerTest, ImpactBitsFlyOutAlongTheNormalAndFall) {
    GameObject* fx = impacts->CheckEvnImpact(Tagged("Metal"), {0, 1, 0}, {1, 0, 0});
    // One bit stands in for the whole burst. The surface normal is +x, so flying outward shows as
    // growing x.
    Transform* bit = fx->transform().GetChild(0);
    const glm::vec3 start = bit->position();
    engine.Step();
    engine.Step();
    const glm::vec3 early = bit->position();
    EXPECT_GT(early.x, start.x) << "out of the surface";
    engine.StepFor(0.25);
    // Height is compared with the early sample, not with the start, so the check covers the later
    // part of the flight.
    EXPECT_LT(bit->position().y - early.y, 0.05f) << "and falling back";
    EXPECT_LT(bit->localScale().x, 0.02f) << "shrinking away";
}

TEST_F(LayerAndTagCheckerManagerTest, BloodRidesOnTheStruckPartAndThePoolLiesUnderTheVictim) {
    GameObject* victim = GameObject::Create("Victim");
    victim->transform().SetLocalPosition({5, 0, 5});
    GameObject* torso = GameObject::Create("Torso", &victim->transform());
    torso->transform().SetLocalPosition({0, 1.2f, 0});
    torso->transform().SetLocalScale({0.42f, 0.6f, 0.24f});  // figure parts are scaled primitives
    for (int i = 0; i < 12; ++i) {
        // The point lies on the torso's front face: its centre is at z = 5 and half its 0.24 depth
        // is 0.12, which gives 4.88.
        const glm::vec3 point{5, 1.3f, 4.88f};
        GameObject* blood = impacts->BloodImapctSpwan(torso, point, {0, 0, -1}, victim);
        ASSERT_NE(blood, nullptr);
        EXPECT_EQ(blood->name, "BloodImapct");
        EXPECT_EQ(blood->transform().parent(), &torso->transform());
        EXPECT_NEAR(Vec::Distance(blood->transform().position(), point), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(blood->transform().forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-5f);
        // The blood is a child of a part scaled to 0.42 in x, so its local scale there has to be
        // about 2.38 to come out at 1 in the world. Without that it would be squashed to the shape
        // of the part.
        EXPECT_NEAR(glm::length(blood->transform().lossyScale() - glm::vec3(1.0f)), 0.0f, 1e-4f)
            << "keeps its own size on a scaled part";
    }
    // One pool per blood, picked among the templates, each at its own place under the victim.
    std::set<std::string> kinds;
    int pools = 0;
    for (Transform* ch : victim->transform().children()) {
        const std::string& n = ch->gameObject()->name;
        // The torso is a child of the victim as well, so only names that begin with the pool
        // prefix are counted.
        if (n.rfind("BloodPool_", 0) != 0) continue;
        ++pools;
        kinds.insert(n);
        // The digit that ends the name is the template's index, so BloodPool_2 is compared with
        // entry 2. A fresh, unparented copy shows the template's own local position, which the
        // pool must keep under the victim even though the victim stands at (5, 0, 5).
        GameObject* fresh =
            engine.Instantiate(impacts->Impacts.BloodPool[static_cast<size_t>(n.back() - '0')]);
        EXPECT_EQ(ch->localPosition(), fresh->transform().localPosition()) << n;
        EXPECT_LT(ch->localPosition().y, 0.05f) << n << ": on the ground";
        Destroy(fresh);
    }
    EXPECT_EQ(pools, 12);
    // Twelve pools that were all of one kind would mean the choice among the three templates does
    // not vary.
    EXPECT_GT(kinds.size(), 1u);
}

}  // namespace
