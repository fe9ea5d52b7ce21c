/*
 * Feeds mouse, finger, gamepad and wheel events to the router by hand and checks what the game
 * then reads and which controls react. A press is claimed by where it starts: on a button or
 * slider it works that control, elsewhere the left mouse button fires, as does a finger on the
 * fire area. Clicks land as soon as the button is let go, while fire, aim and edge turns reach
 * TouchInput through Frame, so those are read after it. The tests at the end cover Escape and the
 * screenshot path without a router.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchInput.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiFactory.h"
#include "platform/window/PointerRouter.h"
#include "platform/window/WindowInput.h"

using namespace ls;
using MB = PointerRouter::MouseButton;

namespace {

struct PointerRouterTest : ::testing::Test {
    // This and input have to stay above router, which is built from them: members are initialised
    // in the order they are declared.
    HeadlessEngine engine;
    TouchInput& input = TouchInput::Get();
    PointerRouter router{input, engine};
    GameObject* canvas = Ui::Canvas("Hud", 10);

    void SetUp() override { Screen::SetSize(1280, 720); }
    // What the game reads on the next frame.
    void Frame() {
        // EndFrame comes first so that the events fed since the last call are what the step and
        // the checks after it see.
        router.EndFrame();
        engine.Step();
    }
    static glm::vec2 Centre(Component* c) { return c->GetComponent<RectTransform>()->ScreenRect().center(); }
};

TEST_F(PointerRouterTest, ClickOnAButtonClicksItAndDoesNotFire) {
    Button* b = Ui::MakeButton(canvas, "PauseBtn", "II", Ui::Anchor::TopRight(), {-24, -20}, {72, 72});
    // On the button's label, which sits on top of it.
    router.MouseDown(MB::Left, Centre(b));
    Frame();
    EXPECT_FALSE(input.GetButton("Fire1"));
    // The 5 pixel slip stays on the 72 wide button, so it is still a click, and because the press
    // began on a control it is not taken as aiming either.
    router.MouseMove(Centre(b) + glm::vec2(5, 0), {5, 0});
    router.MouseUp(MB::Left, Centre(b) + glm::vec2(5, 0));
    Frame();
    EXPECT_EQ(b->ClickCount(), 1);
    EXPECT_FALSE(input.GetButtonDown("Fire1"));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST_F(PointerRouterTest, ReleasingElsewhereOrWithTheRightButtonDoesNotClick) {
    Button* b = Ui::MakeButton(canvas, "Btn", "GO", Ui::Anchor::Centre(), {0, 0}, {200, 80});
    // Neither press may fire, not even the one let go in the corner: it began on the button, and
    // that decides.
    router.MouseDown(MB::Left, Centre(b));
    router.MouseUp(MB::Left, {20, 20});
    router.MouseDown(MB::Right, Centre(b));
    router.MouseUp(MB::Right, Centre(b));
    Frame();
    EXPECT_EQ(b->ClickCount(), 0);
    EXPECT_FALSE(input.GetButtonDown("Fire1"));
}

TEST_F(PointerRouterTest, TopmostCanvasWinsAndAGreyedButtonStillSwallowsThePress) {
    Button* low = Ui::MakeButton(canvas, "Low", "", Ui::Anchor::Centre(), {0, 0}, {200, 200});
    GameObject* over = Ui::Canvas("Screens", 30);
    Button* high = Ui::MakeButton(over, "High", "", Ui::Anchor::Centre(), {0, 0}, {100, 100});
    router.MouseDown(MB::Left, {640, 360});
    router.MouseUp(MB::Left, {640, 360});
    EXPECT_EQ(high->ClickCount(), 1);
    EXPECT_EQ(low->ClickCount(), 0);
    // Greyed out, the top button neither clicks nor lets the press through: the lower button and
    // Fire1 both stay untouched.
    high->interactable = false;
    router.MouseDown(MB::Left, {640, 360});
    router.MouseUp(MB::Left, {640, 360});
    Frame();
    EXPECT_EQ(high->ClickCount(), 1);
    EXPECT_EQ(low->ClickCount(), 0);
    EXPECT_FALSE(input.GetButtonDown("Fire1"));
    // Beside the top button the lower one is reached.
    router.MouseDown(MB::Left, {640 + 80, 360});
    router.MouseUp(MB::Left, {640 + 80, 360});
    EXPECT_EQ(low->ClickCount(), 1);
}

TEST_F(PointerRouterTest, LeftDragHoldsFireAndAims) {
    Ui::Panel(canvas, "Label", Color::white(), Ui::Anchor::TopLeft(), {0, 0}, {100, 40});  // not a button
    router.MouseDown(MB::Left, {640, 360});
    router.MouseMove({650, 356}, {10, -4});
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    EXPECT_TRUE(input.GetButton("Fire1"));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);  // 0.1 per pixel at 720 high
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -0.4f);
    // Movement counts for one frame only, so with no new event the axis falls back to 0, while the
    // held button carries over.
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_TRUE(input.GetButton("Fire1"));
    router.MouseUp(MB::Left, {650, 356});
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Fire1"));
}

TEST_F(PointerRouterTest, QuickTapIsStillPressedAndReleased) {
    router.MouseDown(MB::Left, {640, 360});
    router.MouseUp(MB::Left, {640, 360});
    // Both events fall in one frame. The press is reported first and the release is held over to
    // the next, or a game that polls once a frame would miss the shot.
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Fire1"));
}

TEST_F(PointerRouterTest, RightDragAimsWithoutTheScope) {
    router.MouseDown(MB::Right, {640, 360});
    router.MouseMove({620, 360}, {-20, 0});
    Frame();
    EXPECT_FALSE(input.GetButton("Fire1"));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), -2.0f);
    router.MouseUp(MB::Right, {620, 360});
    router.MouseMove({600, 360}, {-20, 0});  // no button held: no aim
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

// One row per setting and screen height. The expected axis is 10 pixels times 0.1 times the
// setting times 720 over the height, with the setting limited first.
struct SensitivityCase {
    std::optional<float> stored;  // nullopt: not in the settings
    int height;
    float expected;  // Mouse X for a 10 pixel drag
};

class SensitivityTest : public PointerRouterTest, public ::testing::WithParamInterface<SensitivityCase> {};

TEST_P(SensitivityTest, AxisScalesWithTheSettingAndTheScreen) {
    const SensitivityCase c = GetParam();
    // Written after the fixture has built the router, so the setting has to be read later than
    // construction for the row to pass. With nullopt nothing is stored and the default of 1
    // applies.
    if (c.stored) PlayerPrefs::SetFloat("AimSensitivity", *c.stored);
    Screen::SetSize(c.height * 16 / 9, c.height);
    router.MouseDown(MB::Right, {100, 100});
    router.MouseMove({110, 100}, {10, 0});
    Frame();
    EXPECT_NEAR(input.GetAxis("Mouse X"), c.expected, 1e-5f);
}

// On a 1440 high screen the same 10 pixels are half the distance, hence 0.5. Infinity is unusable
// and falls back to 1, whereas 1e30 is finite and is cut to 10, which gives 10 * 0.1 * 10 = 10.
// The values 10 and 0.1 sit right on the limits and must pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Values, SensitivityTest,
    ::testing::Values(SensitivityCase{std::nullopt, 720, 1.0f}, SensitivityCase{2.0f, 720, 2.0f},
                      SensitivityCase{0.5f, 720, 0.5f}, SensitivityCase{std::nullopt, 1440, 0.5f},
                      // What a hand-edited file may hold: unusable means unset,
                      // extremes are held to 0.1 to 10.
                      SensitivityCase{std::numeric_limits<float>::infinity(), 720, 1.0f},
                      SensitivityCase{-std::numeric_limits<float>::infinity(), 720, 1.0f},
                      SensitivityCase{std::numeric_limits<float>::quiet_NaN(), 720, 1.0f},
                      SensitivityCase{0.0f, 720, 1.0f}, SensitivityCase{-3.0f, 720, 1.0f},
                      SensitivityCase{1e30f, 720, 10.0f}, SensitivityCase{1e-30f, 720, 0.1f},
                      SensitivityCase{10.0f, 720, 10.0f}, SensitivityCase{0.1f, 720, 0.1f}));

TEST_F(PointerRouterTest, FingerOnTheFireAreaFiresElsewhereOnlyAims) {
    Image* fire = Ui::Panel(canvas, "FireControl", Color(1, 1, 1, 0.2f), Ui::Anchor::BottomRight(), {-90, 70},
                            {190, 190});
    const glm::vec2 f = Centre(fire);
    EXPECT_TRUE(router.FireArea().Contains(f));
    // Finger 1 lands off the fire area, so its 10 pixels aim and nothing fires.
    router.FingerDown(1, {400, 300});
    router.FingerMove(1, {410, 300}, {10, 0});
    Frame();
    EXPECT_FALSE(input.GetButton("Fire1"));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);
    router.FingerDown(2, f);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    router.FingerUp(1, {410, 300});
    Frame();
    EXPECT_TRUE(input.GetButton("Fire1"));  // the other finger still holds it
    router.FingerUp(2, f);
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Fire1"));
    EXPECT_TRUE(router.TouchUsed());
}

TEST_F(PointerRouterTest, FingerOrMouseDragInASideStripHoldsThatEdge) {
    std::vector<std::pair<TouchInput::Edge, bool>> events;
    // Records each change of edge, so the list compared at the end also catches an extra or
    // missing turn.
    input.AddEdgeListener([&](TouchInput::Edge e, bool in) { events.push_back({e, in}); });
    router.FingerDown(7, {20, 300});
    Frame();
    EXPECT_EQ(input.CurrentEdge(), TouchInput::Edge::Left);
    router.FingerUp(7, {20, 300});
    router.MouseMove({1270, 300}, {0, 0});  // the pointer merely resting at the right side
    Frame();
    EXPECT_EQ(input.CurrentEdge(), TouchInput::Edge::None);
    // A drag with either button that reaches the strip turns, until the button is let go.
    for (MB b : {MB::Left, MB::Right}) {
        router.MouseDown(b, {1000, 300});
        router.MouseMove({1270, 300}, {270, 0});
        Frame();
        EXPECT_EQ(input.CurrentEdge(), TouchInput::Edge::Right);
        router.MouseUp(b, {1270, 300});
        Frame();
        EXPECT_EQ(input.CurrentEdge(), TouchInput::Edge::None);
    }
    router.MouseDown(MB::Right, {1000, 300});
    router.MouseMove({1270, 300}, {270, 0});
    // MouseLeft ends the drag before any Frame has seen the edge held, so this drag adds no pair
    // to the list below: one pair for the finger and one for each mouse button make the six
    // entries.
    router.MouseLeft();
    Frame();
    EXPECT_EQ(input.CurrentEdge(), TouchInput::Edge::None);
    router.MouseUp(MB::Right, {1270, 300});
    using E = TouchInput::Edge;
    EXPECT_EQ(events, (std::vector<std::pair<E, bool>>{{E::Left, true},
                                                       {E::Left, false},
                                                       {E::Right, true},
                                                       {E::Right, false},
                                                       {E::Right, true},
                                                       {E::Right, false}}));
}

TEST_F(PointerRouterTest, OnlyAFingerCountsAsATouchSeen) {
    router.MouseDown(MB::Left, {640, 360});
    router.MouseUp(MB::Left, {640, 360});
    router.Gamepad({1, 0}, 1.0f, 0.1f);
    router.Keys({1, 0}, true, 0.1f);
    Frame();
    EXPECT_FALSE(input.TouchSeen());
    EXPECT_FALSE(router.TouchUsed());
    router.FingerDown(3, {640, 360});
    // Set as soon as the finger lands, without waiting for a Frame.
    EXPECT_TRUE(input.TouchSeen());
    router.FingerUp(3, {640, 360});
    Frame();
    EXPECT_TRUE(input.TouchSeen()) << "once seen, the touch controls stay";
}

TEST_F(PointerRouterTest, PointerOverAButtonInTheStripDoesNotTurn) {
    Button* b = Ui::MakeButton(canvas, "PauseBtn", "II", Ui::Anchor::TopRight(), {-10, -20}, {60, 72});
    const glm::vec2 p = Centre(b);
    // EdgeAt goes by position alone and ignores the button. Without this check the None below
    // might just mean that the button lies outside the strip.
    ASSERT_EQ(router.EdgeAt(p), TouchInput::Edge::Right);
    router.MouseMove(p, {0, 0});
    Frame();
    EXPECT_EQ(input.CurrentEdge(), TouchInput::Edge::None);
}

TEST_F(PointerRouterTest, GamepadStickAimsAndTriggerFires) {
    // The arguments are the stick, the trigger and the seconds passed: 120 degrees a second for
    // 0.5 s gives the 60 expected below.
    router.Gamepad({1.0f, 0.1f}, 0.9f, 0.5f);  // the small vertical deflection is in the dead zone
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    EXPECT_NEAR(input.GetAxis("Mouse X"), 60.0f, 1e-3f);  // full deflection, 120 degrees a second
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 0.0f);
    router.Gamepad({0, 0}, 0.0f, 0.5f);
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Fire1"));
}

TEST_F(PointerRouterTest, SliderFollowsThePointerAndWheelScrolls) {
    GameObject* g = Ui::Node(canvas, "Volume", Ui::Anchor::Centre(), {0, 0}, {400, 40});
    auto* s = g->AddComponent<Slider>();
    const Rect r = g->GetComponent<RectTransform>()->ScreenRect();
    router.MouseDown(MB::Left, {r.x + r.width * 0.25f, r.center().y});
    EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
    // The slider follows the pointer's position and not its movement: the delta is zero here, yet
    // the value goes to 0.8.
    router.MouseMove({r.x + r.width * 0.8f, r.center().y}, {0, 0});
    router.MouseUp(MB::Left, {r.x + r.width * 0.8f, r.center().y});
    EXPECT_NEAR(s->value(), 0.8f, 1e-4f);
    Frame();
    EXPECT_FALSE(input.GetButtonDown("Fire1"));

    GameObject* view =
        Ui::Panel(canvas, "List", Color(0, 0, 0, 0.5f), Ui::Anchor::Left(), {20, 0}, {200, 300})
            ->gameObject();
    auto* sr = view->AddComponent<ScrollRect>();
    sr->content =
        Ui::Node(view, "Content", Ui::Anchor::Top(), {0, 0}, {200, 900})->GetComponent<RectTransform>();
    const glm::vec2 at = Centre(sr);
    // The content is 900 tall in a view of 300, so 600 are hidden; 60 of them take the position
    // from 1, the top, to 1 - 60 / 600 = 0.9.
    router.Wheel(at, -1);  // down a notch: 60 of the 600 pixels that are out of view
    EXPECT_NEAR(sr->normalizedPosition.y, 0.9f, 1e-4f);
}

TEST(WindowInputTest, EscapeResumesWhenPausedAndPausesOtherwise) {
    HeadlessEngine engine;
    GameObject* hud = Ui::Canvas("PlayerHudCanves", 20);
    Button* pause = Ui::MakeButton(hud, "PauseBtn", "II", Ui::Anchor::TopRight(), {-24, -20}, {72, 72});
    GameObject* screens = Ui::Canvas("ScreensCanvas", 30);
    GameObject* pauseScreen = Ui::Node(screens, "PauseScreen");
    Button* resume =
        Ui::MakeButton(pauseScreen, "ResumeBtn", "RESUME", Ui::Anchor::Centre(), {0, 0}, {300, 80});
    pauseScreen->SetActive(false);
    // The two listeners stand in for the game's pause menu: each swaps which of the buttons is
    // active, so the next Escape finds the other one.
    pause->AddListener([&] {
        pauseScreen->SetActive(true);
        pause->gameObject()->SetActive(false);
    });
    resume->AddListener([&] {
        pauseScreen->SetActive(false);
        pause->gameObject()->SetActive(true);
    });
    EXPECT_TRUE(WindowInput::PauseOrResume(engine));
    EXPECT_EQ(pause->ClickCount(), 1);
    EXPECT_TRUE(WindowInput::PauseOrResume(engine));
    EXPECT_EQ(resume->ClickCount(), 1);
    // The pause screen is hidden again and PauseBtn is greyed, so neither button can be pressed.
    pause->interactable = false;
    EXPECT_FALSE(WindowInput::PauseOrResume(engine));  // nothing to press: Escape does nothing
    EXPECT_FALSE(WindowInput::ClickNamedButton(engine, "NoSuchBtn"));
}

TEST(WindowInputTest, ScreenshotsGoToTheDataFolder) {
    const auto file = WindowInput::NextScreenshotFile();
    EXPECT_EQ(file.parent_path().filename(), "screenshots");
    EXPECT_EQ(file.extension(), ".png");
}

}  // namespace
