/*
 * Checks the level map at two depths. CardRow builds a small map by hand in its own engine, with
 * any number of cards and any stored level, and reads back each card's state, number and drawn
 * position. LevelPlay instead drives the complete front end to its map screen and presses Play,
 * following the advert request, the loading overlay and the change of scene. Both put the level in
 * PlayerPrefs before the map starts, because the map is laid out from that value.
 */
#include <climits>
#include <string>
#include <vector>

#include "frontend/FrontEndFixture.h"
#include "frontend/LevelSelectionDataSet.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/LoadingScreen.h"
#include "platform/anim/Animator.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Time.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/video/gl/UiWalker.h"
#include "progress/GameDataHandler.h"

using namespace ls;

namespace {

// A level map of `cards` cards in a scroll view, for a stored level.
struct CardRow {
    HeadlessEngine engine;
    LevelSelectionScript* script = nullptr;
    std::vector<LevelSelectionDataSet*> cards;
    GameObject* view = nullptr;

    // Builds the scene in dependency order: settings, data handler, scroll view, script, then the
    // cards, with one engine step after everything is linked. The content is 40 + 220 per card
    // wide, so 10 cards take 2240 units and must scroll in the 1000-unit view, while 3 cards take
    // 700 and fit.
    CardRow(int level, int count) {
        // An in-memory store goes in before the first PlayerPrefs call, so the values written
        // below land in it and each CardRow starts from an empty store.
        engine.SetSettings(SettingsStore::OpenInMemory());
        PlayerPrefs::SetInt("IniSystemsValues", 1);
        PlayerPrefs::SetInt("_Level", level);
        GameObject::Create("Data")->AddComponent<GameDataHandler>();
        GameObject* canvas = Ui::Canvas("Canvas", 0);
        view = Ui::Node(canvas, "View", Ui::Anchor::Centre(), {0, 0}, {1000, 300});
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = true;
        scroll->vertical = false;
        const Ui::Anchor left{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}};
        GameObject* content = Ui::Node(view, "Content", left, {0, 0}, {40.0f + count * 220.0f, 280});
        scroll->content = content->GetComponent<RectTransform>();
        script = GameObject::Create("Levels")->AddComponent<LevelSelectionScript>();
        script->CardsScroll = scroll;
        for (int i = 0; i < count; ++i) {
            // Cards are 190 wide at a pitch of 220, which leaves gaps of 30: card 0 spans 40 to
            // 230 and card 1 spans 260 to 450.
            Image* base = Ui::Panel(content, "Card" + std::to_string(i), Color::white(), left,
                                    {40.0f + i * 220.0f, 0}, {190, 250});
            auto* card = base->gameObject()->AddComponent<LevelSelectionDataSet>();
            card->LevelBaseAnimator = base->gameObject()->AddComponent<Animator>();
            card->LevelShowBaseImage = base;
            card->LevelNoText =
                Ui::Label(base->gameObject(), "No", "", 40, Ui::Anchor::Centre(), {}, {100, 50});
            GameObject* stars = Ui::Node(base->gameObject(), "Stars");
            card->LevelStarsAnimator = stars->AddComponent<Animator>();
            for (int k = 0; k < 3; ++k)
                card->GoldStars.emplace_back(GameObject::Create("S", &stars->transform()));
            card->ActiveShowCaseObjects.emplace_back(GameObject::Create("Glow", &base->transform()));
            script->AllLevelsShowing.emplace_back(card);
            cards.push_back(card);
        }
        // The script's lists and the cards' parts must be complete by now, since this step is the
        // first frame in which the components run.
        engine.Step();
    }

