/*
 * Tests how one figure changes its preset, hat and gun, and how it answers an index outside the
 * list or an empty list. Build hands the same child objects to the looks script and to the
 * fixture's own lists, so a test drives the script and then reads visibility straight from the
 * objects. Build has to run first in a test, because looks is null until then. Messages are
 * checked through the Debug history.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "actors/CharacterPresetSelectionScript.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

using namespace ls;

namespace {

// A figure with `presets` looks of two items each, and `hats` hats and `guns` guns, every entry visible
// as authored.
struct LooksFixture : ::testing::Test {
    // Declared first, so it is constructed before the other members and destroyed after them.
    HeadlessEngine engine;
    CharacterPresetSelectionScript* looks = nullptr;
    // Same order as AllPresets, so an index here means the same look there.
    std::vector<std::vector<GameObject*>> presetItems;
    std::vector<GameObject*> hats, guns;

    void Build(int presets, int hatCount, int gunCount) {
        GameObject* root = GameObject::Create("Figure");
        looks = root->AddComponent<CharacterPresetSelectionScript>();
        for (int p = 0; p < presets; ++p) {
            CharacterPresetInfo info;
            presetItems.emplace_back();
            for (int i = 0; i < 2; ++i) {
                GameObject* item =
                    GameObject::Create("P" + std::to_string(p) + "_" + std::to_string(i), &root->transform());
                info.ItemsInPreset.emplace_back(item);
                presetItems.back().push_back(item);
            }
            // The list takes a copy, so info must already hold both items at this point.
            looks->AllPresets.push_back(info);
        }
        for (int h = 0; h < hatCount; ++h) {
            hats.push_back(GameObject::Create("Hat" + std::to_string(h), &root->transform()));
            looks->AllHats.emplace_back(hats.back());
        }
        for (int g = 0; g < gunCount; ++g) {
            guns.push_back(GameObject::Create("Gun" + std::to_string(g), &root->transform()));
            looks->AllGuns.emplace_back(guns.back());
        }
        // Drops whatever building logged, so HistoryContains answers for the test's own calls.
        Debug::ClearHistory();
    }

    // Which presets have all their items shown; fails when a preset is half shown.
    std::vector<int> ShownPresets() const {
        std::vector<int> shown;
        for (size_t p = 0; p < presetItems.size(); ++p) {
            const bool a = presetItems[p][0]->activeSelf(), b = presetItems[p][1]->activeSelf();
            // EXPECT and not ASSERT, since a function that returns a value can't use ASSERT. After
            // a mismatch the first item decides whether the preset counts as shown.
            EXPECT_EQ(a, b) << "preset " << p << " is half shown";
            if (a) shown.push_back(static_cast<int>(p));
        }
        return shown;
    }
    static std::vector<int> Shown(const std::vector<GameObject*>& list) {
        std::vector<int> shown;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
};

TEST_F(LooksFixture, SetPresetShowsExactlyTheChosenLook) {
    Build(4, 0, 0);
    looks->SetPreset(2);
    EXPECT_EQ(looks->PresetInUseIndex, 2);
    // Compares addresses: the script must point at the entry in its own list, not at an equal
    // copy.
    EXPECT_EQ(looks->PresetInUse, &looks->AllPresets[2]);
    EXPECT_EQ(ShownPresets(), std::vector<int>{2});
    // The second choice must also hide look 2 again, not just show look 0.
    looks->SetPreset(0);
    EXPECT_EQ(ShownPresets(), std::vector<int>{0});
    EXPECT_FALSE(Debug::HistoryContains("invalid"));
}

struct InvalidCase {
    const char* what;
    int value;
};

// LooksFixture is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class InvalidIndexTest : public LooksFixture, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidIndexTest, FallsBackToZeroWithTheMessage) {
    // Three different lengths, so an index checked against the wrong list shows up: hat 3 is one
    // past the end of 3 hats but would fit among 4 presets.
    Build(4, 3, 5);
    const InvalidCase c = GetParam();
    const std::string what = c.what;
    if (what == "preset") {
        looks->SetPreset(c.value);
        EXPECT_TRUE(Debug::HistoryContains("This preset value is invalid, using default preset value (0)"));
        EXPECT_EQ(looks->PresetInUseIndex, 0);
        // Everything was visible after Build, so a lone 0 means the fallback also hid the other
        // looks.
        EXPECT_EQ(ShownPresets(), std::vector<int>{0});
    } else if (what == "hat") {
        looks->SetHat(c.value);
        EXPECT_TRUE(Debug::HistoryContains("This hat value is invalid, using default hat value (0)"));
        EXPECT_EQ(looks->HatInUseIndex, 0);
        EXPECT_EQ(looks->HatInUse.get(), hats[0]);
        EXPECT_EQ(Shown(hats), std::vector<int>{0});
    } else {
        looks->SetGun(c.value);
        EXPECT_TRUE(Debug::HistoryContains("This gun value is invalid, using default gun value (0)"));
        EXPECT_EQ(looks->GunInUseIndex, 0);
        EXPECT_EQ(looks->GunInUse.get(), guns[0]);
        EXPECT_EQ(Shown(guns), std::vector<int>{0});
    }
}

// One past the end (the list's size), negative and far out.
INSTANTIATE_TEST_SUITE_P(Lists, InvalidIndexTest,
                         ::testing::Values(InvalidCase{"preset", 4}, InvalidCase{"preset", -1},
                                           InvalidCase{"preset", 99}, InvalidCase{"hat", 3},
                                           InvalidCase{"hat", -5}, InvalidCase{"gun", 5},
                                           InvalidCase{"gun", -1}, InvalidCase{"gun", 1000}));

TEST_F(LooksFixture, RandomPresetStaysInsideTheList) {
    Build(4, 0, 0);
    // A fixed seed makes the 400 draws repeatable; with even odds, missing one of four looks in
    // that many is practically impossible.
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        looks->SetRandomPreset();
        ASSERT_GE(looks->PresetInUseIndex, 0);
        ASSERT_LT(looks->PresetInUseIndex, 4);
        seen.insert(looks->PresetInUseIndex);
        ASSERT_EQ(ShownPresets(), std::vector<int>{looks->PresetInUseIndex});
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_FALSE(Debug::HistoryContains("invalid"));
}

TEST_F(LooksFixture, ChoosingAHatLeavesPresetsAndGunsAlone) {
    Build(3, 4, 3);
    looks->SetPreset(1);
    guns[2]->SetActive(false);  // guns as authored: 0 and 1 shown, 2 hidden
    looks->SetHat(3);
    EXPECT_EQ(Shown(hats), std::vector<int>{3});
    EXPECT_EQ(looks->HatInUse.get(), hats[3]);
    EXPECT_EQ(ShownPresets(), std::vector<int>{1});
    EXPECT_EQ(looks->PresetInUseIndex, 1);
    // Catches a change in both directions: guns 0 and 1 must not be hidden, nor gun 2 shown.
    EXPECT_EQ(Shown(guns), (std::vector<int>{0, 1}));
    // The index stays at -1 until a gun is chosen.
    EXPECT_EQ(looks->GunInUseIndex, -1);
}

TEST_F(LooksFixture, ChoosingAGunLeavesHatsAsAuthored) {
    Build(2, 2, 3);
    looks->SetGun(1);
    EXPECT_EQ(Shown(guns), std::vector<int>{1});
    EXPECT_EQ(Shown(hats), (std::vector<int>{0, 1}));
    EXPECT_EQ(looks->HatInUseIndex, -1);
}

TEST_F(LooksFixture, AnEmptyListShowsNothingAndSaysSo) {
    Build(0, 0, 0);
    // With no entries even the fallback index 0 is out of range, so nothing may be put in use.
    looks->SetRandomPreset();
    looks->SetHat(0);
    EXPECT_EQ(looks->PresetInUse, nullptr);
    EXPECT_EQ(looks->PresetInUseIndex, -1);
    EXPECT_FALSE(looks->HatInUse);
    EXPECT_TRUE(Debug::HistoryContains("Figure has no presets to show"));
    EXPECT_TRUE(Debug::HistoryContains("Figure has no hats to show"));
}

TEST_F(LooksFixture, AnItemGoneFromTheSceneIsSkipped) {
    Build(2, 0, 0);
    Destroy(presetItems[1][0]);
    // The step lets the destruction take effect. The preset still lists two items, one of them
    // gone, and the raw pointer presetItems[1][0] must not be used any more, which rules out
    // ShownPresets here.
    engine.Step();
    looks->SetPreset(1);
    EXPECT_TRUE(presetItems[1][1]->activeSelf());
    EXPECT_FALSE(presetItems[0][0]->activeSelf());
}

}  // namespace
