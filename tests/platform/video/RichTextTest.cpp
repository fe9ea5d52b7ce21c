/*
 * Checks the parsing behind rich text: colour values, tags and UTF-8 decoding. A table of colour
 * values drives one parameterised test. The others parse whole strings, compare the visible text
 * through Plain, and then look at the colour or boldness of single characters.
 */
#include <gtest/gtest.h>

#include "platform/video/gl/RichText.h"

using namespace ls;

namespace {

// Gives one char for each RichChar, with '?' for anything beyond ASCII, so positions in the string
// match positions in the vector.
std::string Plain(const std::vector<RichChar>& chars) {
    std::string s;
    for (const RichChar& c : chars) s.push_back(c.codepoint < 128 ? static_cast<char>(c.codepoint) : '?');
    return s;
}

struct ColorCase {
    const char* value;
    bool ok;
    Color c;
};

class MarkupColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(MarkupColorTest, Parses) {
    const ColorCase& k = GetParam();
    auto c = ParseMarkupColor(k.value);
    // Has to be an assertion: going on after a mismatch could dereference an empty optional.
    ASSERT_EQ(c.has_value(), k.ok) << k.value;
    if (!k.ok) return;
    // The tolerance absorbs 8-bit rounding: 0x80 / 255 is 0.502, not 0.5.
    EXPECT_NEAR(c->r, k.c.r, 0.01f);
    EXPECT_NEAR(c->g, k.c.g, 0.01f);
    EXPECT_NEAR(c->b, k.c.b, 0.01f);
    EXPECT_NEAR(c->a, k.c.a, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Values, MarkupColorTest,
                         ::testing::Values(ColorCase{"red", true, {1, 0, 0, 1}},
                                           ColorCase{"Blue", true, {0, 0, 1, 1}},
                                           ColorCase{"GREEN", true, {0, 0.5f, 0, 1}},
                                           ColorCase{"yellow", true, {1, 0.92f, 0.016f, 1}},
                                           ColorCase{"#ff8000", true, {1, 0.5f, 0, 1}},
                                           ColorCase{"#FF800080", true, {1, 0.5f, 0, 0.5f}},
                                           ColorCase{"\"#00ff00\"", true, {0, 1, 0, 1}},
                                           ColorCase{"#12345", false, {}}, ColorCase{"#gggggg", false, {}},
                                           ColorCase{"notacolour", false, {}}));

TEST(RichTextTest, ColourTagsColourTheirTextAndNest) {
    const Color base{1, 1, 1, 0.5f};
    auto chars = ParseRichText("a<color=red>b<color=#0000ff>c</color>d</color>e", base, false);
    // Guards the indexing below. The colours that follow show that a close tag returns to the
    // enclosing colour: d is red again after the blue c, and e is back to the base.
    ASSERT_EQ(Plain(chars), "abcde");
    EXPECT_EQ(chars[0].color, base);
    EXPECT_EQ(chars[1].color, Color(1, 0, 0, 0.5f));  // the text's own opacity stays
    EXPECT_EQ(chars[2].color, Color(0, 0, 1, 0.5f));
    EXPECT_EQ(chars[3].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(chars[4].color, base);
}

TEST(RichTextTest, BoldAndDroppedTags) {
    auto chars = ParseRichText("<b>x</b>y<i>z</i><size=40>w</size>", Color::white(), false);
    ASSERT_EQ(Plain(chars), "xyzw");
    EXPECT_TRUE(chars[0].bold);
    EXPECT_FALSE(chars[1].bold);
}

TEST(RichTextTest, UnknownOrBrokenTagsStayAsText) {
    EXPECT_EQ(Plain(ParseRichText("a < b <tag> <color=nope>c", Color::white(), false)),
              "a < b <tag> <color=nope>c");
    EXPECT_EQ(Plain(ParseRichText("</color>x", Color::white(), false)), "x");  // a stray close is dropped
}

TEST(RichTextTest, DecodesUtf8AndMarksBrokenBytes) {
    // C3 A9 carries the bits 3 and 0x29, and 3 * 64 + 0x29 = 0xE9. E2 80 A2 carries 2, 0 and 0x22,
    // which makes 0x2022.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x80\xA2"), (std::vector<uint32_t>{'a', 0xE9, 0x2022}));
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
    // A broken byte costs one replacement character and decoding resumes at the next byte, so the
    // z survives.
    EXPECT_EQ(DecodeUtf8("\xFFz"), (std::vector<uint32_t>{0xFFFD, 'z'}));
}

}  // namespace
