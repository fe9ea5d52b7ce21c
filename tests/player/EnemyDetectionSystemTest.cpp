#include <gtest/gtest.h>

#include "actors/enemies/EnemyAi.h"
#include "platform/ui/Image.h"
#include "player/EnemyDetectionSystem.h"
#include "player/ShotFixture.h"

using namespace ls;

namespace {

struct EnemyDetectionSystemTest : ShotFixture {
    EnemyDetectionSystem* dots = nullptr;
    Image* dot = nullptr;
    const Color normal{1, 1, 1, 1}, enemy{1, 0, 0, 1}, civi{0, 1, 0, 1}, trap{0, 0, 1, 1},
        explosive{1, 0.5f, 0, 1};

    void SetUp() override {
        ShotFixture::SetUp();
        dot = GameObject::Create("AimDot")->AddComponent<Image>();
        dots = GameObject::Create("EnemyDetectionSystem")->AddComponent<EnemyDetectionSystem>();
        dots->range = 300.0f;
        dots->mask = GameLayers::ShotMask;
        dots->PlayerCamera = eye;
        dots->AimDot = dot;
        dots->NormalColor = normal;
        dots->EnemyColor = enemy;
        dots->CiviColor = civi;
        dots->TrapColor = trap;
        dots->ExplosiveColor = explosive;
    }
    Color Over(const glm::vec3& p) {
        AimAt(p);
        engine.Step();
        EXPECT_EQ(dots->CurrentColor, dot->color);
        return dots->CurrentColor;
    }
};

TEST_F(EnemyDetectionSystemTest, TheDotTakesTheColourOfWhatLiesUnderIt) {
    GameObject* live = Spawn(EnemyPrefab(), {-8, 0, 20});
    GameObject* dead = Spawn(EnemyPrefab(), {-4, 0, 20});
    dead->GetComponent<EnemyAi>()->IsDead = true;
    GameObject* civilian = Spawn(CivilianPrefab(), {0, 0, 20});
    GameObject* cage = Spawn(TrapPrefab(), {4, 0, 20});
    GameObject* barrel = Spawn(BarrelPrefab(), {8, 0, 20});
    GameObject* wall = Block("Wall", {12, kEyeHeight, 20}, {1, 1, 1}, "Concrete");
    GameObject* box = Block("HitBox", {-12, kEyeHeight, 20}, {1, 1, 1}, "FlyingBox", GameLayers::FlyingBox);
    const glm::vec3 lock =
        cage->transform().Find("Cage/Lock_0")->gameObject()->GetComponent<Collider>()->WorldCenter();

    struct Case {
        const char* what;
        glm::vec3 at;
        Color want;
    };
    const Case cases[] = {
        {"sky", {0, 80, 20}, normal},
        {"living enemy", AimPointOf(*live), enemy},
        {"dead enemy", AimPointOf(*dead), normal},
        {"civilian", AimPointOf(*civilian), civi},
        {"trap's release part", lock, trap},
        {"captive", AimPointOf(*cage) + glm::vec3(0.15f, 0, 0), civi},
        {"barrel", barrel->GetComponent<Collider>()->WorldCenter(), explosive},
        {"scenery", wall->transform().position(), normal},
        {"flying box", box->transform().position(), normal},
    };
    for (const Case& c : cases) EXPECT_EQ(Over(c.at), c.want) << c.what;
}

TEST_F(EnemyDetectionSystemTest, TheDotRestsOnceTheMissionIsOver) {
    GameObject* live = Spawn(EnemyPrefab(), {0, 0, 20});
    EXPECT_EQ(Over(AimPointOf(*live)), enemy);
    for (GameplayState s : {GameplayState::Won, GameplayState::Lose, GameplayState::Revive}) {
        gm->gameplayState = s;
        EXPECT_EQ(Over({0, 80, 20}), enemy) << static_cast<int>(s);
    }
    gm->gameplayState = GameplayState::OnGoing;
    EXPECT_EQ(Over({0, 80, 20}), normal);
}

TEST_F(EnemyDetectionSystemTest, ChangeAimDotColorStoresAndShowsTheColour) {
    EXPECT_EQ(dots->CurrentColor, Color(0, 0, 0, 0));
    dots->ChangeAimDotColor(trap);
    EXPECT_EQ(dots->CurrentColor, trap);
    EXPECT_EQ(dot->color, trap);
}

}  // namespace