    // "L" locked, "A" active, "C" completed, "C*" completed with the star animation, per card.
    std::vector<std::string> States() const {
        // Besides building the codes, this checks that each card's parts agree with its state: the
        // number is shown unless locked, the gold stars only when completed, and the base
        // animation and glow only when active. Calling it is therefore a test in itself.
        std::vector<std::string> out;
        for (const LevelSelectionDataSet* c : cards) {
            std::string s = c->levelSelectType == LevelSelectType::Locked   ? "L"
                            : c->levelSelectType == LevelSelectType::Active ? "A"
                                                                            : "C";
            if (c->LevelStarsAnimator->enabled()) s += "*";
            out.push_back(s);
            const bool number = c->LevelNoText->gameObject()->activeSelf();
            EXPECT_EQ(number, c->levelSelectType != LevelSelectType::Locked) << "card " << c->LevelNo;
            for (const Ref<GameObject>& star : c->GoldStars)
                EXPECT_EQ(star->activeSelf(), c->levelSelectType == LevelSelectType::Completed);
            EXPECT_EQ(c->LevelBaseAnimator->enabled(), c->levelSelectType == LevelSelectType::Active);
            EXPECT_EQ(c->ActiveShowCaseObjects[0]->activeSelf(),
                      c->levelSelectType == LevelSelectType::Active);
        }
        return out;
    }
    // Also checks that the label on each card spells the same number as its LevelNo field.
    std::vector<int> Numbers() const {
        std::vector<int> out;
        for (const LevelSelectionDataSet* c : cards) {
            out.push_back(c->LevelNo);
            EXPECT_EQ(c->LevelNoText->text, std::to_string(c->LevelNo));
        }
        return out;
    }
    // Whether the card is wholly inside the view as drawn, scrolling applied.
    bool InView(int i) const {
        Rect card{}, viewRect{};
        for (const UiItem& item : UiWalker::Collect(engine)) {
            if (item.go == cards[static_cast<size_t>(i)]->gameObject()) card = item.rect;
            if (item.go == view) viewRect = item.rect;
        }
        // Only the horizontal extent is compared, as the view scrolls sideways. Half a unit of
        // slack on both sides absorbs float rounding.
        return card.x >= viewRect.x - 0.5f && card.x + card.width <= viewRect.x + viewRect.width + 0.5f;
    }
};

std::vector<std::string> Repeat(const std::string& s, int n) {
    return std::vector<std::string>(static_cast<size_t>(n), s);
}
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Levels from 10 up are shown in rows that start at a multiple of ten. For level 25 with 10 cards
// the row is 20 to 29: 20 to 23 are completed, 24 is completed with the star animation, 25 is
// active and 26 to 29 are locked.
TEST(LevelSelection, CardsAroundTheStoredLevel) {
    struct Case {
        // `first` is the level number expected on the leftmost card.
        int level, cards, first;
        std::vector<std::string> states;
    };
    // The star animation belongs to the level just before the stored one, if the row has it. Level
    // 20 starts a new row, so 19 is not there and no card is starred; level 8 on five cards shows
    // 1 to 5, without 7.
    const std::vector<Case> cases = {
        {1, 10, 1, Join({"A"}, Repeat("L", 9))},
        {5, 10, 1, Join(Join(Repeat("C", 3), {"C*", "A"}), Repeat("L", 5))},
        {10, 10, 1, Join(Repeat("C", 8), {"C*", "A"})},
        {11, 10, 10, Join({"C*", "A"}, Repeat("L", 8))},
        {20, 10, 20, Join({"A"}, Repeat("L", 9))},
        {25, 10, 20, Join(Join(Repeat("C", 4), {"C*", "A"}), Repeat("L", 4))},
        // Past the last card: every card completed, none active.
        {8, 5, 1, Repeat("C", 5)},
        {37, 3, 30, Repeat("C", 3)},
        // Numbers the game never stores still show a sane row.
        {0, 4, 1, Repeat("L", 4)},
        {-7, 4, 1, Repeat("L", 4)},
        {1, 1, 1, {"A"}},
        {3, 0, 1, {}},
    };
    for (const Case& c : cases) {
        CardRow row(c.level, c.cards);
        EXPECT_EQ(row.States(), c.states) << "level " << c.level << ", " << c.cards << " cards";
        // An empty row has no front element to read, so the number check is skipped for zero
        // cards.
        if (c.cards > 0) {
            EXPECT_EQ(row.Numbers().front(), c.first) << "level " << c.level;
        }
        // The fallback -999 is not among the tested levels, so a missing key cannot pass for an
        // unchanged one.
        EXPECT_EQ(PlayerPrefs::GetInt("_Level", -999), c.level) << "the stored level is left as it is";
    }
}

// A row starting at the multiple of ten below INT_MAX, 2147483640, would need numbers up to
// 2147483649 for 10 cards. The row must instead end at INT_MAX, which puts 2147483638 on the first
// card, and still count up by one.
TEST(LevelSelection, TheTopOfTheNumberRangeDoesNotOverflow) {
    CardRow row(INT_MAX, 10);
    const std::vector<int> n = row.Numbers();
    EXPECT_EQ(n.back(), INT_MAX);
    for (size_t i = 1; i < n.size(); ++i) EXPECT_EQ(n[i], n[i - 1] + 1);
    EXPECT_EQ(row.States().back(), "A");
    EXPECT_EQ(PlayerPrefs::GetInt("_Level", 0), INT_MAX);
}

