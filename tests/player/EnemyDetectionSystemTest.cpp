/*
 * Checks that the aim dot takes its colour from what the camera points at, and that it marks where
 * the next scattered shot will land. The fixture wires a detector to the shot fixture's camera and
 * to a dot image, giving each kind of target its own colour. Most tests aim, step one frame and
 * read the colour back, because the detector updates during the step. The scatter test goes
 * further: it reads the dot's target and place first, then fires and compares them with the real
 * impact.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "actors/enemies/EnemyAi.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "player/EnemyDetectionSystem.h"
#include "player/ShotFixture.h"

using namespace ls;

namespace {

struct EnemyDetectionSystemTest : ShotFixture {
    EnemyDetectionSystem* dots = nullptr;
    Image* dot = nullptr;
    // All five colours differ, so a target sorted into the wrong kind cannot pass by sharing a
    // colour.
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
    // Aims at a world point, steps one frame so the detector can react, and checks that the stored
    // colour and the image agree before returning it.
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
    // Only the flag is changed; the body still stands in the line of fire, yet it must read as
    // normal.
    dead->GetComponent<EnemyAi>()->IsDead = true;
    GameObject* civilian = Spawn(CivilianPrefab(), {0, 0, 20});
    GameObject* cage = Spawn(TrapPrefab(), {4, 0, 20});
    GameObject* barrel = Spawn(BarrelPrefab(), {8, 0, 20});
    GameObject* wall = Block("Wall", {12, kEyeHeight, 20}, {1, 1, 1}, "Concrete");
    GameObject* box = Block("HitBox", {-12, kEyeHeight, 20}, {1, 1, 1}, "FlyingBox", GameLayers::FlyingBox);
    // The lock is a child of the trap object, so one trap gives two answers: the trap colour on
    // this part and the civilian colour on the captive inside.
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
    // The aim moves to the sky, which would give the normal colour during play. The dot staying
    // red shows that its colour is frozen in each of these states.
    for (GameplayState s : {GameplayState::Won, GameplayState::Lose, GameplayState::Revive}) {
        gm->gameplayState = s;
        EXPECT_EQ(Over({0, 80, 20}), enemy) << static_cast<int>(s);
    }
    // Returning to OnGoing brings the updates back, so the same sky aim now gives the normal
    // colour.
    gm->gameplayState = GameplayState::OnGoing;
    EXPECT_EQ(Over({0, 80, 20}), normal);
}

// A wall of small tiles and a weapon whose scatter spans several of them: before every shot the dot
// names the tile that shot then strikes, and sits on the screen where that tile is seen.
TEST_F(EnemyDetectionSystemTest, TheDotShowsWhereTheNextShotLands) {
    GameObject* canvas = Ui::Canvas("Hud", 0);
    Image* shown = Ui::Panel(canvas, "AimDot", Color::white(), Ui::Anchor::Centre(), {0, 0}, {10, 10});
    dots->AimDot = shown;
    eye->GetComponent<Camera>()->fieldOfView = 30.0f;
    weapon->inaccuracy = 0.02f;  // 0.4 m either way at 20 m
    // Thirteen tiles of 0.1 m make a wall 1.3 m wide, reaching 0.65 m either side of the centre,
    // which is more than the scatter. Integer division makes 6 the middle index, so Tile_6_6 sits
    // straight ahead at eye height.
    constexpr float kTile = 0.1f, kDistance = 20.0f;
    constexpr int kTiles = 13;
    for (int x = 0; x < kTiles; ++x)
        for (int y = 0; y < kTiles; ++y)
            Block("Tile_" + std::to_string(x) + "_" + std::to_string(y),
                  {(x - kTiles / 2) * kTile, kEyeHeight + (y - kTiles / 2) * kTile, kDistance},
                  {kTile, kTile, 0.1f});
    // Stands 1 m behind the tiles and is far wider, so a ray that misses the wall still has
    // something under the dot.
    Block("Backstop", {0, kEyeHeight, kDistance + 1}, {30, 30, 0.1f});
    engine.Step();

    // Canvas units per unit of slope: half of a 720-unit canvas height over the tangent of half
    // the 30 degree field of view, about 1344.
    const float perUnit = 360.0f / std::tan(glm::radians(15.0f));
    std::set<std::string> struck;
    int offCentre = 0;
    for (int shot = 0; shot < 40; ++shot) {
        // The aim shifts by 0, 0.01 or 0.02 m, which stays inside the middle tile's 0.05 m half
        // width. Any other tile struck is therefore due to scatter.
        AimAt({0.01f * static_cast<float>(shot % 3), kEyeHeight, kDistance});
        engine.Step();
        ASSERT_TRUE(dots->UnderDot) << shot;
        // The name and the dot's position are copied before Fire, so they are a prediction and not
        // a report of the shot.
        const std::string promised = dots->UnderDot->name;
        const glm::vec2 dotAt = shown->GetComponent<RectTransform>()->anchoredPosition;
        firing->Fire();
        const glm::vec3 p = weapon->HitPoints.back();
        // Rounds to the nearest tile centre: x = 0.23 gives 2, plus 6 is column 8, while x = -0.7
        // gives -7 and column -1, which counts as the backstop.
        const int tx = static_cast<int>(std::lround(p.x / kTile)) + kTiles / 2;
        const int ty = static_cast<int>(std::lround((p.y - kEyeHeight) / kTile)) + kTiles / 2;
        const std::string landed = (tx < 0 || ty < 0 || tx >= kTiles || ty >= kTiles)
                                       ? "Backstop"
                                       : "Tile_" + std::to_string(tx) + "_" + std::to_string(ty);
        EXPECT_EQ(promised, landed) << "shot " << shot;
        struck.insert(landed);
        if (promised != "Tile_6_6") ++offCentre;
        // Where the impact is seen through the camera, in canvas units from the centre.
        const Transform& cam = eye->transform();
        // Undoing the camera's rotation puts the impact in camera space, where dividing by depth
        // projects it. A local point of (0.2, 0.1, 20) has slopes 0.01 and 0.005, so it is seen at
        // about (13.4, 6.7).
        const glm::vec3 local = glm::inverse(cam.rotation()) * (p - cam.position());
        const glm::vec2 seen = glm::vec2(local.x, local.y) / local.z * perUnit;
        EXPECT_NEAR(dotAt.x, seen.x, 0.5f) << "shot " << shot;
        EXPECT_NEAR(dotAt.y, seen.y, 0.5f) << "shot " << shot;
    }
    // Guards against an empty success: without scatter every promise would match on the middle
    // tile alone.
    EXPECT_GE(struck.size(), 10u) << "the scatter really spreads the shots";
    EXPECT_GE(offCentre, 20) << "the dot follows the scatter, not the cross-hair";
}

TEST_F(EnemyDetectionSystemTest, ChangeAimDotColorStoresAndShowsTheColour) {
    // No colour has been set yet, so the stored one is still fully transparent black; the call
    // below takes effect without a frame step.
    EXPECT_EQ(dots->CurrentColor, Color(0, 0, 0, 0));
    dots->ChangeAimDotColor(trap);
    EXPECT_EQ(dots->CurrentColor, trap);
    EXPECT_EQ(dot->color, trap);
}

}  // namespace
