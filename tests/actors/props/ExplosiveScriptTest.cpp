/*
 * Checks what an exploding barrel does to enemies, other barrels, civilians, its own broken
 * pieces, and the effect and sound objects it leaves behind. The tests spawn prefabs into a scene
 * built by the fixture, step the engine once so their set-up finishes, then call ExplodeObject and
 * read the result from the mission counters, the log and the root objects. Kills and flags are
 * complete when the call returns, while the barrel itself is gone only after the next step. The
 * disabled GameManager holds the counters and pop-ups that the tests share with the code they run.
 */
#include <gtest/gtest.h>

#include "actors/FigureTemplates.h"
#include "actors/civilians/CiviAi.h"
#include "actors/enemies/EnemyAi.h"
#include "actors/enemies/EnemyHitBox.h"
#include "actors/props/BlastEffect.h"
#include "actors/props/ExplosiveScript.h"
#include "mission/GameManager.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"

using namespace ls;

namespace {

// Matched as a substring of the log, so it has to stay character for character what the barrel
// logs, spelling included. One such line appears per blast here, which makes its count a count of
// blasts.
constexpr const char* kNoVibration = "Cannont Use Mobile Vibration, Vibration Manager Not Found";

// Objects already marked for destruction are left out, so a count taken before the engine has
// removed them is still right.
int CountRoots(const std::string& name) {
    int n = 0;
    for (GameObject* g : Engine::Get().RootObjects())
        if (g->name == name && !g->IsBeingDestroyed()) ++n;
    return n;
}

// Counts lines, not occurrences: a line holding the fragment twice adds one. SetUp clears the
// history, so lines from an earlier test do not count.
int CountLog(std::string_view fragment) {
    int n = 0;
    for (const std::string& line : Debug::History())
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

// A field with the real barrel and figure templates, and a mission manager that only counts: it is kept
// disabled so the mission never starts.
struct BlastField : ::testing::Test {
    // Owns the scene. The raw pointers below refer to objects in it and own nothing.
    HeadlessEngine engine;
    GameManager* gm = nullptr;
    GameObject *bodyPop = nullptr, *headPop = nullptr, *boomPop = nullptr;

    void SetUp() override {
        Debug::ClearHistory();
        engine.BeginBuild();
        gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->SetEnabled(false);
        // The pop-ups start hidden, so one found active later shows which kind of kill was
        // reported.
        auto pop = [](const char* n) {
            GameObject* g = GameObject::Create(n);
            g->SetActive(false);
            return g;
        };
        gm->BodyShotShowObject = bodyPop = pop("BodyShot");
        gm->HeadShotShowObject = headPop = pop("HeadShot");
        gm->ExplosiveShotShowObject = boomPop = pop("ExplosiveShot");
        engine.EndBuild();
    }

    // Gives null when nothing was spawned or the component is missing, so callers assert on the
    // result before using it.
    ExplosiveScript* Barrel(const glm::vec3& at) {
        GameObject* b = engine.Instantiate(BarrelPrefab(), at, Quat::identity);
        return b ? b->GetComponent<ExplosiveScript>() : nullptr;
    }
    EnemyAi* Enemy(const glm::vec3& at) {
        GameObject* e = engine.Instantiate(EnemyPrefab(), at, Quat::identity);
        // No mission runs to count its enemies, so each spawn is added by hand and a kill has
        // something to subtract from.
        gm->TotalEnemiesLeft += 1;
        return e ? e->GetComponent<EnemyAi>() : nullptr;
    }
    // Lets every figure finish its set-up before the first frame, as in a mission.
    void Settle() { engine.Step(); }
};

// Only the first barrel is set off; the second, 3 units away, has to go off through it. One enemy
// stands within reach of both, which is where a double count would show.
TEST_F(BlastField, TwoBarrelsChainAndEachEnemyInReachDiesOnceAsAnExplosiveKill) {
    ExplosiveScript* a = Barrel({0, 0, 0});
    ExplosiveScript* b = Barrel({3, 0, 0});
    ASSERT_TRUE(a && b);
    struct Spot {
        glm::vec3 at;
        bool dies;
    };
    // Distances to the nearer barrel are 4, 3.5, about 1.8 and 4.2 for those that die, and 7, 7
    // and about 7.2 for those that live. Changing the barrel's reach to below 4.2 or beyond 7
    // would call for new spots.
    const Spot spots[] = {
        {{-4, 0, 0}, true},                          // only the first barrel reaches it
        {{6.5f, 0, 0}, true},                        // only the second
        {{1.5f, 0, 1}, true},                        // both: still one kill
        {{0, 0, -4.2f}, true}, {{10, 0, 0}, false},  // 7 from the second barrel
        {{-7, 0, 0}, false},   {{1.5f, 0, 7}, false},
    };
    // Held as Ref because the dead figures are destroyed before the last loop, and a Ref can then
    // be tested where a raw pointer would dangle.
    std::vector<Ref<EnemyAi>> enemies;
    for (const Spot& s : spots) {
        EnemyAi* e = Enemy(s.at);
        ASSERT_TRUE(e);
        enemies.emplace_back(e);
    }
    Settle();
    const int before = gm->TotalEnemiesLeft;

    a->ExplodeObject();

    // No step lies between the call and these checks, so the chain has to run inside ExplodeObject
    // and not in a later frame.
    EXPECT_TRUE(a->IsUsed);
    EXPECT_TRUE(b->IsUsed);
    for (size_t i = 0; i < std::size(spots); ++i) {
        ASSERT_TRUE(enemies[i]);
        EXPECT_EQ(enemies[i]->IsDead, spots[i].dies) << "enemy " << i;
    }
    // Four of the seven spots die. Counting once per barrel would give five, because of the enemy
    // between the two.
    EXPECT_EQ(gm->TotalKills, 4);
    EXPECT_EQ(gm->TotalEnemiesLeft, before - 4);
    EXPECT_EQ(gm->TotalHeadShots, 0);
    EXPECT_TRUE(boomPop->activeSelf());
    EXPECT_FALSE(headPop->activeSelf());
    EXPECT_FALSE(bodyPop->activeSelf());
    EXPECT_EQ(CountLog(kNoVibration), 2);

    // Taken before the step, since a and b must not be touched once their objects are destroyed.
    Ref<GameObject> first(a->gameObject()), second(b->gameObject());
    engine.Step();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(CountRoots("ExplosionFX"), 2);
    // Nothing counts twice later either, when the dead figures are cleared away.
    engine.StepFor(3.0);
    EXPECT_EQ(gm->TotalKills, 4);
    // A Ref turns false when its object is gone: the dead must have been cleared away and the
    // survivors must still be there.
    for (size_t i = 0; i < std::size(spots); ++i)
        EXPECT_EQ(static_cast<bool>(enemies[i]), !spots[i].dies) << i;
}

// The barrel object still exists until the next step, so a second call in the same frame can reach
// it. Without the used mark, the kill, the effect, the sound and the log line would all come
// twice.
TEST_F(BlastField, ASecondCallDoesNothing) {
    ExplosiveScript* a = Barrel({0, 0, 0});
    EnemyAi* e = Enemy({2, 0, 0});
    ASSERT_TRUE(a && e);
    Settle();

    a->ExplodeObject();
    a->ExplodeObject();
    engine.Step();

    EXPECT_EQ(gm->TotalKills, 1);
    EXPECT_EQ(CountRoots("ExplosionFX"), 1);
    EXPECT_EQ(CountRoots("OneShotSound"), 1);
    EXPECT_EQ(CountLog(kNoVibration), 1);
}

TEST_F(BlastField, TheBarrelTurnsIntoFlyingPiecesFireAndSound) {
    ExplosiveScript* a = Barrel({0, 0, 0});
    ASSERT_TRUE(a);
    ASSERT_FALSE(a->BrokenParts.empty());
    for (const Ref<GameObject>& p : a->BrokenParts) {
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->activeSelf());
        EXPECT_EQ(p->transform().parent(), &a->transform());
    }
    EXPECT_EQ(a->gameObject()->tag, "Metal");
    Settle();

    // Copied before the blast because the list belongs to the barrel's script, which is destroyed
    // with the barrel while the pieces live on.
    const std::vector<Ref<GameObject>> pieces = a->BrokenParts;
    std::vector<glm::vec3> start;
    for (const Ref<GameObject>& p : pieces) start.push_back(p->transform().position());
    GameObject* barrel = a->gameObject();
    a->ExplodeObject();
    EXPECT_EQ(barrel->tag, "Untagged");
    for (const Ref<GameObject>& p : pieces) {
        // Without a parent a piece can outlive the barrel, which the last check of this test
        // relies on.
        EXPECT_EQ(p->transform().parent(), nullptr);
        EXPECT_TRUE(p->activeInHierarchy());
        EXPECT_FALSE(p->GetComponent<Rigidbody>()->isKinematic());
    }
    GameObject* sound = GameObject::Find("OneShotSound");
    ASSERT_NE(sound, nullptr);
    auto* source = sound->GetComponent<AudioSource>();
    ASSERT_TRUE(source && source->clip);
    EXPECT_EQ(source->clip->name, "Explosion");
    EXPECT_TRUE(source->isPlaying());

    engine.StepFor(0.25);
    // Pushed outwards from the barrel's foot: every piece is further out than it started.
    for (size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_TRUE(pieces[i]);
        const glm::vec3 now = pieces[i]->transform().position();
        // Only x and z are compared, so a piece that merely falls does not pass as thrown
        // outwards.
        EXPECT_GT(glm::length(glm::vec2(now.x, now.z)),
                  glm::length(glm::vec2(start[i].x, start[i].z)) + 0.05f)
            << pieces[i]->name;
    }
    EXPECT_EQ(CountRoots("ExplosionFX"), 1);

    // The fireball and the sound clear themselves away; the pieces stay.
    engine.StepFor(source->clip->length + 1.5);
    EXPECT_EQ(CountRoots("ExplosionFX"), 0);
    EXPECT_EQ(CountRoots("OneShotSound"), 0);
    for (const Ref<GameObject>& p : pieces) EXPECT_TRUE(p);
}

// With a delay of 4 s the pieces must still exist at 3.9 s and be gone by 4.1 s. With removal
// switched off the same delay is set, yet they must remain at 10 s.
TEST_F(BlastField, PiecesAreRemovedOnlyWhenAskedAndAfterTheirDelay) {
    struct Case {
        bool destroy;
        float delay;
        double checkBefore, checkAfter;
        bool goneAfter;
    };
    for (const Case& c : {Case{true, 4.0f, 3.9, 4.1, true}, Case{false, 4.0f, 3.9, 10.0, false}}) {
        ExplosiveScript* a = Barrel({20, 0, 0});
        ASSERT_TRUE(a);
        a->BrokenPartsShouldDestroy = c.destroy;
        a->TimeDelayBrokenPartsShouldDestroy = c.delay;
        Settle();
        const std::vector<Ref<GameObject>> pieces = a->BrokenParts;
        // Time is measured from the blast, because the second row starts later on the same engine
        // clock. The 1e-6 in the loops keeps rounding from adding a frame.
        const double blast = engine.time();
        a->ExplodeObject();
        while (engine.time() - blast < c.checkBefore - 1e-6) engine.Step();
        for (const Ref<GameObject>& p : pieces) EXPECT_TRUE(p) << "destroy " << c.destroy;
        while (engine.time() - blast < c.checkAfter - 1e-6) engine.Step();
        for (const Ref<GameObject>& p : pieces) EXPECT_EQ(!p, c.goneAfter) << "destroy " << c.destroy;
        // Both rows share one scene, so pieces that were meant to stay are removed by hand.
        for (const Ref<GameObject>& p : pieces)
            if (p) Destroy(p.get());
        engine.Step();
    }
}

TEST_F(BlastField, ADeadEnemyIsNotCountedAgainButIsStillThrown) {
    ExplosiveScript* a = Barrel({0, 0, 0});
    EnemyAi* e = Enemy({2, 0, 0});
    ASSERT_TRUE(a && e);
    Settle();
    ASSERT_FALSE(e->myBodyPartsHitBoxs.empty());
    // A hit box other than the head is needed, since the test expects the body-shot pop-up.
    EnemyHitBox* torso = nullptr;
    for (const Ref<EnemyHitBox>& h : e->myBodyPartsHitBoxs)
        if (h && !h->IsHead) torso = h.get();
    ASSERT_NE(torso, nullptr);
    torso->GetDamage(false);
    ASSERT_TRUE(e->IsDead);
    ASSERT_EQ(gm->TotalKills, 1);
    ASSERT_TRUE(bodyPop->activeSelf());
    engine.StepFor(0.5);  // let the body come to rest on nothing: it only falls
    std::vector<float> sideways;
    // Kept in the order of myBodyParts so the later loop can compare by index. The speed before
    // the blast is the baseline, as a falling body may already be moving sideways.
    for (const Ref<Rigidbody>& rb : e->myBodyParts) sideways.push_back(rb ? rb->velocity().x : 0.0f);

    a->ExplodeObject();
    engine.Step();

    EXPECT_EQ(gm->TotalKills, 1);
    EXPECT_FALSE(boomPop->activeSelf());
    // The barrel is on the -x side of the figure: the whole body is thrown towards +x.
    for (size_t i = 0; i < e->myBodyParts.size(); ++i) {
        ASSERT_TRUE(e->myBodyParts[i]);
        EXPECT_GT(e->myBodyParts[i]->velocity().x, sideways[i] + 0.1f)
            << e->myBodyParts[i]->gameObject()->name;
    }
}

// The civilian stands 1.5 units away, well inside the distance at which enemies die in the chain
// test, so it is not distance that spares it.
TEST_F(BlastField, OnlyEnemiesAndBarrelsAreHit) {
    ExplosiveScript* a = Barrel({0, 0, 0});
    GameObject* civi = engine.Instantiate(CivilianPrefab(), {1.5f, 0, 0}, Quat::identity);
    ASSERT_TRUE(a && civi);
    auto* civiAi = civi->GetComponent<CiviAi>();
    ASSERT_NE(civiAi, nullptr);
    Settle();
    a->ExplodeObject();
    engine.Step();
    EXPECT_FALSE(civiAi->IsDead);
    EXPECT_EQ(gm->gameplayState, GameplayState::OnGoing);
    EXPECT_EQ(gm->TotalKills, 0);
}

TEST_F(BlastField, BadSetUpsStillBlowWithoutCrashing) {
    // No pieces, no effect, no sound, a destroyed piece and the barrel listed as its own piece.
    ExplosiveScript* bare = Barrel({0, 0, 0});
    // The barrels are 30 units apart, so neither sets off the other and each is exploded by its
    // own call.
    ExplosiveScript* broken = Barrel({30, 0, 0});
    EnemyAi* nearBare = Enemy({2, 0, 0});
    EnemyAi* nearBroken = Enemy({32, 0, 0});
    ASSERT_TRUE(bare && broken && nearBare && nearBroken);
    bare->BrokenParts.clear();
    bare->ExplosionFX = Prefab{};
    bare->AudioSourcePrefab = Prefab{};
    ASSERT_FALSE(broken->BrokenParts.empty());
    // Destroyed before Settle, so by the time of the blast the list holds a dead entry beside the
    // barrel itself and a null.
    Destroy(broken->BrokenParts.front().get());
    broken->BrokenParts.push_back(Ref<GameObject>(broken->gameObject()));
    broken->BrokenParts.push_back(nullptr);
    broken->ExplosionSoundClip = "NoSuchClip";
    Settle();

    bare->ExplodeObject();
    broken->ExplodeObject();
    engine.Step();

    EXPECT_TRUE(nearBare->IsDead);
    EXPECT_TRUE(nearBroken->IsDead);
    EXPECT_EQ(gm->TotalKills, 2);
    // The one effect comes from the broken barrel, as the bare one has no effect prefab. Neither
    // makes a sound: one lacks the audio prefab, the other names a clip that does not exist.
    EXPECT_EQ(CountRoots("ExplosionFX"), 1);
    EXPECT_EQ(CountRoots("OneShotSound"), 0);
}

}  // namespace