TEST(LevelSelection, TheViewScrollsToTheActiveCard) {
    struct Case {
        int level, cards, focus;
    };
    // The focus is an index into the row, not a level number: level 18 sits in the row from 10, so
    // its index is 8. When the level is past the last card, as with level 8 on five cards, the
    // last card takes the focus.
    for (const Case c :
         {Case{1, 10, 0}, Case{6, 10, 5}, Case{10, 10, 9}, Case{18, 12, 8}, Case{8, 5, 4}, Case{2, 3, 1}}) {
        CardRow row(c.level, c.cards);
        EXPECT_EQ(row.script->FocusCard(), c.focus) << c.level;
        EXPECT_TRUE(row.InView(c.focus)) << "level " << c.level << " card " << c.focus;
    }
    // Cards that all fit in the view are not scrolled.
    CardRow few(2, 3);
    EXPECT_EQ(few.script->CardsScroll->normalizedPosition.x, 0.0f);
}

struct LevelPlay : FrontEndFixture {
    // Returns void because the ASSERT macros need that; it leaves the game on the map screen with
    // `level` stored.
    void ToMap(int level) {
        Launch([level] { PlayerPrefs::SetInt("_Level", level); });
        ToMenu();
        ASSERT_TRUE(game->Click("MenuCanvas/Screens/MainMenuScreen/PlayBtn"));
        ASSERT_EQ(OpenScreenName(), "LevelsScreen");
    }
};

TEST_F(LevelPlay, EveryFifthLevelAsksThePolicyForAnInterstitial) {
    struct Case {
        int level;
        int asked;
    };
    // Multiples of five ask once. Level 0 is a multiple of five too, but is expected not to ask.
    for (const Case c :
         {Case{1, 0}, Case{4, 0}, Case{5, 1}, Case{6, 0}, Case{10, 1}, Case{15, 1}, Case{0, 0}}) {
        ToMap(c.level);
        ASSERT_TRUE(game->Click("MenuCanvas/Screens/LevelsScreen/PlayBtn"));
        EXPECT_EQ(interstitials, c.asked) << "level " << c.level;
        // Rebuilds the fixture by hand so that each case gets a fresh game. The order leaves the
        // last game set up for the TearDown that the framework runs after the test body.
        TearDown();
        SetUp();
        interstitials = 0;
    }
}

TEST_F(LevelPlay, PlayHidesTheScreensShowsTheOverlayAndStartsTheLevelAfterThreeRealSeconds) {
    ToMap(3);
    ASSERT_TRUE(game->Click("MenuCanvas/Screens/LevelsScreen/PlayBtn"));
    EXPECT_EQ(OpenScreenName(), "EmptyScreen");
    EXPECT_FALSE(game->Active("MenuCanvas/Header/HeaderBase"));
    game->engine.Step();
    EXPECT_TRUE(game->Active("LoadingCanvas/LoadScreenObject"));
    // Real time: a stopped clock does not hold the start.
    Time::SetTimeScale(0.0f);
    // The two runs add up to 3.1 seconds and straddle the three-second mark: the menu scene is
    // still loaded at 2.9 and gone just after 3.
    game->Run(2.9);
    EXPECT_TRUE(game->engine.IsSceneLoaded(1));
    game->Run(0.2);
    EXPECT_FALSE(game->engine.IsSceneLoaded(1));
    EXPECT_TRUE(game->engine.IsSceneLoaded(3) || game->engine.IsSceneLoaded(4));
}

TEST_F(LevelPlay, TheOverlayGoesWhenTheMapStarts) {
    Launch();
    ToMenu();
    // The overlay is raised directly, without pressing Play, to stand for one left over from an
    // earlier level start.
    LoadingScreen::SetActive(true, 0);
    game->engine.Step();
    ASSERT_TRUE(game->Active("LoadingCanvas/LoadScreenObject"));
    // Any later return from a mission builds the menu again; the map's start turns the overlay off.
    game->engine.LoadScene(1);
    game->Run(0.1);
    EXPECT_FALSE(game->Active("LoadingCanvas/LoadScreenObject"));
    EXPECT_EQ(OpenScreenName(), "LevelsScreen") << "a return that is not from home opens the map";
}

}  // namespace
