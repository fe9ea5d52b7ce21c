#include <gtest/gtest.h>

#include <cmath>

#include "platform/video/Camera.h"
#include "platform/video/SkyGradient.h"

using namespace ls;

namespace {

struct SkyGradientTest : ::testing::Test {
    SkyGradient sky;
    void SetUp() override {
        sky.horizon = {0.74f, 0.82f, 0.89f};
        sky.zenith = {0.36f, 0.56f, 0.82f};
        sky.sun = {1.0f, 0.94f, 0.84f};
        sky.toSun = glm::normalize(glm::vec3(0.35f, 0.8f, -0.5f));
    }
    static float Gap(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }
};

TEST_F(SkyGradientTest, AtAndBelowTheHorizonAwayFromTheSunItIsTheFog) {
    // Far things fade into the fog colour, so they meet the sky there without a seam.
    for (const glm::vec3 d :
         {glm::vec3(0, 0, 1), glm::vec3(1, 0, 1), glm::vec3(0, -0.3f, 1), glm::vec3(-1, -1, 0)})
        EXPECT_LT(Gap(sky.At(d), sky.horizon), 0.01f) << d.x << "," << d.y << "," << d.z;
}

TEST_F(SkyGradientTest, ItDeepensTowardsTheZenith) {
    // On the side of the sky opposite the sun, from the horizon up to 45 degrees, where it is the zenith
    // colour.
    const glm::vec3 away = glm::normalize(glm::vec3(-sky.toSun.x, 0, -sky.toSun.z));
    float last = Gap(sky.At(away), sky.zenith);
    for (int degrees = 5; degrees <= 45; degrees += 5) {
        const float a = glm::radians(static_cast<float>(degrees));
        const float gap = Gap(sky.At(away * std::cos(a) + glm::vec3(0, std::sin(a), 0)), sky.zenith);
        EXPECT_LT(gap, last) << degrees;
        last = gap;
    }
    EXPECT_LT(Gap(sky.At({0, 1, 0.001f}), sky.zenith), 0.08f);
}

TEST_F(SkyGradientTest, ItIsWarmerNearTheSun) {
    // Ten degrees off the sun, and as far off it on the other side of the sky at the same height.
    const glm::vec3 flat = glm::normalize(glm::vec3(sky.toSun.x, 0, sky.toSun.z));
    const glm::vec3 side = glm::normalize(glm::cross(flat, glm::vec3(0, 1, 0)));
    const glm::vec3 near = glm::normalize(sky.toSun + side * std::tan(glm::radians(10.0f)));
    const glm::vec3 far(-near.x, near.y, -near.z);
    const glm::vec3 warm = sky.At(near), cool = sky.At(far);
    EXPECT_GT(warm.r - warm.b, cool.r - cool.b + 0.05f);
    EXPECT_GT(warm.r, cool.r + 0.1f) << "and brighter";
    EXPECT_GT(sky.At(sky.toSun).r, 0.95f) << "the sun itself is bright";
}

TEST_F(SkyGradientTest, TheSunIsABrightDiscInItsGlow) {
    const glm::vec3 flat = glm::normalize(glm::vec3(sky.toSun.x, 0, sky.toSun.z));
    const glm::vec3 side = glm::normalize(glm::cross(flat, glm::vec3(0, 1, 0)));
    auto off = [&](float degrees) {
        return glm::normalize(sky.toSun + side * std::tan(glm::radians(degrees)));
    };
    const glm::vec3 disc = sky.Disc();
    EXPECT_EQ(sky.At(sky.toSun), disc);
    EXPECT_EQ(sky.At(off(SkyGradient::kDiscDegrees - 0.3f)), disc) << "inside the disc";
    // Just outside it the glow, dimmer than the disc and brighter than further out.
    const glm::vec3 rim = sky.At(off(SkyGradient::kDiscDegrees + 0.3f)), farther = sky.At(off(12));
    EXPECT_EQ(rim, sky.Around(off(SkyGradient::kDiscDegrees + 0.3f)));
    EXPECT_GT(disc.r + disc.g + disc.b, rim.r + rim.g + rim.b + 0.15f) << "the disc stands out of the glow";
    EXPECT_GT(rim.r, farther.r + 0.05f);
}

TEST_F(SkyGradientTest, TheSettingsGiveTheFogAtTheHorizonAndTheSkyColourOverhead) {
    RenderSettings::fogColor = {0.8f, 0.7f, 0.6f, 1};
    RenderSettings::skyColor = {0.1f, 0.2f, 0.6f, 1};
    RenderSettings::sunDirection = {0, -1, 0};
    const SkyGradient s = SkyGradient::FromSettings();
    EXPECT_EQ(s.horizon, glm::vec3(0.8f, 0.7f, 0.6f));
    EXPECT_EQ(s.zenith, glm::vec3(0.1f, 0.2f, 0.6f));
    EXPECT_EQ(s.toSun, glm::vec3(0, 1, 0));
    RenderSettings::Reset();
}

}  // namespace
