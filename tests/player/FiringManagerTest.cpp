/*
 * Covers how the firing manager picks a weapon and becomes known to its weapons. The fixture fills
 * AllWeapons with four weapons parented under the manager and steps no frame, so tests can see the
 * state before and after the first one. Selection works without any step, while the owner link
 * appears only once the engine has stepped.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "player/FiringManager.h"
#include "player/WeaponsScript.h"

using namespace ls;

namespace {

struct FourWeapons : ::testing::Test {
    HeadlessEngine engine;
    FiringManager* firing = nullptr;
    void SetUp() override {
        Debug::ClearHistory();
        firing = GameObject::Create("FiringManager")->AddComponent<FiringManager>();
        for (int i = 0; i < 4; ++i)
            firing->AllWeapons.push_back(
                GameObject::Create("Weapon" + std::to_string(i), &firing->transform())
                    ->AddComponent<WeaponsScript>());
    }
};

TEST_F(FourWeapons, SelectWeaponFallsBackToTheFirstOnABadIndex) {
    struct Case {
        int index, want;
        bool complains;
    };
    const char* message = "This firing weapon value is invalid, using default firing weapon value (0)";
    // With four weapons the valid indices are 0 to 3, so 4 is the first one too high and -1 the
    // first too low. Index 0 is also asked for directly, to show that a valid 0 does not log the
    // fallback message.
    for (const Case& c : {Case{2, 2, false}, Case{3, 3, false}, Case{0, 0, false}, Case{4, 0, true},
                          Case{9, 0, true}, Case{-1, 0, true}}) {
        Debug::ClearHistory();
        firing->SelectWeapon(c.index);
        EXPECT_EQ(firing->SelectedWeaponIndex, c.want) << c.index;
        EXPECT_EQ(firing->SelectedWeapon.get(), firing->AllWeapons[static_cast<size_t>(c.want)].get())
            << c.index;
        EXPECT_EQ(Debug::HistoryContains(message), c.complains) << c.index;
    }
}

TEST_F(FourWeapons, EveryWeaponKnowsItsOwnerBeforeTheFirstFrame) {
    // Before any selection the index is -1, which tells "nothing chosen" apart from weapon 0.
    EXPECT_EQ(firing->SelectedWeaponIndex, -1);
    for (auto& w : firing->AllWeapons) EXPECT_FALSE(w->firingManager);
    engine.Step();
    for (auto& w : firing->AllWeapons) EXPECT_EQ(w->firingManager.get(), firing);
}

TEST(FiringManagerTest, NoWeaponsMeansNothingToFire) {
    HeadlessEngine engine;
    auto* firing = GameObject::Create("FiringManager")->AddComponent<FiringManager>();
    firing->SelectWeapon(1);
    // The fallback index is still 0 with an empty list, so the index alone does not prove there is
    // a weapon; the SelectedWeapon reference stays empty.
    EXPECT_EQ(firing->SelectedWeaponIndex, 0);
    EXPECT_FALSE(firing->SelectedWeapon);
    firing->Fire();  // logs instead of failing
    EXPECT_TRUE(Debug::HistoryContains("Fire without a selected weapon"));
}

}  // namespace
