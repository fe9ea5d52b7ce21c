#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actors/CharacterPresetSelectionScript.h"
#include "platform/video/Camera.h"
#include "player/PlayerRigFixture.h"

using namespace ls;

namespace {

using PlayerRigFramingTest = PlayerRigFixture;

glm::vec3 InView(const Transform& cam, const glm::vec3& p) {
    return glm::inverse(cam.rotation()) * (p - cam.position());
}

// The body turns with the aim about the camera's own upright axis, so wherever the player looks it stands
// at the same place beside the normal view, upright, feet at the height of the post.
TEST_F(PlayerRigFramingTest, TheBodyKeepsItsPlaceBesideTheViewWhicheverWayThePlayerLooks) {
    StartPlay();
    cm->PlayerGfxBase->transform().SetPosition({4, 10, -2});
    cm->PlayerGfxBase->transform().SetRotation(Quat::Euler(0, 30, 0));
    Frames(3);
    const Transform& cam = cm->PlayerCamera->transform();
    ASSERT_EQ(cam.parent(), &cm->MainCameraPos->transform());
    const Transform& body = cm->characterPresetSelectionScript->gameObject()->transform();
    const glm::vec3 atRest = InView(cam, body.position());
    EXPECT_LT(atRest.x, -0.5f) << "to the left of the view";
    EXPECT_LT(atRest.y, -1.5f) << "below the camera";
    EXPECT_GT(atRest.z, 1.0f) << "ahead of the camera";
    struct Look {
        const char* what;
        float yaw, pitch;
    };
    const Look looks[] = {
        {"far left", -65, 0}, {"left and down", -30, 25}, {"right", 40, 0}, {"far right and up", 68, -20}};
    for (const Look& l : looks) {
        SCOPED_TRACE(l.what);
        const glm::vec3 pivot = rig->transform().position();
        const glm::vec3 dir = Quat::Euler(l.pitch, 30 + l.yaw, 0) * glm::vec3(0, 0, 1);
        ASSERT_TRUE(rig->AimAt(pivot + dir * 50.0f));
        Frames(1);
        const glm::vec3 seen = InView(cam, body.position());
        // Only the pitch moves it in the view, and only up and down and along.
        EXPECT_NEAR(seen.x, atRest.x, 1e-3f);
        if (l.pitch == 0) {
            EXPECT_NEAR(glm::distance(seen, atRest), 0.0f, 1e-3f);
        }
        EXPECT_NEAR(body.position().y, 10.0f, 1e-4f) << "the feet stay on the post's floor";
        EXPECT_NEAR(glm::dot(body.up(), glm::vec3(0, 1, 0)), 1.0f, 1e-5f) << "upright";
        // The camera's centre ray still passes through the pivot.
        const glm::vec3 toPivot = glm::normalize(pivot - cam.position());
        EXPECT_GT(glm::dot(toPivot, cam.forward()), 0.99999f);
    }
}

}  // namespace
