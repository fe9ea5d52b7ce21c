/*
 * Checks level data against the player rig: each layout of the river and town maps must keep its
 * targets within the angles the rig can turn to. For each layout the post is moved and turned to
 * the player's start, the layout's targets are gathered as labelled points, and the rig is asked
 * to aim at them one by one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission/content/GameContent.h"
#include "mission/content/LayoutSight.h"
#include "player/PlayerRigFixture.h"

using namespace ls;

namespace {

using PlayerRigReachTest = PlayerRigFixture;

// Every target a mission must shoot to be won (enemies along their whole route, the boss, the traps'
// locks) lies within the aim rig's turn from the level's post.
TEST_F(PlayerRigReachTest, EveryTargetOfEveryLayoutCanBeAimedAt) {
    const ContentSet& content = LoadedContent();
    cm->PlayerGfxBase->SetActive(true);
    for (const MapData* map : {&content.river, &content.town}) {
        for (const LayoutData& layout : map->layouts) {
            // AimAt answers for the post's current place and facing, so both are set before the
            // layout's targets are tried; no engine step runs in between.
            Transform& post = cm->PlayerGfxBase->transform();
            post.SetPosition(layout.player.position);
            post.SetRotation(Quat::Euler(0, layout.player.yaw, 0));
            struct Target {
                std::string what;
                glm::vec3 at;
            };
            std::vector<Target> targets;
            // Adds the actor's standing point, then one target per route name that the layout can
            // resolve; a name it cannot resolve adds nothing. A route of two known points thus
            // gives three targets.
            auto actor = [&](const std::string& what, const ActorPoint& a, float scale) {
                targets.push_back({what, LayoutSight::Torso(a.at.position, scale)});
                for (const std::string& r : a.route)
                    if (const NamedPoint* p = layout.FindPoint(r))
                        targets.push_back({what + " at " + r, LayoutSight::Torso(p->at.position, scale)});
            };
            for (size_t i = 0; i < layout.enemies.size(); ++i)
                actor("enemy " + std::to_string(i), layout.enemies[i], content.figures.enemy.scale);
            if (layout.boss) actor("boss", layout.boss->at, content.figures.boss.scale);
            for (size_t i = 0; i < layout.traps.size(); ++i)
                targets.push_back({"trap " + std::to_string(i), LayoutSight::Lock(layout.traps[i])});
            // EXPECT lets the loop go on after a miss, so one run lists all targets out of reach,
            // each with its map, layout and label.
            for (const Target& t : targets)
                EXPECT_TRUE(rig->AimAt(t.at)) << map->name << " / " << layout.name << ": " << t.what;
        }
    }
}

}  // namespace
