/*
 * Checks that a menu can be worked by directions alone, first on a small hand-made canvas and then
 * on the game's real menus. Move picks or shifts the focus, Activate clicks the focused button,
 * and Back presses the way out of what is open. The first Move after the focus is lost only
 * chooses a starting point, so the tests spend one Move on that before they steer. New controls
 * get an engine step before the focus is moved onto them.
 */
#include <gtest/gtest.h>

#include <string>

#include "frontend/FrontEndFixture.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiFactory.h"
#include "platform/window/MenuNavigator.h"

using namespace ls;

namespace {

// Four buttons in a square around the centre, a slider under them.
struct MenuNavigatorTest : ::testing::Test {
    HeadlessEngine engine;
    GameObject* canvas = Ui::Canvas("Menu", 0);
    MenuNavigator nav{engine};
    Button *topLeft = nullptr, *topRight = nullptr, *bottomLeft = nullptr, *bottomRight = nullptr;
    Slider* slider = nullptr;

    void SetUp() override {
        Screen::SetSize(1280, 720);
        topLeft = Ui::MakeButton(canvas, "TL", "", Ui::Anchor::Centre(), {-200, 100}, {160, 60});
        topRight = Ui::MakeButton(canvas, "TR", "", Ui::Anchor::Centre(), {200, 100}, {160, 60});
        bottomLeft = Ui::MakeButton(canvas, "BL", "", Ui::Anchor::Centre(), {-200, -100}, {160, 60});
        bottomRight = Ui::MakeButton(canvas, "BR", "", Ui::Anchor::Centre(), {200, -100}, {160, 60});
        slider =
            Ui::Node(canvas, "Slider", Ui::Anchor::Centre(), {0, -250}, {400, 40})->AddComponent<Slider>();
        engine.Step();
    }
};

TEST_F(MenuNavigatorTest, TheFocusStartsNearTheCentreAndMovesByDirection) {
    // Four at the same distance from the centre: the one drawn last.
    nav.Move({0, 1});
    // The first Move ignores its direction: up was asked for, yet the focus lands on a lower
    // button. The four centres lie about 224 out (200 and 100 along the axes), and bottomRight was
    // made last.
    EXPECT_EQ(nav.FocusedButton(), bottomRight);
    struct Step {
        glm::vec2 dir;
        const char* expect;
    };
    // Each step goes on from the focus the one before left. The second left from TL finds nothing
    // further and stays put, and up from the slider, midway between BL and BR, settles on BL.
    for (const Step s : {Step{{0, 1}, "TR"}, Step{{-1, 0}, "TL"}, Step{{-1, 0}, "TL"}, Step{{0, -1}, "BL"},
                         Step{{1, 0}, "BR"}, Step{{0, -1}, "Slider"}, Step{{0, 1}, "BL"}}) {
        nav.Move(s.dir);
        GameObject* f = nav.FocusedButton()   ? nav.FocusedButton()->gameObject()
                        : nav.FocusedSlider() ? nav.FocusedSlider()->gameObject()
                                              : nullptr;
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->name, s.expect) << s.dir.x << "," << s.dir.y;
    }
}

TEST_F(MenuNavigatorTest, TheFocusedButtonIsLitAndGetsItsColourBack) {
    const Color before = topLeft->GetComponent<Image>()->color;
    // Three moves reach topLeft: a start on BR, up to TR, left to TL.
    nav.Move({0, 1});
    nav.Move({0, 1});
    nav.Move({-1, 0});
    ASSERT_EQ(nav.FocusedButton(), topLeft);
    const Color lit = topLeft->GetComponent<Image>()->color;
    EXPECT_GT(lit.r + lit.g + lit.b, before.r + before.g + before.b);
    nav.Move({1, 0});
    EXPECT_EQ(topLeft->GetComponent<Image>()->color, before);
}

TEST_F(MenuNavigatorTest, ActivateClicksTheFocusedButtonOnly) {
    EXPECT_FALSE(nav.Activate()) << "nothing focused yet";
    nav.Move({0, 1});
    ASSERT_TRUE(nav.Activate());
    EXPECT_EQ(bottomRight->ClickCount(), 1);
    EXPECT_EQ(topLeft->ClickCount() + topRight->ClickCount() + bottomLeft->ClickCount(), 0);
    EXPECT_EQ(nav.FocusedButton(), nullptr) << "the click may change the screen";
}

