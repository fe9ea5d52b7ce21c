#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/video/gl/UiPainter.h"
#include "platform/video/gl/UiWalker.h"
#include "player/DotLegend.h"
#include "player/EnemyDetectionSystem.h"
#include "player/PlayerRigFixture.h"
#include "player/ScopeOverlay.h"

using namespace ls;

namespace {

struct ScopeOverlayTest : PlayerRigFixture {
    void SetUp() override {
        Screen::SetSize(1280, 720);
        PlayerRigFixture::SetUp();
    }
    const UiItem* Item(const std::vector<UiItem>& items, const std::string& path) const {
        for (const UiItem& i : items)
            if (i.go->Path() == path) return &i;
        return nullptr;
    }
    static size_t IndexOf(const std::vector<UiItem>& items, const UiItem* item) {
        return static_cast<size_t>(item - items.data());
    }
};

TEST_F(ScopeOverlayTest, ZoomedInTheRingTurnsTheReticleStaysUprightAndTheDotIsOnTop) {
    // The zoom the component is created with; the shipped rig's own turns the ring further.
    const ControllerManager d;
    cm->ZoomInCameraFovValue = d.ZoomInCameraFovValue;
    cm->CameraFovValueIncrimenter = d.CameraFovValueIncrimenter;
    cm->ScopeRotaterRotationMulti = glm::vec3(0.0f, 0.0f, 0.1f);
    StartPlay();
    Press();
    Frames(300);
    ASSERT_FLOAT_EQ(cm->CurrentCameraFovValue, cm->ZoomInCameraFovValue);
    const auto items = UiWalker::Collect(engine);
    const std::string scope = "ScopeCanves/ScopeBaseObject";
    const UiItem* lens = Item(items, scope + "/ScopeLens");
    const UiItem* cross = Item(items, scope + "/Reticle/CrossHorizontal");
    const UiItem* post = Item(items, scope + "/Reticle/PostLeft");
    const UiItem* tick = Item(items, scope + "/ScopeRotater/Tick0/Mark");
    const UiItem* left = Item(items, scope + "/ScopeMaskLeft");
    const UiItem* dot = Item(items, "PlayerHudCanves/AimDot");
    ASSERT_TRUE(lens && cross && post && tick && left && dot);

    // A round lens as tall as the screen, in the middle, black beyond it.
    EXPECT_NEAR(lens->rect.height, 720.0f, 0.5f);
    EXPECT_NEAR(lens->rect.center().x, 640.0f, 0.5f);
    EXPECT_GE(left->rect.x + left->rect.width, lens->rect.x) << "no gap between the mask and the lens";
    EXPECT_LE(left->rect.x, 0.0f);
    SpriteAtlas sprites;
    EXPECT_LT(sprites.Sample("scopelens", 0.5f, 0.5f).a, 0.01f) << "clear in the middle";
    EXPECT_GT(sprites.Sample("scopelens", 0.5f, 0.97f).a, 0.9f) << "dark at the rim";
    EXPECT_GT(sprites.Sample("scopelens", 0.02f, 0.02f).a, 0.99f) << "black in the corners";
    EXPECT_GT(sprites.Sample("scopelens", 0.5f, 0.92f).a, sprites.Sample("scopelens", 0.5f, 0.85f).a)
        << "the vignette darkens outwards";

    // The fine cross runs through the centre, the thick posts stop short of it.
    EXPECT_FALSE(cross->Turned());
    EXPECT_NEAR(cross->rect.center().y, 360.0f, 0.5f);
    EXPECT_GT(post->rect.height, 4 * cross->rect.height);
    EXPECT_LT(post->rect.x + post->rect.width, 640.0f - 4 * ScopeOverlay::kMil);

    // The graduated ring has turned with the zoom: 300 steps of 0.1 degrees.
    EXPECT_NEAR(glm::degrees(tick->turn), 30.0f, 0.1f);
    const glm::vec2 drawn = tick->Turn(tick->rect.center()) - glm::vec2(640, 360);
    EXPECT_NEAR(glm::degrees(std::atan2(drawn.y, drawn.x)), 90.0f + 30.0f, 0.1f);
    EXPECT_LT(glm::length(drawn), 360.0f) << "inside the lens";

    // The aim dot sits inside the lens, near its middle (it shows where the scattered shot lands), and is
    // drawn after the whole scope.
    EXPECT_LT(glm::length(dot->rect.center() - glm::vec2(640, 360)), ScopeOverlay::kMil);
    for (const UiItem* part : {lens, cross, post, tick, left})
        EXPECT_LT(IndexOf(items, part), IndexOf(items, dot));

    Release();
    EXPECT_FALSE(Item(UiWalker::Collect(engine), scope + "/ScopeLens")) << "hidden after the shot";
}

TEST_F(ScopeOverlayTest, TheFireControlShowsOnlyOnceATouchHasBeenSeen) {
    StartPlay();
    const std::string fire = "ControllerCanves/FireControl";
    auto shown = [&] {
        for (const UiItem& i : UiWalker::Collect(engine))
            if (i.go->Path() == fire) return true;
        return false;
    };
    Press();
    Release();
    Frames(3);
    EXPECT_FALSE(shown()) << "a mouse or key press is no touch";
    kit().NoteTouch();
    engine.Step();
    EXPECT_TRUE(shown());
}

}  // namespace

namespace {

// The dot's legend in the tutorial sets shows the very colours the detector paints the dot with.
TEST_F(ScopeOverlayTest, TheDotLegendUsesTheDotsOwnColours) {
    GameObject* set = Ui::Node(hud, "TutorialSet2");
    const EnemyDetectionSystem& d = *parts.detection;
    GameObject* legend = DotLegend::Build(set, d);
    struct Row {
        const char* row;
        Color colour;
    };
    const Row rows[] = {{"EnemyRow", d.EnemyColor},
                        {"CivilianRow", d.CiviColor},
                        {"LockRow", d.TrapColor},
                        {"BarrelRow", d.ExplosiveColor}};
    ASSERT_EQ(std::size(rows), static_cast<size_t>(DotLegend::kRows));
    for (const Row& r : rows) {
        Transform* dot = legend->transform().Find(std::string(r.row) + "/Dot");
        ASSERT_NE(dot, nullptr) << r.row;
        const Color c = dot->gameObject()->GetComponent<Image>()->color;
        EXPECT_EQ(PackColor(c), PackColor(r.colour)) << r.row;
        EXPECT_NE(PackColor(c), PackColor(d.NormalColor)) << r.row << " must differ from the plain dot";
    }
    // Beside the raised scope's lens, in the black at its side, and small.
    const Rect box = legend->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_GE(box.x, 0.0f);
    EXPECT_LT(box.x + box.width, 640.0f - ScopeOverlay::kLensDiameter * 0.5f);
    EXPECT_LT(box.width * box.height, 1280 * 720 * 0.08f);
}

}  // namespace
