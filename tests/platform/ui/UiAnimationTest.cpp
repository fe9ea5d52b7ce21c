/*
 * Steps a real engine and checks what a UiAnimation plays, from its own values or from the items
 * collected for drawing. Rules for triggers and bools listen to an Animator on the same object,
 * while the rules for being shown react to the object becoming active. A test registers its rule
 * first, then causes the event and steps frames, as the effect advances with the engine's time.
 * Lengths are measured in unscaled time, so they also hold while the game is paused.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimation.h"
#include "platform/ui/UiFactory.h"
#include "platform/video/gl/UiPainter.h"
#include "platform/video/gl/UiWalker.h"

using namespace ls;

namespace {

using Effect = UiAnimation::Effect;

struct UiAnimationTest : ::testing::Test {
    // Members are built in the order they are declared, so the engine exists before the canvas
    // object is created.
    Engine engine;
    GameObject* canvas = Ui::Canvas("Canvas", 0);

    // Fixes the centre of the screen at (640, 360), on which the expected rectangles below rest.
    void SetUp() override { Screen::SetSize(1280, 720); }
    void Run(double seconds) {
        // Advances by whole frames until the time is reached. The small tolerance keeps a rounding
        // error from adding a frame, so Run(1.0 / 60) is one step. Unscaled time moves on at a
        // time scale of zero too; with scaled time the loop would not end there.
        const double until = Time::unscaledTime() + seconds;
        while (Time::unscaledTime() < until - 1e-9) engine.Step();
    }
    // The result points into `items`, so the vector must outlive it. Null means that nothing was
    // collected for the object.
    const UiItem* ItemOf(const std::vector<UiItem>& items, const GameObject* go) {
        auto it = std::find_if(items.begin(), items.end(), [go](const UiItem& i) { return i.go == go; });
        return it == items.end() ? nullptr : &*it;
    }
};

TEST_F(UiAnimationTest, HitFlashesTheDamagePanelAndFadesBack) {
    // The panel's own alpha is 0, so whatever is seen of it comes from the flash.
    Image* panel = Ui::Panel(canvas, "DamageFlash", Color(0.8f, 0, 0, 0));
    auto* animator = panel->gameObject()->AddComponent<Animator>();
    auto* anim = panel->gameObject()->AddComponent<UiAnimation>();
    anim->OnTrigger("Hit", Effect::Flash, 0.5f, 0.45f);
    Run(0.5);
    EXPECT_EQ(anim->flash(), 0.0f);
    animator->SetTrigger("Other");
    Run(0.1);
    EXPECT_EQ(anim->flash(), 0.0f) << "only the rule's own trigger starts it";

    animator->SetTrigger("Hit");
    float peak = 0;
    Run(1.0 / 60);
    const float first = anim->flash();
    // Samples frame by frame, because the peak lies somewhere within the first few frames and not
    // at a known moment.
    for (int i = 0; i < 6; ++i) {
        Run(1.0 / 60);
        peak = std::max(peak, anim->flash());
    }
    EXPECT_GT(first, 0.0f) << "seen in the frame it was hit";
    EXPECT_NEAR(peak, 0.45f, 0.06f);
    EXPECT_EQ(anim->Playing(), "Flash");
    // Seven frames, about 0.12 s, have passed; another 0.45 s goes beyond the effect's 0.5 s.
    Run(0.45);
    EXPECT_EQ(anim->flash(), 0.0f);
    EXPECT_EQ(anim->Playing(), "");

    // Drawn: the transparent panel is painted red at the flash's opacity.
    SpriteAtlas sprites;
    FontCache fonts;
    UiPainter painter{sprites, fonts};
    animator->SetTrigger("Hit");
    Run(4.0 / 60);
    painter.Paint(UiWalker::Collect(engine));
    ASSERT_FALSE(painter.Vertices().empty());
    // Red sits in the lowest byte and alpha in the highest. The panel's red of 0.8 is 204 of 255,
    // and an alpha of 0.45 would be about 115, so the bounds leave room for a flash that is not at
    // its peak.
    const uint32_t rgba = painter.Vertices()[0].rgba;
    EXPECT_GT(rgba >> 24, 60u);
    EXPECT_GT(rgba & 255, 150u);
    EXPECT_EQ((rgba >> 8) & 255, 0u);
}

TEST_F(UiAnimationTest, TriggersFiredWhileHiddenDoNotPlayWhenShown) {
    Image* panel = Ui::Panel(canvas, "Panel", Color(1, 1, 1, 0));
    // Hidden before the components are added, so the animation has not been active when the
    // trigger comes.
    panel->gameObject()->SetActive(false);
    auto* animator = panel->gameObject()->AddComponent<Animator>();
    auto* anim = panel->gameObject()->AddComponent<UiAnimation>();
    anim->OnTrigger("Hit", Effect::Flash, 0.5f, 0.5f);
    engine.Step();
    animator->SetTrigger("Hit");
    // A whole frame passes between the trigger and the showing, so the trigger is an old one when
    // the panel appears.
    engine.Step();
    panel->gameObject()->SetActive(true);
    engine.Step();
    EXPECT_EQ(anim->flash(), 0.0f);
}

// The flags say how the first visible frame differs from the settled state, which is the same for
// all effects.
struct ShownCase {
    const char* name;
    Effect effect;
    bool startsTransparent;
    bool startsLarger;
    bool startsAway;
};

class UiShownTest : public UiAnimationTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(UiShownTest, AppearsThenSettlesWhereItWasPut) {
    const ShownCase& c = GetParam();
    Image* screen =
        Ui::Panel(canvas, "Screen", Color(0, 0, 0, 0.8f), Ui::Anchor::Centre(), {0, 0}, {400, 200});
    Text* label =
        Ui::Label(screen->gameObject(), "Label", "MISSION", 40, Ui::Anchor::Centre(), {0, 0}, {300, 60});
    screen->gameObject()->SetActive(false);
    // Added while the screen is hidden, so the activation below is its first showing.
    screen->gameObject()->AddComponent<UiAnimation>()->OnShown(c.effect, 0.4f, 0.8f, {0, -90});
    Run(0.2);
    // No step lies between the activation and the collecting: the effect must already be at its
    // start, or the screen would be seen for one frame in its final state. The list is kept in a
    // variable because s0 and l0 point into it.
    const std::vector<UiItem> rest = [&] {
        screen->gameObject()->SetActive(true);
        return UiWalker::Collect(engine);
    }();
    // What is drawn in the first frame it is shown.
    const UiItem* s0 = ItemOf(rest, screen->gameObject());
    const UiItem* l0 = ItemOf(rest, label->gameObject());
    ASSERT_TRUE(s0 && l0);
    EXPECT_EQ(s0->alpha < 0.05f, c.startsTransparent) << c.name;
    EXPECT_EQ(l0->alpha < 0.05f, c.startsTransparent) << "children fade with it: " << c.name;
    // The settled width is 400, so more than 500 means grown by over a quarter.
    EXPECT_EQ(s0->rect.width > 500.0f, c.startsLarger) << c.name;
    EXPECT_EQ(l0->scale > 1.5f, c.startsLarger) << "children's text grows with it: " << c.name;
    // The settled centre is at 360. The slide's offset of -90 puts it at 270, beyond the bound of
    // 300.
    EXPECT_EQ(s0->rect.center().y < 360.0f - 60.0f, c.startsAway) << c.name;
    EXPECT_EQ(l0->rect.center().y < 360.0f - 60.0f, c.startsAway) << "children move with it: " << c.name;
    EXPECT_NEAR(s0->rect.center().x, 640.0f, 0.5f) << "grows about its centre: " << c.name;

    // Longer than the effect's 0.4 s, so everything must be back in its place.
    Run(0.5);
    const std::vector<UiItem> after = UiWalker::Collect(engine);
    const UiItem* s1 = ItemOf(after, screen->gameObject());
    const UiItem* l1 = ItemOf(after, label->gameObject());
    ASSERT_TRUE(s1 && l1);
    EXPECT_FLOAT_EQ(s1->alpha, 1.0f);
    EXPECT_FLOAT_EQ(l1->scale, 1.0f);
    // Centred on 1280 by 720: 640 - 200 = 440 and 360 - 100 = 260 for the screen, 360 - 30 = 330
    // for the label.
    EXPECT_NEAR(s1->rect.x, 440.0f, 0.01f);
    EXPECT_NEAR(s1->rect.y, 260.0f, 0.01f);
    EXPECT_NEAR(s1->rect.width, 400.0f, 0.01f);
    EXPECT_NEAR(l1->rect.y, 330.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Effects, UiShownTest,
                         ::testing::Values(ShownCase{"fade", Effect::FadeIn, true, false, false},
                                           ShownCase{"pop in", Effect::PopIn, true, true, false},
                                           ShownCase{"slide", Effect::SlideIn, true, false, true}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "pop in" becomes "pop_in".
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST_F(UiAnimationTest, APopOnATriggerGrowsAndSettlesEachTime) {
    Text* counter = Ui::Label(canvas, "Counter", "x 5", 40, Ui::Anchor::Centre(), {0, 0}, {200, 50});
    auto* animator = counter->gameObject()->AddComponent<Animator>();
    auto* anim = counter->gameObject()->AddComponent<UiAnimation>();
    anim->OnTrigger("Shoot", Effect::Pop, 0.3f, 0.35f);
    // The second round shows that the rule is not used up by its first trigger.
    for (int round = 0; round < 2; ++round) {
        animator->SetTrigger("Shoot");
        float biggest = 1;
        // 18 frames at 60 a second cover the whole 0.3 s, so the largest scale, 1 + 0.35, is among
        // the samples.
        for (int i = 0; i < 18; ++i) {
            engine.Step();
            biggest = std::max(biggest, anim->scale());
        }
        EXPECT_NEAR(biggest, 1.35f, 0.02f) << round;
        Run(0.1);
        EXPECT_FLOAT_EQ(anim->scale(), 1.0f) << round;
    }
}

TEST_F(UiAnimationTest, APulseBeatsWhileItsAnimatorRunsAndStopsWhenSwitchedOff) {
    Image* button = Ui::Panel(canvas, "Claim", Color::white(), Ui::Anchor::Centre(), {0, 0}, {300, 80});
    auto* animator = button->gameObject()->AddComponent<Animator>();
    auto* anim = button->gameObject()->AddComponent<UiAnimation>();
    anim->WhileEnabled(Effect::Pulse, 1.0f, 0.1f);
    float lo = 10, hi = 0;
    // Two seconds are two full beats, so both ends of the range, 1 and 1 + 0.1, are met.
    for (int i = 0; i < 120; ++i) {
        engine.Step();
        lo = std::min(lo, anim->scale());
        hi = std::max(hi, anim->scale());
    }
    EXPECT_NEAR(lo, 1.0f, 0.005f);
    EXPECT_NEAR(hi, 1.1f, 0.005f);
    animator->SetEnabled(false);
    // One frame has to be enough: the pulse must not finish its beat once the animator is off.
    engine.Step();
    EXPECT_FLOAT_EQ(anim->scale(), 1.0f);
    EXPECT_EQ(anim->Playing(), "");
}

TEST_F(UiAnimationTest, ABoolRepeatsTheEffectWhileTrue) {
    Image* panel = Ui::Panel(canvas, "Warn", Color(1, 0, 0, 0));
    auto* animator = panel->gameObject()->AddComponent<Animator>();
    auto* anim = panel->gameObject()->AddComponent<UiAnimation>();
    anim->WhileBool("Low", Effect::Flash, 0.5f, 0.6f);
    Run(0.5);
    EXPECT_EQ(anim->Playing(), "");
    animator->SetBool("Low", true);
    int flashes = 0;
    bool was = false;
    for (int i = 0; i < 90; ++i) {  // 1.5 s: three rounds
        engine.Step();
        // Half of the peak of 0.6 serves as the threshold, and only the change from below to above
        // it counts, so a flash lasting several frames is counted once.
        const bool on = anim->flash() > 0.3f;
        if (on && !was) ++flashes;
        was = on;
    }
    EXPECT_EQ(flashes, 3);
    animator->SetBool("Low", false);
    engine.Step();
    EXPECT_EQ(anim->flash(), 0.0f);
}

TEST_F(UiAnimationTest, PausedGameStillAnimatesItsScreens) {
    Image* screen = Ui::Panel(canvas, "PauseScreen", Color(0, 0, 0, 0.8f));
    screen->gameObject()->SetActive(false);
    auto* anim = screen->gameObject()->AddComponent<UiAnimation>();
    anim->OnShown(Effect::FadeIn, 0.25f);
    // Stops scaled time, so an effect that followed it would stay at its first frame.
    Time::SetTimeScale(0.0f);
    screen->gameObject()->SetActive(true);
    engine.Step();
    // One frame is about 7% of the 0.25 s, so the screen must still be nearly transparent.
    EXPECT_LT(anim->opacity(), 0.2f);
    Run(0.3);
    EXPECT_FLOAT_EQ(anim->opacity(), 1.0f);
}

}  // namespace