TEST_F(MenuNavigatorTest, ASliderInFocusStepsWithLeftAndRight) {
    nav.Move({0, 1});
    nav.Move({0, -1});
    ASSERT_EQ(nav.FocusedSlider(), slider);
    slider->SetValue(0.5f);
    // On a slider, left and right change the value by 0.05 a move instead of shifting the focus:
    // 0.5 to 0.55 to 0.6, then back to 0.55.
    nav.Move({1, 0});
    nav.Move({1, 0});
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    nav.Move({-1, 0});
    EXPECT_FLOAT_EQ(slider->value(), 0.55f);
    EXPECT_EQ(nav.FocusedSlider(), slider);
}

TEST_F(MenuNavigatorTest, WhatAPanelCoversOrWhatCannotBeClickedIsNeverFocused) {
    // One is ruled out by its flag, the other by being inactive, though bottomRight would
    // otherwise be the first choice.
    topRight->interactable = false;
    bottomRight->gameObject()->SetActive(false);
    nav.Move({0, 1});
    EXPECT_NE(nav.FocusedButton(), topRight);
    EXPECT_NE(nav.FocusedButton(), bottomRight);

    // A panel over the whole screen with one button on it: that button is all there is.
    Image* panel = Ui::Panel(canvas, "Panel", Color(0, 0, 0, 0.8f));
    // At (300, 250) it lies about 390 from the centre, farther than the covered buttons at 224, so
    // nearness alone would not choose it.
    Button* close =
        Ui::MakeButton(panel->gameObject(), "CloseBtn", "", Ui::Anchor::Centre(), {300, 250}, {160, 60});
    engine.Step();
    for (glm::vec2 d : {glm::vec2(0, 1), glm::vec2(-1, 0), glm::vec2(0, -1), glm::vec2(1, 0)}) {
        nav.Move(d);
        EXPECT_EQ(nav.FocusedButton(), close);
    }
    ASSERT_TRUE(nav.Back());
    EXPECT_EQ(close->ClickCount(), 1);
    EXPECT_EQ(topLeft->ClickCount(), 0);
}

// The real menus, driven by the focus alone.
using MenuKeys = FrontEndFixture;

TEST_F(MenuKeys, TheMainMenuAndTheLevelMapWorkWithoutAPointer) {
    Launch();
    ToMenu();
    Screen::SetSize(1280, 720);
    MenuNavigator nav(game->engine);
    // Gives "-" also when a slider has the focus, so a step onto one fails the name check.
    auto focused = [&] { return nav.FocusedButton() ? nav.FocusedButton()->gameObject()->name : "-"; };
    nav.Move({0, -1});
    ASSERT_EQ(focused(), "PlayBtn") << "the first focus is the main button";
    ASSERT_TRUE(nav.Activate());
    EXPECT_EQ(OpenScreenName(), "LevelsScreen");
    ASSERT_TRUE(nav.Back());
    EXPECT_EQ(OpenScreenName(), "MainMenuScreen");
    struct Step {
        glm::vec2 dir;
        const char* expect;
    };
    // Activate dropped the focus on PlayBtn, so the first up only picks PlayBtn again and the
    // second one moves.
    for (const Step s : {Step{{0, 1}, "PlayBtn"}, Step{{0, 1}, "BtnPrivacyPolicy"}, Step{{0, -1}, "PlayBtn"},
                         Step{{0, -1}, "ShopBtn"}, Step{{0, -1}, "SettingsBtn"}, Step{{1, 0}, "ExitBtn"},
                         Step{{-1, 0}, "SettingsBtn"}}) {
        nav.Move(s.dir);
        ASSERT_EQ(focused(), s.expect);
    }
    ASSERT_TRUE(nav.Activate());
    nav.Move({0, 1});
    // Button* and Slider* have no common type for the conditional operator, so one side is cast to
    // their base.
    Component* f = nav.FocusedButton() ? static_cast<Component*>(nav.FocusedButton()) : nav.FocusedSlider();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->gameObject()->Path().rfind("MenuCanvas/Overlays/Settings/", 0), 0u)
        << "the panel on top takes the focus: " << f->gameObject()->Path();
    EXPECT_TRUE(nav.Back()) << "Back closes the settings panel";
    EXPECT_EQ(OpenScreenName(), "MainMenuScreen");
    EXPECT_FALSE(game->Active("MenuCanvas/Overlays/Settings/SettingsPanel"));
}

}  // namespace
