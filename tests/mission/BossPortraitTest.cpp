#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "actors/CharacterPresetSelectionScript.h"
#include "mission/BossPortrait.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/video/Camera.h"
#include "platform/video/null/NullVideoSystem.h"
#include "support/GameHarness.h"

using namespace ls;

namespace {

struct BossCase {
    int level;
    const char* sprite;  // the layout's boss sprite
    int preset;
    const char* name;  // the preset's, as the screen writes it
};

class BossPortraitTest : public ::testing::TestWithParam<BossCase> {};

// Once the boss is spawned (1 s in) the boss screen's image names the level's sprite, and that very
// picture is drawn once from a figure in the boss's looks, well away from the map.
TEST_P(BossPortraitTest, TheBossScreenShowsAPictureOfThisMissionsBoss) {
    const BossCase& c = GetParam();
    GameHarness game(true, [&] { PlayerPrefs::SetInt("_Level", c.level); });
    game.Run(1.5);
    ASSERT_NE(game.gm(), nullptr);
    EXPECT_TRUE(game.gm()->HasBoss);
    Image* image = game.gm()->AllGameplayUiRefrences.BossShowImage.get();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, c.sprite);

    GameObject* eye = GameObject::Find("BossPortraitStage/PortraitCamera");
    ASSERT_NE(eye, nullptr);
    const Camera* cam = eye->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->targetTexture, c.sprite);
    EXPECT_NE(Camera::main(), cam);
    auto* video = dynamic_cast<NullVideoSystem*>(game.engine.GetModule<VideoSystem>());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(std::count(video->PicturesDrawn().begin(), video->PicturesDrawn().end(), c.sprite), 1);

    GameObject* figure = GameObject::Find("BossPortraitStage/BossPortrait");
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->GetComponent<CharacterPresetSelectionScript>()->PresetInUseIndex, c.preset);
    // Beyond the main camera's far plane from the post.
    const Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_GT(glm::distance(main->transform().position(), figure->transform().position()),
              main->farClipPlane);

    GameObject* name = GameObject::Find("ScreensCanvas/BossScreen/BossNameText");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetComponent<Text>()->text, c.name);
}

INSTANTIATE_TEST_SUITE_P(ShippedBosses, BossPortraitTest,
                         ::testing::Values(BossCase{5, "boss_warlord", 0, "WARLORD"},
                                           BossCase{9, "boss_butcher", 2, "BUTCHER"},
                                           BossCase{13, "boss_commander", 1, "COMMANDER"}));

TEST(BossPortrait, AMissionWithoutABossDrawsNoPicture) {
    GameHarness game(true, [] { PlayerPrefs::SetInt("_Level", 3); });
    game.Run(1.5);
    ASSERT_NE(game.gm(), nullptr);
    EXPECT_FALSE(game.gm()->HasBoss);
    EXPECT_EQ(game.gm()->AllGameplayUiRefrences.BossShowImage->sprite, "");
    EXPECT_EQ(GameObject::Find("BossPortraitStage"), nullptr);
    auto* video = dynamic_cast<NullVideoSystem*>(game.engine.GetModule<VideoSystem>());
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->PicturesDrawn().empty());
}

// A camera with a target draws only when asked, by the end of the frame after the one it was asked in
// (what was just built has had its first update by then), once; one that is gone by then is dropped.
TEST(CameraRender, ARequestIsDueTheFrameAfterAndTakenOnce) {
    HeadlessEngine engine;
    auto* cam = GameObject::Create("Eye")->AddComponent<Camera>();
    cam->targetTexture = "picture";
    auto* gone = GameObject::Create("Gone")->AddComponent<Camera>();
    gone->targetTexture = "never";
    auto* video = dynamic_cast<NullVideoSystem*>(engine.GetModule<VideoSystem>());
    ASSERT_NE(video, nullptr);
    engine.Step();
    cam->Render();
    gone->Render();
    Destroy(gone->gameObject());
    EXPECT_TRUE(Camera::TakeRenderRequests(engine.frameCount()).empty()) << "due in the frame it was asked";
    engine.Step();
    EXPECT_EQ(video->PicturesDrawn(), std::vector<std::string>{"picture"});
    EXPECT_EQ(cam->RendersAsked(), 1);
    engine.Step();
    EXPECT_EQ(video->PicturesDrawn().size(), 1u);
}

}  // namespace
