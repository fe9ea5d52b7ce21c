#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/app/HeadlessEngine.h"
#include "platform/video/Camera.h"
#include "platform/video/MeshRenderer.h"
#include "platform/video/ViewCoverage.h"

using namespace ls;

namespace {

// A camera at the origin looking down +Z with a 90 degree view on a square picture, so a face of width w
// at distance d spans w / (2 d) of the view across.
struct ViewCoverageTest : ::testing::Test {
    HeadlessEngine engine;
    ViewCoverage coverage;
    Camera* cam = nullptr;

    void SetUp() override {
        GameObject* g = GameObject::Create("Camera");
        g->tag = "MainCamera";
        cam = g->AddComponent<Camera>();
        cam->fieldOfView = 90.0f;
        cam->nearClipPlane = 0.1f;
    }
    static GameObject* Put(const std::string& name, PrimitiveType shape, glm::vec3 at, glm::vec3 size,
                           Transform* parent = nullptr) {
        GameObject* g = GameObject::Create(name, parent);
        g->transform().SetPosition(at);
        g->transform().SetLocalScale(size);
        g->AddComponent<MeshRenderer>()->shape = shape;
        return g;
    }
};

TEST_F(ViewCoverageTest, AFaceCoversItsProjectedShare) {
    struct Case {
        const char* what;
        glm::vec3 at;
        glm::vec3 size;
        float share;
    };
    // The box's near face is what shows: at d - depth/2 from the camera.
    const Case cases[] = {
        {"a square filling a quarter across", {0, 0, 2.05f}, {1, 1, 0.1f}, 0.0625f},
        {"a wide strip", {0, 0, 4.05f}, {4, 2, 0.1f}, 0.125f},
        {"half outside the view", {4, 0, 4.05f}, {4, 4, 0.1f}, 0.125f},
        {"behind the camera", {0, 0, -3}, {2, 2, 2}, 0.0f},
        {"beyond the far plane", {0, 0, 5000}, {100, 100, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* box = Put("Box", PrimitiveType::Box, c.at, c.size);
        ASSERT_TRUE(coverage.Render(engine, 200, 200));
        EXPECT_NEAR(coverage.ShareOf(*box), c.share, 0.01f);
        Destroy(box);
        engine.Step();
    }
}

TEST_F(ViewCoverageTest, TheNearestSurfaceWinsWhateverTheOrderOfDrawing) {
    GameObject* root = GameObject::Create("Figure");
    GameObject* far = Put("Far", PrimitiveType::Box, {0, 0, 10}, {20, 20, 1});
    GameObject* near = Put("Near", PrimitiveType::Sphere, {0, 0, 3}, glm::vec3(1), &root->transform());
    ASSERT_TRUE(coverage.Render(engine, 100, 100));
    EXPECT_EQ(coverage.At(50, 50), near->GetComponent<MeshRenderer>());
    EXPECT_EQ(coverage.At(2, 2), far->GetComponent<MeshRenderer>());
    EXPECT_EQ(coverage.At(glm::vec3(0, 0, 20)), near->GetComponent<MeshRenderer>()) << "hidden behind";
    EXPECT_EQ(coverage.At(glm::vec3(4, 4, 10)), far->GetComponent<MeshRenderer>());
    EXPECT_EQ(coverage.At(glm::vec3(0, 0, -20)), nullptr) << "behind the camera";
    EXPECT_EQ(coverage.At(glm::vec3(40, 0, 10)), nullptr) << "off the view";
    // A sphere of radius 0.5 at 3 m: a disc of angular radius asin(1/6) on a view of tan 45 = 1.
    const float r = std::tan(std::asin(1.0f / 6.0f)) / 2.0f;
    EXPECT_NEAR(coverage.ShareOf(*root), 3.14159f * r * r, 0.003f);
    EXPECT_NEAR(coverage.ShareOf(*far), 1.0f - 3.14159f * r * r, 0.003f);
}

TEST_F(ViewCoverageTest, ARectangleOfTheViewCountsOnlyItsOwnPixels) {
    // A box over the left half of the view, top to bottom.
    GameObject* box = Put("Left", PrimitiveType::Box, {-1, 0, 1.05f}, {2, 4, 0.1f});
    ASSERT_TRUE(coverage.Render(engine, 120, 120));
    EXPECT_NEAR(coverage.ShareOf(*box), 0.5f, 0.01f);
    EXPECT_NEAR(coverage.ShareOf(*box, {0, 0}, {0.5f, 1}), 1.0f, 0.01f);
    EXPECT_NEAR(coverage.ShareOf(*box, {0.5f, 0}, {1, 1}), 0.0f, 0.01f);
    EXPECT_NEAR(coverage.ShareOf(*box, {0.25f, 0.5f}, {0.75f, 1}), 0.5f, 0.02f);
}

TEST_F(ViewCoverageTest, APartReachingPastTheNearPlaneStillCoversWhatIsInView) {
    // A long box from beside the camera to 2 m ahead, on the right: cut at the near plane, not dropped.
    GameObject* box = Put("Beside", PrimitiveType::Box, {0.5f, 0, 0.9f}, {0.2f, 0.2f, 2.2f});
    ASSERT_TRUE(coverage.Render(engine, 200, 200));
    EXPECT_GT(coverage.ShareOf(*box, {0.5f, 0}, {1, 1}), 0.05f);
    EXPECT_EQ(coverage.ShareOf(*box, {0, 0}, {0.45f, 1}), 0.0f);
}

TEST_F(ViewCoverageTest, NothingWithoutAMainCameraOrForHiddenAndSeeThroughParts) {
    GameObject* hidden = Put("Hidden", PrimitiveType::Box, {0, 0, 3}, glm::vec3(2));
    hidden->SetActive(false);
    GameObject* glass = Put("Glass", PrimitiveType::Box, {0, 0, 3}, glm::vec3(2));
    glass->GetComponent<MeshRenderer>()->material().color.a = 0.3f;
    ASSERT_TRUE(coverage.Render(engine, 64, 64));
    EXPECT_EQ(coverage.ShareOf(*hidden), 0.0f);
    EXPECT_EQ(coverage.ShareOf(*glass), 0.0f);
    EXPECT_EQ(coverage.At(32, 32), nullptr);
    cam->gameObject()->tag = "Untagged";
    EXPECT_FALSE(coverage.Render(engine, 64, 64));
}

}  // namespace
