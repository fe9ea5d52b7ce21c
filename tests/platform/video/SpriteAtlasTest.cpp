/*
 * Checks the atlas through its const interface: sprites are looked up by name, sampled at
 * fractions of their own width and height, and read as raw bytes. Every test goes through one
 * shared atlas, so the sprites are built once and no test can depend on another having changed
 * them. The shape tests take their points from a table; a new sprite is covered by the
 * distinctness test as soon as Names() lists it.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/video/gl/SpriteAtlas.h"

using namespace ls;

namespace {

// Built on the first call and kept until the program ends; the const reference keeps tests from
// altering it.
const SpriteAtlas& Atlas() {
    static SpriteAtlas a;
    return a;
}

TEST(SpriteAtlasTest, HasTheGameSpritesWhateverTheCase) {
    for (const char* name : {"circle", "ring", "crosshair", "scope", "bullet", "skull", "coin", "heart",
                             "lock", "star", "arrow", "infinity", "Scope", "FireButton", "CROSSHAIR"}) {
        SpriteAtlas::Region r;
        EXPECT_TRUE(Atlas().Find(name, r)) << name;
        EXPECT_LT(r.uvMin.x, r.uvMax.x) << name;
    }
    SpriteAtlas::Region r;
    EXPECT_FALSE(Atlas().Find("no-such-sprite", r));
    EXPECT_FALSE(Atlas().Find("", r));
}

TEST(SpriteAtlasTest, EverySpriteIsDrawnAndDifferent) {
    std::set<std::vector<int>> looks;
    for (const std::string& name : Atlas().Names()) {
        std::vector<int> samples;
        int covered = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Samples at cell centres, from 0.5/16 = 0.031 to 15.5/16 = 0.969, so no sample
                // falls on the sprite's border.
                const glm::vec4 c = Atlas().Sample(name, (x + 0.5f) / 16, (y + 0.5f) / 16);
                // Alpha and red each become a step from 0 to 4, and the factor 8 keeps them apart:
                // alpha 1 with red 0.5 gives 4 * 8 + 2 = 34. Green and blue take no part in the
                // comparison.
                samples.push_back(static_cast<int>(c.a * 4) * 8 + static_cast<int>(c.r * 4));
                covered += c.a > 0.5f;
            }
        EXPECT_GT(covered, 4) << name << " is empty";
        EXPECT_TRUE(looks.insert(samples).second) << name << " looks like another sprite";
    }
}

struct Probe {
    const char* sprite;
    float u, v;
    bool opaque;
};

class SpriteShapeTest : public ::testing::TestWithParam<Probe> {};

TEST_P(SpriteShapeTest, ShapeIsWhereItShouldBe) {
    const Probe p = GetParam();
    // An alpha between 0.1 and 0.9 fails either way, so probe points must keep clear of soft
    // edges.
    const float a = Atlas().Sample(p.sprite, p.u, p.v).a;
    if (p.opaque) {
        EXPECT_GT(a, 0.9f) << p.sprite << " at " << p.u << "," << p.v;
    } else {
        EXPECT_LT(a, 0.1f) << p.sprite << " at " << p.u << "," << p.v;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SpriteShapeTest,
    ::testing::Values(Probe{"crosshair", 0.5f, 0.5f, true},     // the aim dot
                      Probe{"crosshair", 0.62f, 0.62f, false},  // the gap round it
                      Probe{"ring", 0.5f, 0.5f, false}, Probe{"ring", 0.5f, 0.93f, true},
                      Probe{"circle", 0.5f, 0.5f, true}, Probe{"circle", 0.02f, 0.02f, false},
                      Probe{"scope", 0.6f, 0.7f, false},    // the clear view
                      Probe{"scope", 0.02f, 0.02f, true},   // the dark outside
                      Probe{"skull", 0.36f, 0.55f, false},  // an eye
                      Probe{"heart", 0.5f, 0.1f, true}, Probe{"heart", 0.5f, 0.97f, false},
                      Probe{"arrow", 0.9f, 0.5f, true}, Probe{"arrow", 0.9f, 0.9f, false}));

TEST(SpriteAtlasTest, WhiteTexelIsOpaqueWhite) {
    const SpriteAtlas& a = Atlas();
    const glm::vec2 uv = a.WhiteUv();
    const int x = static_cast<int>(uv.x * a.width()), y = static_cast<int>(uv.y * a.height());
    // Rows follow one another, four bytes to a pixel, with red at 0 and alpha at 3.
    const uint8_t* px = &a.Pixels()[(static_cast<size_t>(y) * a.width() + x) * 4];
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[3], 255);
}

}  // namespace
