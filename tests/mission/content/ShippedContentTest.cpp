/*
 * Holds the shipped missions, shop and maps to rules of play: a gentle start, growing difficulty,
 * and layouts that can be won with the bullets given and seen from the post. The fixture sets the
 * content path, and the tests read the shared set from LoadedContent. A mission names a map and a
 * layout number, which LayoutOf turns into the layout to be checked.
 */
#include <gtest/gtest.h>

#include <set>

#include "mission/content/ContentLoader.h"
#include "mission/content/GameContent.h"
#include "mission/content/LayoutSight.h"
#include "platform/app/Application.h"

using namespace ls;

namespace {

struct ShippedContentTest : ::testing::Test {
    void SetUp() override { Application::SetContentPath(LONGSHOT_CONTENT_DIR); }
    const ContentSet& content() const { return LoadedContent(); }
    // Distance over the ground, height left out: from a post 10 m up to a figure 40 m away across
    // the ground it is 40, not 41.2.
    static float Flat(const glm::vec3& a, const glm::vec3& b) {
        return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
    }
    // The mission's number is used as an index from 0, so it must be below the map's layout count.
    const LayoutData& LayoutOf(const MissionDataSets& m) const {
        return content().Map(m.LevelIs).layouts[static_cast<size_t>(m.LevelMissionNumberIs)];
    }
};

TEST_F(ShippedContentTest, EveryFileLoads) {
    // ASSERT ends the test here if a file is faulty, before the counts below are read.
    ASSERT_NO_THROW(ContentLoader::LoadAll(LONGSHOT_CONTENT_DIR));
    EXPECT_GE(content().missions.missions.size(), 20u);
    EXPECT_EQ(content().missions.repeating.size(), 5u);
    for (const MapData* m : {&content().river, &content().town}) {
        EXPECT_GE(m->layouts.size(), 10u) << m->file;
        EXPECT_GE(m->pieces.size(), 300u) << m->file;
        EXPECT_LE(m->pieces.size(), 2000u) << m->file;
    }
}

TEST_F(ShippedContentTest, ShopListSizesComeFromTheShopFile) {
    EXPECT_EQ(ShopListSize("Characters"), static_cast<int>(content().shop.characters.size()));
    EXPECT_EQ(ShopListSize("Hats"), static_cast<int>(content().shop.hats.size()));
    EXPECT_EQ(ShopListSize("Guns"), static_cast<int>(content().shop.guns.size()));
    EXPECT_GE(ShopListSize("Characters"), 4);
    EXPECT_GE(ShopListSize("Hats"), 4);
    EXPECT_GE(ShopListSize("Guns"), 4);
    // A name that is no shop list gives 0, not an error.
    EXPECT_EQ(ShopListSize("Boots"), 0);
}

TEST_F(ShippedContentTest, TheFirstMissionIsAGentleTutorial) {
    const MissionDataSets& first = content().missions.missions.front();
    const LayoutData& l = LayoutOf(first);
    EXPECT_GE(l.enemies.size(), 1u);
    EXPECT_LE(l.enemies.size(), 2u);
    for (const ActorPoint& e : l.enemies) EXPECT_TRUE(e.route.empty()) << "tutorial enemies stand still";
    EXPECT_FALSE(l.boss);
    EXPECT_TRUE(l.civilians.empty());
    EXPECT_TRUE(l.traps.empty());
    EXPECT_TRUE(l.barrels.empty());
}

TEST_F(ShippedContentTest, MissionsUseBothMapsAndGrowHarder) {
    const auto& list = content().missions.missions;
    std::set<MissionLevelTypes> maps;
    // list.size() is one past the last index and stands for "not found"; std::min then keeps the
    // lowest index seen. The checks against list.size() below thus ask whether the thing occurs at
    // all.
    size_t firstBoss = list.size(), firstCivilian = list.size(), firstTrap = list.size(),
           firstBarrel = list.size();
    // Totals for the two halves of the list. With an odd count the middle mission is a late one:
    // of 21, indexes 0 to 9 are early and 10 to 20 late.
    int earlyShots = 0, lateShots = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        maps.insert(list[i].LevelIs);
        const LayoutData& l = LayoutOf(list[i]);
        if (l.boss) firstBoss = std::min(firstBoss, i);
        if (!l.civilians.empty()) firstCivilian = std::min(firstCivilian, i);
        if (!l.traps.empty()) firstTrap = std::min(firstTrap, i);
        if (!l.barrels.empty()) firstBarrel = std::min(firstBarrel, i);
        // Barrels are left out. Three enemies, a trap, a civilian and a boss make 6.
        const int figures =
            static_cast<int>(l.enemies.size() + l.traps.size() + l.civilians.size()) + (l.boss ? 1 : 0);
        (i < list.size() / 2 ? earlyShots : lateShots) += figures;
    }
    EXPECT_EQ(maps.size(), 2u);
    // Indexes count from 0, so 3 to 6 means the fourth to the seventh mission.
    EXPECT_GE(firstBoss, 3u);  // bosses arrive around mission 5
    EXPECT_LE(firstBoss, 6u);
    EXPECT_LT(firstCivilian, list.size());
    EXPECT_LT(firstTrap, list.size());
    EXPECT_LT(firstBarrel, list.size());
    EXPECT_GT(lateShots, earlyShots);
    std::set<MissionLevelTypes> repeatingMaps;
    for (const auto& m : content().missions.repeating) repeatingMaps.insert(m.LevelIs);
    EXPECT_EQ(repeatingMaps.size(), 2u);
}

// Every layout of both maps: winnable with the bullets, enemies within range, points seen from the post.
TEST_F(ShippedContentTest, EveryLayoutIsWinnableAndInSight) {
    const float bossScale = content().figures.boss.scale;
    for (const MapData* m : {&content().river, &content().town}) {
        for (size_t i = 0; i < m->layouts.size(); ++i) {
            const LayoutData& l = m->layouts[i];
            // Puts the file, number and name of the layout on each failure below, those from the
            // lambda included.
            SCOPED_TRACE(m->file + " layout " + std::to_string(i) + " \"" + l.name + "\"");
            // At least one bullet must be left over: a layout that needs all of kMissionBullets
            // fails.
            EXPECT_LE(ContentLoader::ShotsToWin(l), ContentLoader::kMissionBullets - 1);
            // Both limits are allowed values. Enemies, the boss and traps are tested where they
            // are placed; route points, civilians and barrels are not measured here.
            auto inRange = [&](const glm::vec3& p) {
                const float d = Flat(p, l.player.position);
                EXPECT_GE(d, 20.0f);
                EXPECT_LE(d, 90.0f);
            };
            for (const ActorPoint& e : l.enemies) inRange(e.at.position);
            if (l.boss) inRange(l.boss->at.at.position);
            for (const LayoutPoint& t : l.traps) inRange(t.position);
            // ADD_FAILURE does not stop the loop, so one run also reports the faults of later
            // layouts.
            for (const std::string& fault : LayoutSight::Check(*m, l, bossScale)) ADD_FAILURE() << fault;
        }
    }
}

TEST_F(ShippedContentTest, RepeatingMissionsAreAmongTheHardest) {
    for (const MissionDataSets& m : content().missions.repeating) {
        const LayoutData& l = LayoutOf(m);
        // Four enemies and a boss are enough. The brackets are needed because + binds more tightly
        // than ?:.
        EXPECT_GE(l.enemies.size() + (l.boss ? 1 : 0), 5u) << m.MissionName;
    }
}

}  // namespace
