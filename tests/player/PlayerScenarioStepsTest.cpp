/*
 * Exercises the scenario commands that turn the player's view, `aim-at` and `look`, by running
 * one-line scripts against a live rig. The fixture registers the commands and starts play; each
 * test then runs a line and measures where the camera ended up, or reads the message of the error
 * the line raised. Target lookup is also tested directly, since paths and bare names treat hidden
 * objects differently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "actors/FigureTemplates.h"
#include "actors/GameLayers.h"
#include "platform/physics/Collider.h"
#include "platform/runner/Scenario.h"
#include "platform/video/Camera.h"
#include "player/PlayerRigFixture.h"
#include "player/PlayerScenarioSteps.h"

using namespace ls;

namespace {

struct AimAtStepTest : PlayerRigFixture {
    void SetUp() override {
        PlayerRigFixture::SetUp();
        RegisterPlayerScenarioSteps();
        StartPlay();
    }
    // The script is parsed under the name aim.scn with the command as its first line, which is why
    // errors are expected to cite aim.scn:1. A ScenarioError passes through to the caller.
    void Run(const std::string& line) {
        std::istringstream in(line + "\n");
        const Scenario s = Scenario::Parse(in, "aim.scn");
        bool quit = false;
        s.Execute(engine, 0, quit);
    }
    // Hands back the error's text so that a test can search it for the reason; exceptions of other
    // types are not caught.
    std::string Failure(const std::string& line) {
        try {
            Run(line);
        } catch (const ScenarioError& e) {
            return e.what();
        }
        return "";
    }
    // How far `p` lies off the camera's centre ray.
    float OffRay(const glm::vec3& p) const {
        const Transform& t = cm->PlayerCamera->transform();
        const glm::vec3 d = p - t.position();
        // Takes away the part of d that runs along the view and measures what is left. With the
        // camera at the origin looking along z, the point (0.3, 0.4, 10) leaves (0.3, 0.4, 0), so
        // 0.5. A point behind the camera on the same line would also give 0.
        return glm::length(d - glm::dot(d, t.forward()) * t.forward());
    }
    GameObject* Figure(const glm::vec3& feet) {
        GameObject* g = engine.Instantiate(EnemyPrefab(), feet, Quat::Euler(0, 180, 0));
        engine.Step();
        return g;
    }
};

TEST_F(AimAtStepTest, TurnsTheRigSoTheCentreRayGoesThroughAFiguresTorso) {
    GameObject* figure = Figure({-9, 0, 35});
    Run("aim-at Enemy");
    const glm::vec3 torso =
        figure->transform().Find("Torso")->gameObject()->GetComponent<Collider>()->WorldCenter();
    EXPECT_LT(OffRay(torso), 1e-3f);
    EXPECT_EQ(AimPointOf(*figure), torso);
    const Transform& t = cm->PlayerCamera->transform();
    RaycastHit hit;
    // Being on the ray is not enough: the torso must also be the first thing a shot would meet,
    // and the root check ties it to this very figure.
    ASSERT_TRUE(Physics::Raycast(t.position(), t.forward(), hit, 300.0f, GameLayers::ShotMask));
    EXPECT_EQ(hit.collider->gameObject()->name, "Torso");
    EXPECT_EQ(hit.collider->transform().root(), &figure->transform());
}

TEST_F(AimAtStepTest, FindsByPathFirstThenByNameAmongActiveObjects) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* byPath = GameObject::Create("Mark", &holder->transform());
    byPath->transform().SetLocalPosition({5, 2, 40});
    GameObject* hiddenParent = GameObject::Create("Hidden");
    GameObject* hidden = GameObject::Create("Spot", &hiddenParent->transform());
    hidden->transform().SetLocalPosition({-5, 2, 40});
    // Switching off the parent hides the child without touching the child's own flag. This Spot is
    // created before the visible one, so a search that ignored hidden parents could return the
    // wrong object.
    hiddenParent->SetActive(false);
    GameObject* shown = GameObject::Create("Spot", &holder->transform());
    shown->transform().SetLocalPosition({3, 1, 25});

    EXPECT_EQ(FindAimTarget("Holder/Mark"), byPath);
    EXPECT_EQ(FindAimTarget("Mark"), byPath) << "a bare name is searched for anywhere";
    EXPECT_EQ(FindAimTarget("Spot"), shown) << "the search skips what is hidden";
    EXPECT_EQ(FindAimTarget("Hidden/Spot"), hidden) << "a path names it all the same";
    EXPECT_EQ(FindAimTarget("Nobody"), nullptr);

    Run("aim-at Holder/Mark");
    EXPECT_LT(OffRay(byPath->transform().position()), 1e-3f);
    Run("aim-at Spot");
    EXPECT_LT(OffRay(shown->transform().position()), 1e-3f);
}

TEST_F(AimAtStepTest, FailsClearlyWithoutATargetOrBeyondTheLimits) {
    EXPECT_NE(Failure("aim-at Nobody").find("no live object named 'Nobody'"), std::string::npos);
    GameObject* behind = GameObject::Create("Behind");
    // This target exists but lies behind the post, so the failure must speak of the rig's limits
    // and not of a missing object.
    behind->transform().SetLocalPosition({0, 1.6f, -30});
    const std::string why = Failure("aim-at Behind");
    EXPECT_NE(why.find("aim rig's limits"), std::string::npos) << why;
    EXPECT_NE(why.find("aim.scn:1"), std::string::npos) << why;
    EXPECT_NE(Failure("aim-at").find("aim-at"), std::string::npos) << "the name is required";
}

// `look YAW PITCH` is relative to the post, whichever way it faces: right and up are positive.
TEST_F(AimAtStepTest, LookTurnsTheViewByDegreesFromThePostsForward) {
    // With the post turned by 120 degrees, angles measured from the world's forward instead of the
    // post's would fail even `look 0 0`.
    cm->PlayerGfxBase->transform().SetRotation(Quat::Euler(0, 120, 0));
    engine.Step();
    const glm::vec3 ahead = cm->PlayerGfxBase->transform().forward();
    const glm::vec3 right = cm->PlayerGfxBase->transform().right();
    struct Case {
        const char* line;
        float yaw, pitch;
    };
    for (const Case& c :
         {Case{"look 0 0", 0, 0}, Case{"look 40 10", 40, 10}, Case{"look -65 -20", -65, -20}}) {
        SCOPED_TRACE(c.line);
        Run(c.line);
        const glm::vec3 f = cm->PlayerCamera->transform().forward();
        // The forward vector has length 1, so its y is the sine of the elevation: `look 40 10`
        // gives about 0.174, which comes back as 10 degrees.
        EXPECT_NEAR(glm::degrees(std::asin(f.y)), c.pitch, 0.5f);
        // Dropping the height keeps the pitch out of the yaw. For 40 degrees the flat direction
        // has about 0.643 along right and 0.766 along ahead, and atan2 of these returns 40; a look
        // to the left comes out negative.
        const glm::vec3 flat = glm::normalize(glm::vec3(f.x, 0, f.z));
        EXPECT_NEAR(glm::degrees(std::atan2(glm::dot(flat, right), glm::dot(flat, ahead))), c.yaw, 0.5f);
    }
    // Three different refusals follow: a well-formed angle that the rig cannot reach, a word where
    // a number belongs, and a missing second angle.
    const std::string why = Failure("look 120 0");
    EXPECT_NE(why.find("beyond the aim rig's limits"), std::string::npos) << why;
    EXPECT_NE(Failure("look up 0").find("degrees"), std::string::npos);
    EXPECT_NE(Failure("look 10").find("look"), std::string::npos) << "both angles are required";
}

}  // namespace
