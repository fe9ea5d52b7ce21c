/*
 * Builds the figure, barrel and flying box prefabs in a headless engine and checks the structure
 * that other code finds by name, layer and component. ExpectHuman holds what the human figures
 * have in common, and the tests add what is particular to an enemy, boss, civilian, captive or
 * player. Expected counts come from the loaded content and the shop lists, so they follow the
 * data. The menu model is also stepped through frames, because its grip on the rifle comes from
 * the pose.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureBuilder.h"
#include "actors/FigurePose.h"
#include "actors/FigureTemplates.h"
#include "actors/GameLayers.h"
#include "mission/content/GameContent.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/video/MeshRenderer.h"

using namespace ls;

namespace {

// Looked up by exact name directly under the root; ExpectHuman also derives the joint partners
// from these names.
const char* const kParts[] = {"Head",      "Torso",     "UpperArmL", "UpperArmR", "LowerArmL",
                              "LowerArmR", "UpperLegL", "UpperLegR", "LowerLegL", "LowerLegR"};

struct FigureTemplatesTest : ::testing::Test {
    HeadlessEngine engine;
    // The path is set before the test body runs, so it is in place when figures() or a prefab
    // first asks for content.
    void SetUp() override { Application::SetContentPath(LONGSHOT_CONTENT_DIR); }
    const FigureContent& figures() const { return LoadedContent().figures; }
    GameObject* Make(const Prefab& p) { return engine.Instantiate(p, {0, 0, 0}, Quat::identity); }

    // The shape every human figure shares.
    void ExpectHuman(GameObject* root, int layer, size_t presets) {
        // Puts the figure's name into failures reported from this helper. A failed ASSERT in here
        // leaves the helper alone, and the calling test carries on.
        SCOPED_TRACE(root->name);
        EXPECT_NE(root->GetComponent<Animator>(), nullptr);
        auto* looks = root->GetComponent<CharacterPresetSelectionScript>();
        ASSERT_NE(looks, nullptr);
        EXPECT_EQ(looks->AllPresets.size(), presets);
        Transform* torso = root->transform().Find("Torso");
        ASSERT_NE(torso, nullptr);
        Rigidbody* torsoBody = torso->gameObject()->GetComponent<Rigidbody>();
        for (const char* name : kParts) {
            Transform* t = root->transform().Find(name);
            ASSERT_NE(t, nullptr) << name;
            // Even the lower limbs are direct children of the root. What ties a forearm to its
            // upper arm is the joint checked below, not the hierarchy.
            EXPECT_EQ(t->parent(), &root->transform()) << name;
            GameObject* part = t->gameObject();
            EXPECT_EQ(part->layer, layer) << name;
            // The mesh may sit on the part itself or on a child of it.
            EXPECT_NE(part->GetComponentInChildren<MeshRenderer>(), nullptr) << name;
            Collider* hit = part->GetComponent<Collider>();
            ASSERT_NE(hit, nullptr) << name;
            EXPECT_FALSE(hit->isTrigger());
            auto* body = part->GetComponent<Rigidbody>();
            ASSERT_NE(body, nullptr) << name;
            // Kinematic bodies are not moved by forces or joints, so the figure doesn't collapse
            // as soon as it is built.
            EXPECT_TRUE(body->isKinematic()) << name;
            auto* joint = part->GetComponent<CharacterJoint>();
            if (std::string(name) == "Torso") {
                // The torso is where the joint chains end, so it hangs from nothing.
                EXPECT_EQ(joint, nullptr);
            } else {
                ASSERT_NE(joint, nullptr) << name;
                // A lower limb hangs from the upper one, everything else from the torso.
                const std::string n = name;
                // For LowerArmL, dropping the first five letters leaves ArmL, which gives
                // UpperArmL. Head and UpperArmL don't start with Lower, so they give Torso.
                const std::string upper = n.rfind("Lower", 0) == 0 ? "Upper" + n.substr(5) : "Torso";
                EXPECT_EQ(joint->connectedBody(),
                          root->transform().Find(upper)->gameObject()->GetComponent<Rigidbody>())
                    << name;
                // Two null bodies would compare equal above, so the torso's body must exist as
                // well.
                EXPECT_NE(torsoBody, nullptr);
            }
        }
        // Preset 0 shows as built; every other look is hidden.
        for (size_t p = 0; p < looks->AllPresets.size(); ++p)
            for (const auto& item : looks->AllPresets[p].ItemsInPreset) {
                ASSERT_TRUE(item);
                EXPECT_EQ(item->activeSelf(), p == 0) << "preset " << p << " item " << item->name;
            }
        // The root stands at the origin, so this is the head's height above its feet. The root's
        // scale counts too, which means the bigger boss has to stay within the same limits.
        const float height = root->transform().Find("Head")->position().y;
        EXPECT_GT(height, 1.4f);
        EXPECT_LT(height, 2.2f);
    }
};

TEST_F(FigureTemplatesTest, EnemyHasHitBoxesLooksAndAGunToDrop) {
    GameObject* e = Make(EnemyPrefab());
    ExpectHuman(e, GameLayers::EnemyHitBox, figures().enemy.presets.size());
    Transform* gun = e->transform().Find("GunHolder");
    ASSERT_NE(gun, nullptr);
    // The gun has a collider from the start, but it is switched off while the enemy holds the gun.
    EXPECT_FALSE(gun->gameObject()->GetComponent<Collider>()->enabled());
    EXPECT_NE(gun->Find("BulletSpawnPoint"), nullptr);
    Transform* flash = gun->Find("MuzzleFlash");
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->gameObject()->activeSelf());
}

TEST_F(FigureTemplatesTest, BossIsBiggerWithItsOwnLooks) {
    GameObject* enemy = Make(EnemyPrefab());
    GameObject* boss = Make(BossPrefab());
    ExpectHuman(boss, GameLayers::EnemyHitBox, figures().boss.presets.size());
    // The size difference lies in the scale of the root, so the boss can share the enemy's part
    // names and proportions.
    EXPECT_GT(boss->transform().localScale().y, enemy->transform().localScale().y);
    std::set<std::string> enemyLooks, bossLooks;
    for (const PresetLook& l : figures().enemy.presets) enemyLooks.insert(l.name);
    for (const PresetLook& l : figures().boss.presets) bossLooks.insert(l.name);
    // No look name may appear in both lists; a single shared name fails here and is printed.
    for (const std::string& n : bossLooks) EXPECT_EQ(enemyLooks.count(n), 0u) << n;
}

TEST_F(FigureTemplatesTest, CivilianStandsOnTheCivilianLayer) {
    ExpectHuman(Make(CivilianPrefab()), GameLayers::CiviHitBox, figures().civilian.presets.size());
}

TEST_F(FigureTemplatesTest, TrapHoldsACaptiveBehindItsLocks) {
    GameObject* t = Make(TrapPrefab());
    ExpectHuman(t, GameLayers::CiviHitBox, figures().captive.presets.size());
    Transform* cage = t->transform().Find("Cage");
    ASSERT_NE(cage, nullptr);
    for (int i = 0; i < figures().trap.locks; ++i) {
        // Locks are numbered from 0 under the cage, not under the root, and their number comes
        // from the content.
        Transform* lock = cage->Find("Lock_" + std::to_string(i));
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->gameObject()->layer, GameLayers::TrapRelease);
        EXPECT_NE(lock->gameObject()->GetComponent<Collider>(), nullptr);
        // In front of the bars, on the cage's forward side.
        EXPECT_GT(lock->localPosition().z, 0.6f);
    }
}

TEST_F(FigureTemplatesTest, BarrelCarriesItsHiddenPieces) {
    GameObject* b = Make(BarrelPrefab());
    // The barrel's root carries the layer and a collider itself, while the pieces below are
    // children with colliders and bodies of their own.
    EXPECT_EQ(b->layer, GameLayers::Explosive);
    ASSERT_NE(b->GetComponent<Collider>(), nullptr);
    for (int i = 0; i < figures().barrel.pieces; ++i) {
        Transform* piece = b->transform().Find("Piece_" + std::to_string(i));
        ASSERT_NE(piece, nullptr) << i;
        EXPECT_FALSE(piece->gameObject()->activeSelf());
        EXPECT_NE(piece->gameObject()->GetComponent<Collider>(), nullptr);
        auto* rb = piece->gameObject()->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        // The pieces wait hidden and kinematic, so they neither show nor fall away from the
        // barrel.
        EXPECT_TRUE(rb->isKinematic());
    }
    const Color body =
        b->transform().Find("Body")->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->color;
    // Mostly red with little green, so the barrel reads as red whatever the exact shade in the
    // content.
    EXPECT_GT(body.r, 0.5f);
    EXPECT_LT(body.g, 0.3f);
}

TEST_F(FigureTemplatesTest, PlayerWearsEveryShopItem) {
    GameObject* p = Make(PlayerModelPrefab());
    // One preset per character in the shop, and likewise for hats and guns below, so that a shop
    // index can serve as an index into these lists.
    ExpectHuman(p, GameLayers::Player, static_cast<size_t>(ShopListSize("Characters")));
    auto* looks = p->GetComponent<CharacterPresetSelectionScript>();
    ASSERT_EQ(looks->AllHats.size(), static_cast<size_t>(ShopListSize("Hats")));
    ASSERT_EQ(looks->AllGuns.size(), static_cast<size_t>(ShopListSize("Guns")));
    for (size_t i = 0; i < looks->AllGuns.size(); ++i) {
        // Just the first gun starts visible, and the same goes for the hats.
        EXPECT_EQ(looks->AllGuns[i]->activeSelf(), i == 0);
        EXPECT_NE(looks->AllGuns[i]->transform().Find("Muzzle"), nullptr);
    }
    for (size_t i = 0; i < looks->AllHats.size(); ++i) {
        EXPECT_EQ(looks->AllHats[i]->activeSelf(), i == 0);
        // Hanging from the head, a hat follows when the head turns.
        EXPECT_EQ(looks->AllHats[i]->transform().parent()->gameObject()->name, "Head");
    }
    EXPECT_NE(p->transform().Find("EnemyLookAtPos"), nullptr);
    EXPECT_NE(p->transform().Find("EnemyBulletTargetPos"), nullptr);
    // Dressing for the shop leaves the lists consistent.
    looks->SetPreset(ShopListSize("Characters") - 1);
    // Needs at least three hats in the shop. A hat index outside the list falls back to 0, and
    // then hat 0 would still be showing below.
    looks->SetHat(2);
    looks->SetGun(3);
    EXPECT_TRUE(looks->HatInUse->activeSelf());
    EXPECT_FALSE(looks->AllHats[0]->activeSelf());
    EXPECT_TRUE(looks->GunInUse->activeSelf());
}

TEST_F(FigureTemplatesTest, MenuModelIsThePlayersFigure) {
    GameObject* m = Make(MenuModelPrefab());
    EXPECT_EQ(m->name, "MenuModel");
    EXPECT_EQ(m->GetComponent<CharacterPresetSelectionScript>()->AllHats.size(),
              static_cast<size_t>(ShopListSize("Hats")));
}

// The menu's figure holds its rifle low in both hands: the right palm on the grip, the left under the
// fore-end (on a long gun as far forward as the arm reaches), the head up, whichever gun it shows.
TEST_F(FigureTemplatesTest, MenuModelHoldsItsLowRifleInBothHands) {
    GameObject* m = Make(MenuModelPrefab());
    // Turned away from the world axes, so the hold must follow the model; the checks below use the
    // directions of the gun and the model.
    m->transform().SetRotation(Quat::Euler(0, -25, 0));
    auto* looks = m->GetComponent<CharacterPresetSelectionScript>();
    ASSERT_GT(looks->AllGuns.size(), 1u);
    // The palm lies reach below the hand's origin along the hand's own y axis. If the hand is
    // missing, the far-off point makes the distance checks fail instead of crashing the test.
    auto palm = [&](const char* hand, float reach) {
        Transform* h = m->transform().Find(hand);
        EXPECT_NE(h, nullptr) << hand;
        return h ? h->TransformPoint({0, -reach, 0}) : glm::vec3(1e3f);
    };
    const Transform* head = m->transform().Find("Head");
    ASSERT_NE(head, nullptr);
    for (size_t g = 0; g < looks->AllGuns.size(); ++g) {
        SCOPED_TRACE("gun " + std::to_string(g));
        looks->SetGun(static_cast<int>(g));
        // Gives the arms time to settle on the newly shown gun before they are measured.
        for (int i = 0; i < 30; ++i) engine.Step();
        EXPECT_EQ(m->GetComponent<FigurePose>()->pose(), FigurePose::Pose::Shouldered);
        const Transform& gun = looks->AllGuns[g]->transform();
        const Transform* fore = FigureBuilder::GunMark(gun, "ForeEnd");
        const Transform* grip = FigureBuilder::GunMark(gun, "Grip");
        // Both marks are followed as pointers below, so a gun without one stops the test here.
        ASSERT_TRUE(fore && grip);
        EXPECT_LT(glm::distance(palm("LowerArmR/HandR", 0.05f), grip->position()), 0.03f)
            << "the right hand on the grip";
        const glm::vec3 left = palm("LowerArmL/HandL", 0.07f);
        // How far the palm lies behind the mark along the barrel; negative when it is ahead.
        const float behind = glm::dot(fore->position() - left, gun.forward());
        // Adding that distance back leaves the sideways gap alone. A palm 0.10 behind and 0.02 off
        // to the side gives 0.02 and passes here; the 0.10 is then fine for a longer gun but too
        // much for the first.
        EXPECT_LT(glm::distance(left + gun.forward() * behind, fore->position()), 0.03f)
            << "the left hand under the fore-end";
        EXPECT_GT(behind, -0.03f);
        // The first gun, the one a new player sees, at its mark; a longer one reaches further ahead.
        EXPECT_LT(behind, g == 0 ? 0.01f : 0.15f);
        EXPECT_LT(gun.forward().y, -0.05f) << "held low, the barrel points down";
        // A dot product of 0.95 allows the head to be about 18 degrees off the model's forward.
        EXPECT_GT(glm::dot(head->forward(), m->transform().forward()), 0.95f) << "the head looks ahead";
    }
}

TEST_F(FigureTemplatesTest, FlyingBoxIsTaggedAndInPieces) {
    GameObject* root = Make(FlyingBoxPrefab());
    Transform* box = root->transform().Find("FlyingBox");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(root->transform().Find("FlyingDrop"), nullptr);
    ASSERT_NE(box->Find("ExplotionPoint"), nullptr);
    // The animator sits on the box and not on the root, so it is looked up there.
    EXPECT_NE(box->gameObject()->GetComponent<Animator>(), nullptr);
    GameObject* hit = box->Find("HitBox")->gameObject();
    EXPECT_EQ(hit->tag, "FlyingBox");
    EXPECT_EQ(hit->layer, GameLayers::FlyingBox);
    // The hit box can be struck from the start, while the panels' colliders below are still off.
    EXPECT_TRUE(hit->GetComponent<Collider>()->enabled());
    int panels = 0;
    for (Transform* c : box->children()) {
        // Searching backwards from position 0 can match at the very start only, so this skips
        // children without the Panel_ prefix.
        if (c->gameObject()->name.rfind("Panel_", 0) != 0) continue;
        ++panels;
        EXPECT_TRUE(c->gameObject()->GetComponent<Rigidbody>()->isKinematic());
        EXPECT_FALSE(c->gameObject()->GetComponent<Collider>()->enabled());
        EXPECT_TRUE(c->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->Emits());
    }
    // Without the count, a box that had lost its panels would pass the loop unchecked.
    EXPECT_EQ(panels, 6);
}

TEST_F(FigureTemplatesTest, EveryCopyIsFresh) {
    GameObject* a = Make(EnemyPrefab());
    GameObject* b = Make(EnemyPrefab());
    EXPECT_NE(a, b);
    a->GetComponent<CharacterPresetSelectionScript>()->SetPreset(1);
    // Choosing a look on one copy must not reach the other, which still has nothing chosen and so
    // keeps -1.
    EXPECT_EQ(b->GetComponent<CharacterPresetSelectionScript>()->PresetInUseIndex, -1);
}

TEST_F(FigureTemplatesTest, LayerNamesAreRegistered) {
    InstallContent(engine);
    EXPECT_EQ(LayerMask::NameToLayer("EnemyHitBox"), GameLayers::EnemyHitBox);
    EXPECT_EQ(LayerMask::NameToLayer("TrapRelease"), GameLayers::TrapRelease);
    EXPECT_EQ(LayerMask::LayerToName(GameLayers::Props), "Props");
    // A mask holds one bit per layer, so two names give the two bits joined by OR.
    EXPECT_EQ(LayerMask::GetMask({"Ground", "Water"}),
              GameLayers::Bit(GameLayers::Ground) | GameLayers::Bit(GameLayers::Water));
}

}  // namespace
