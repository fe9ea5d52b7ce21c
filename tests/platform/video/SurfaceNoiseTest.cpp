/*
 * Samples the noise tint at world positions and judges it by its statistics, not by stored
 * colours, so the noise may be retuned while its bounds, smoothness and mix of tones hold. Tint
 * gives a multiplier per colour channel around 1, and an amount of 0 must give exactly 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/video/SurfaceNoise.h"

using namespace ls;

namespace {

TEST(SurfaceNoise, NoAmountLeavesTheColourAlone) {
    for (const glm::vec3 p : {glm::vec3(0), glm::vec3(13.2f, 0, -40.7f), glm::vec3(-100, 6, 250)})
        EXPECT_EQ(SurfaceNoise::Tint(p, 0), glm::vec3(1.0f));
}

// Over a field of ground the tint wanders, in patches: neighbours a few centimetres apart agree, points tens
// of metres apart do not, and no channel strays beyond its bound.
TEST(SurfaceNoise, ATintedFieldVariesInSmoothPatchesWithinItsBound) {
    const float amount = 0.15f;
    double sum = 0, sum2 = 0, seam = 0;
    int n = 0;
    for (int z = 0; z < 40; ++z)
        for (int x = 0; x < 40; ++x) {
            // 40 by 40 points, x from -70 to 74.3 and z from -20 to 108.7, so negative coordinates
            // are covered too.
            const glm::vec3 p(static_cast<float>(x) * 3.7f - 70, 0, static_cast<float>(z) * 3.3f - 20);
            const glm::vec3 t = SurfaceNoise::Tint(p, amount);
            for (int c = 0; c < 3; ++c) {
                // With amount 0.15 the bound is 0.24: a channel stays between 0.76 and 1.24.
                EXPECT_LE(std::abs(t[c] - 1.0f), 1.6f * amount) << x << "," << z;
            }
            // Keeps the largest colour step between points about 0.028 apart.
            seam = std::max(seam, static_cast<double>(glm::length(
                                      t - SurfaceNoise::Tint(p + glm::vec3(0.02f, 0, 0.02f), amount))));
            sum += t.g;
            sum2 += static_cast<double>(t.g) * t.g;
            ++n;
        }
    // The standard deviation of green from the running sums: the root of the mean square less the
    // squared mean.
    const double mean = sum / n, spread = std::sqrt(sum2 / n - mean * mean);
    EXPECT_GT(spread, 0.02) << "the field is not one flat colour";
    EXPECT_LT(seam, 0.01) << "pieces that meet share the colour along the seam";
}

TEST(SurfaceNoise, WarmAndCoolTonesBothAppear) {
    bool warm = false, cool = false;
    for (int i = 0; i < 400; ++i) {
        // Walks a 20 by 20 grid 9 apart: i = 45 is x = 45, z = 18.
        const glm::vec3 t = SurfaceNoise::Tint(
            {static_cast<float>(i % 20) * 9.0f, 0, static_cast<float>(i / 20) * 9.0f}, 0.2f);
        warm = warm || t.r > t.b + 0.05f;
        cool = cool || t.b > t.r + 0.05f;
    }
    EXPECT_TRUE(warm);
    EXPECT_TRUE(cool);
}

}  // namespace
