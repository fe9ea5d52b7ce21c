#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "mission/content/GameContent.h"
#include "platform/core/Engine.h"
#include "platform/video/Camera.h"
#include "platform/video/SkyGradient.h"
#include "platform/video/ViewCoverage.h"
#include "player/AimControllerManager.h"
#include "player/AimRigGeometry.h"
#include "player/PlayerScenarioSteps.h"
#include "player/PostFixture.h"
#include "player/WeaponsCameraRotation.h"

using namespace ls;

namespace {

// Each shipped map's sun, seen from its post: high enough to light the ground and the fronts that face
// the post, never in the player's face while looking at the targets, and in the upper part of the view,
// in open sky, once the player turns toward it.
struct PostSunTest : PostFixture {
    static float Degrees(const glm::vec3& a, const glm::vec3& b) {
        const float c = glm::dot(glm::normalize(a), glm::normalize(b));
        return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
    }

    void Check(int scene, const MapData& map) {
        Load(scene, 0);
        if (HasFatalFailure()) return;
        const glm::vec3 toSun = SkyGradient::FromSettings().toSun;
        ASSERT_NEAR(glm::dot(-RenderSettings::sunDirection, toSun), glm::length(RenderSettings::sunDirection),
                    1e-4f)
            << "the map's sun is the scene's";
        const glm::vec3 forward = cm->PlayerGfxBase->transform().forward();
        const float elevation = glm::degrees(std::asin(toSun.y));
        EXPECT_GT(elevation, 15.0f) << "the ground is lit";
        EXPECT_LT(elevation, 40.0f) << "low enough to be seen without looking straight up";
        EXPECT_GT(glm::dot(toSun, -forward), 0.1f) << "the fronts facing the post get some sun";
        for (const LayoutData& layout : map.layouts) {
            const glm::vec3 pivot =
                layout.player.position + Quat::Euler(0, layout.player.yaw, 0) * AimRigGeometry::kPivot;
            auto clear = [&](const std::string& what, const glm::vec3& at) {
                EXPECT_GT(Degrees(at - pivot, toSun), 40.0f)
                    << map.name << " / " << layout.name << ": the sun glares over " << what;
            };
            for (size_t i = 0; i < layout.enemies.size(); ++i) {
                clear("enemy " + std::to_string(i), layout.enemies[i].at.position);
                for (const std::string& step : layout.enemies[i].route)
                    if (const NamedPoint* p = layout.FindPoint(step))
                        clear("enemy " + std::to_string(i), p->at.position);
            }
            if (layout.boss) clear("the boss", layout.boss->at.at.position);
            for (size_t i = 0; i < layout.traps.size(); ++i)
                clear("trap " + std::to_string(i), layout.traps[i].position);
        }
        // Turned toward it within the rig's reach, level or looking a little up, the player sees the sun in
        // the upper part of the view with nothing drawn over it.
        bool seen = false;
        for (int yaw = -70; yaw <= 70 && !seen; yaw += 5)
            for (int pitch = 0; pitch <= 15 && !seen; pitch += 5) {
                if (!rig->AimAt(LookPoint(*rig, static_cast<float>(yaw), static_cast<float>(pitch))))
                    continue;
                engine.Step();
                ViewCoverage view;
                ASSERT_TRUE(view.Render(engine, 640, 360));
                const glm::vec4 clip =
                    view.view().viewProjection * glm::vec4(view.view().position + toSun * 100.0f, 1);
                if (clip.w <= 0) continue;
                const glm::vec2 ndc = glm::vec2(clip) / clip.w;
                if (std::abs(ndc.x) > 0.8f || ndc.y < 0.2f || ndc.y > 0.85f) continue;
                const int x = static_cast<int>((ndc.x + 1) * 0.5f * view.width());
                const int y = static_cast<int>((1 - ndc.y) * 0.5f * view.height());
                const MeshRenderer* over = view.At(x, y);
                if (over) continue;
                seen = true;
            }
        EXPECT_TRUE(seen) << map.name << ": the sun is never in the upper part of the view";
    }
};

TEST_F(PostSunTest, RiverSunLightsTheSceneAndCanBeSeen) {
    Check(3, LoadedContent().river);
}
TEST_F(PostSunTest, TownSunLightsTheSceneAndCanBeSeen) {
    Check(4, LoadedContent().town);
}

}  // namespace
