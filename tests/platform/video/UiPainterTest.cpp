/*
 * Builds small UI trees in a headless engine and checks the triangles that would be drawn for
 * them, with no window or GPU. UiWalker turns the tree into a flat list of items in drawing order;
 * UiPainter turns those items into vertices and batches, which the tests measure by area, extent,
 * colour and clip. Some tests skip the walker and call the painter's text functions directly.
 * Clear must come before each new picture, since painting adds to what is there and the text cache
 * counts frames by it. Positions are screen pixels with y pointing up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/video/gl/UiPainter.h"
#include "platform/video/gl/UiWalker.h"

using namespace ls;

namespace {

// Members are built in the order declared: the engine before the canvas object, and the sprites
// and fonts before the painter that takes them.
struct UiPainterTest : ::testing::Test {
    HeadlessEngine engine;
    SpriteAtlas sprites;
    FontCache fonts;
    UiPainter painter{sprites, fonts};
    GameObject* canvas = Ui::Canvas("Canvas", 0);

    // The screen size is global, so it is set again before each test; the numbers below count on
    // the centre being at 640, 360.
    void SetUp() override { Screen::SetSize(1280, 720); }

    // Walks the tree afresh, so changes made to components since the last call are seen.
    void Paint() {
        painter.Clear();
        painter.Paint(UiWalker::Collect(engine));
    }
    // Area covered by the triangles painted so far, in square pixels.
    float Area(int texture = -1) const {
        float a = 0;
        for (const auto& b : painter.Batches()) {
            // The default of -1 takes in the batches of all textures.
            if (texture >= 0 && b.texture != texture) continue;
            // A batch is a run of the shared vertex list, three vertices to a triangle.
            for (uint32_t i = b.first; i < b.first + b.count; i += 3) {
                const glm::vec2 p = painter.Vertices()[i].pos, q = painter.Vertices()[i + 1].pos,
                                r = painter.Vertices()[i + 2].pos;
                // Half the cross product of two sides, made positive so that winding does not
                // matter: (0,0), (200,0), (200,100) gives 10000. Overlapping triangles count
                // twice, and clip rectangles are ignored.
                a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
            }
        }
        return a;
    }
    // Red is in the lowest byte and alpha in the highest: 0x800000FF is red at an alpha of about
    // 0.5.
    static Color Unpack(uint32_t c) {
        return {(c & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, ((c >> 16) & 255) / 255.0f,
                (c >> 24) / 255.0f};
    }
};

struct FillCase {
    Image::FillMethod method;
    float amount;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class UiFillTest : public UiPainterTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(UiFillTest, FilledImagesCoverTheirFraction) {
    const FillCase c = GetParam();
    Image* img =
        Ui::Panel(canvas, "Fill", Color::white(), Ui::Anchor::Centre(), {0, 0}, {200, 100}, "circle");
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillAmount = c.amount;
    Paint();
    // The circle's transparent corners do not count, as the area is that of the geometry: 0.3 of
    // 200 by 100 is 6000, give or take 200. At an amount of 0 an empty vertex list passes as well.
    EXPECT_NEAR(Area(), 200.0f * 100.0f * c.amount, 200.0f * 100.0f * 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Methods, UiFillTest,
                         ::testing::Values(FillCase{Image::FillMethod::Horizontal, 0.3f},
                                           FillCase{Image::FillMethod::Vertical, 0.75f},
                                           FillCase{Image::FillMethod::Radial360, 0.25f},
                                           FillCase{Image::FillMethod::Radial360, 0.6f},
                                           FillCase{Image::FillMethod::Radial360, 1.0f},
                                           FillCase{Image::FillMethod::Horizontal, 0.0f}));

TEST_F(UiPainterTest, HorizontalFillGrowsFromTheLeft) {
    Image* img = Ui::Panel(canvas, "Bar", Color::white(), Ui::Anchor::Centre(), {0, 0}, {200, 20});
    img->type = Image::Type::Filled;
    img->fillAmount = 0.5f;
    Paint();
    float maxX = 0;
    // A fill from the right would reach 740 instead.
    for (const auto& v : painter.Vertices()) maxX = std::max(maxX, v.pos.x);
    EXPECT_NEAR(maxX, 640.0f, 0.01f);  // from 540 to the middle of the screen
}

TEST_F(UiPainterTest, UnknownSpriteIsAFlatPanelInTheImageColour) {
    Ui::Panel(canvas, "Boss", Color(0.2f, 0.4f, 0.6f, 1), Ui::Anchor::Centre(), {0, 0}, {100, 100},
              "boss_portrait_x");
    Paint();
    // Without this the loop would pass on an empty list.
    ASSERT_FALSE(painter.Vertices().empty());
    for (const auto& v : painter.Vertices()) {
        // All corners share one white texel, so the texture leaves the vertex colour as it is.
        EXPECT_EQ(v.uv, sprites.WhiteUv());
        EXPECT_NEAR(Unpack(v.rgba).b, 0.6f, 0.01f);
    }
    EXPECT_NEAR(Area(), 100.0f * 100.0f, 1.0f);
}

TEST_F(UiPainterTest, RoundedPanelLosesOnlyItsCorners) {
    Image* img = Ui::Panel(canvas, "Round", Color::white(), Ui::Anchor::Centre(), {0, 0}, {200, 100});
    img->cornerRadius = 20;
    Paint();
    // Two triangles, six vertices, for each piece make 54; a gap or an overlap between pieces
    // would shift the area below away from 20000.
    EXPECT_EQ(painter.Vertices().size(), 9u * 6u);  // nine pieces
    EXPECT_NEAR(Area(), 200.0f * 100.0f,
                1.0f);  // the corner pieces are cut by the circle texture, not geometry
}

TEST_F(UiPainterTest, GroupsDimmedButtonsAndCanvasOrderAreApplied) {
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Button* b =
        Ui::MakeButton(canvas, "Shop", "", Ui::Anchor::Centre(), {0, 0}, {100, 40}, Color(1, 1, 1, 1));
    b->interactable = false;
    // Made before the lower canvas, so that the order of creation cannot pass for the sort order.
    GameObject* top = Ui::Canvas("Top", 5);
    Ui::Panel(top, "Red", Color::red(), Ui::Anchor::Centre(), {0, 0}, {10, 10});
    GameObject* low = Ui::Canvas("Low", -5);
    Ui::Panel(low, "Blue", Color::blue(), Ui::Anchor::Centre(), {0, 0}, {10, 10});
    Paint();
    ASSERT_GE(painter.Vertices().size(), 3u);
    EXPECT_NEAR(Unpack(painter.Vertices().front().rgba).b, 1.0f, 0.01f);  // the lowest canvas first
    EXPECT_NEAR(Unpack(painter.Vertices().back().rgba).r, 1.0f, 0.01f);   // the highest last
    bool sawButton = false;
    for (const auto& v : painter.Vertices()) {
        const Color c = Unpack(v.rgba);
        if (c.r > 0.5f && c.g > 0.5f && c.b > 0.5f) sawButton = true;  // never at full white
        // A disabled white button comes out at 0.6 grey. Such a vertex also passes the test above,
        // so the flag it has just set is cleared here.
        if (std::abs(c.r - 0.6f) < 0.01f && std::abs(c.g - 0.6f) < 0.01f) {
            // 0.5 from the group times 0.7 for the disabled state is 0.35.
            EXPECT_NEAR(c.a, 0.5f * 0.7f, 0.01f);  // dimmed, and halved by the group
            sawButton = false;
        }
    }
    EXPECT_FALSE(sawButton);
}

TEST_F(UiPainterTest, TextIsLaidOutInsideItsRectAndAligned) {
    Text* t = Ui::Label(canvas, "Label", "Hello world", 32, Ui::Anchor::Centre(), {0, 0}, {600, 60});
    // A shadow is a second copy of the glyphs and would count in the bounds measured below.
    t->shadow = false;
    for (Text::Align align : {Text::Align::Left, Text::Align::Center, Text::Align::Right}) {
        t->alignment = align;
        Paint();
        ASSERT_FALSE(painter.Batches().empty());
        EXPECT_NE(painter.Batches().front().texture, 0);  // a font atlas
        // Starts inside out, so the first vertex sets both corners.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const auto& v : painter.Vertices()) {
            lo = glm::min(lo, v.pos);
            hi = glm::max(hi, v.pos);
        }
        const Rect r = t->GetComponent<RectTransform>()->ScreenRect();
        // The label spans 340 to 940 across and 330 to 390 up; sideways, glyph quads may stick out
        // by a pixel.
        EXPECT_GE(lo.x, r.x - 1);
        EXPECT_LE(hi.x, r.x + r.width + 1);
        EXPECT_GT(lo.y, r.y);
        EXPECT_LT(hi.y, r.y + r.height);
        if (align == Text::Align::Left) {
            EXPECT_LT(lo.x - r.x, 8);
        } else if (align == Text::Align::Right) {
            EXPECT_LT(r.x + r.width - hi.x, 8);
        } else {
            // The middle of the painted glyphs, not of the measured line, hence the slack of 4
            // pixels about x = 640.
            EXPECT_NEAR((lo.x + hi.x) * 0.5f, r.center().x, 4);
        }
    }
}

TEST_F(UiPainterTest, LongTextWrapsAtSpacesAndShadowDoublesIt) {
    UiPainter::TextStyle s;
    s.pixelSize = 20;
    // A width of 0 means no wrapping, which gives the size of the single line.
    const glm::vec2 one = painter.MeasureText("one two three four five six seven", s, 0);
    const glm::vec2 wrapped = painter.MeasureText("one two three four five six seven", s, one.x * 0.4f);
    // A line that is 1 / 0.4 = 2.5 times too long needs at least three rows.
    EXPECT_GE(wrapped.y, one.y * 3 - 1);
    EXPECT_LE(wrapped.x, one.x * 0.4f + 1);
    painter.Clear();
    painter.TextBlock("abc", {0, 0, 100, 40}, s);
    const size_t plain = painter.Vertices().size();
    painter.Clear();
    s.shadow = true;
    painter.TextBlock("abc", {0, 0, 100, 40}, s);
    EXPECT_EQ(painter.Vertices().size(), plain * 2);
}

TEST_F(UiPainterTest, TextsPaintedAgainComeOutAsTheyWereAndChangesShow) {
    // A text painted afresh, for comparison: a painter with nothing kept.
    auto fresh = [&](const std::string& text, const Rect& r, const UiPainter::TextStyle& s) {
        // The sprites and fonts are shared with the painter under test, so equal glyphs get equal
        // texture coordinates.
        UiPainter p{sprites, fonts};
        p.Clear();
        p.TextBlock(text, r, s);
        // Returned by value, so the vertices outlive the local painter.
        return p.Vertices();
    };
    // Compares exactly and in order: a kept text must give the very vertices that a new layout
    // would.
    auto same = [](const std::vector<UiPainter::Vertex>& a, const std::vector<UiPainter::Vertex>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].pos != b[i].pos || a[i].uv != b[i].uv || a[i].rgba != b[i].rgba) return false;
        return true;
    };
    UiPainter::TextStyle s;
    s.pixelSize = 24;
    s.shadow = true;
    const Rect r{10, 10, 300, 40};
    // Kept once it is painted the same in two frames running.
    painter.Clear();
    painter.TextBlock("x 7 <b>bold</b>", r, s);
    // One painting is not enough to keep a text; the first pass of the loop below is the second
    // frame running.
    EXPECT_EQ(painter.KeptTexts(), 0u);
    for (int frame = 0; frame < 3; ++frame) {
        painter.Clear();
        painter.TextBlock("x 7 <b>bold</b>", r, s);
        EXPECT_TRUE(same(painter.Vertices(), fresh("x 7 <b>bold</b>", r, s))) << frame;
        // The shadow and the text, each in the regular and the bold face.
        EXPECT_EQ(painter.Batches().size(), 4u);
    }
    // Painted four times, yet kept as one entry.
    EXPECT_EQ(painter.KeptTexts(), 1u);
    // A new text, a new place, a new colour: each painted as it now is.
    UiPainter::TextStyle red = s;
    red.color = {1, 0, 0, 1};
    // Each entry changes one input from the kept text: a digit, x from 10 to 40, or the colour. A
    // cache that overlooked that input would replay the old vertices and fail the comparison.
    const std::vector<std::tuple<std::string, Rect, UiPainter::TextStyle>> changes{
        {"x 6 <b>bold</b>", r, s}, {"x 7 <b>bold</b>", {40, 10, 300, 40}, s}, {"x 7 <b>bold</b>", r, red}};
    for (const auto& [text, rect, style] : changes) {
        painter.Clear();
        painter.TextBlock(text, rect, style);
        EXPECT_TRUE(same(painter.Vertices(), fresh(text, rect, style))) << text;
    }
    // Texts not painted for a while are let go.
    for (int frame = 0; frame < 300; ++frame) painter.Clear();
    EXPECT_EQ(painter.KeptTexts(), 0u);
    // One that changes every frame (here: moves) is never kept, and still comes out as it is.
    for (int frame = 0; frame < 200; ++frame) {
        // A new x in each frame, so no two frames running match.
        const Rect moving{10.0f + static_cast<float>(frame), 10, 300, 40};
        painter.Clear();
        painter.TextBlock("x 7 <b>bold</b>", moving, s);
        // Compares at frames 0, 50, 100 and 150, as each comparison lays the text out again in a
        // new painter.
        if (frame % 50 == 0) {
            EXPECT_TRUE(same(painter.Vertices(), fresh("x 7 <b>bold</b>", moving, s))) << frame;
        }
    }
    EXPECT_EQ(painter.KeptTexts(), 0u);
}

TEST_F(UiPainterTest, ScrollViewClipsAndMovesItsContent) {
    GameObject* view = Ui::Node(canvas, "View", Ui::Anchor::Centre(), {0, 0}, {200, 100});
    auto* sr = view->AddComponent<ScrollRect>();
    Image* content = Ui::Panel(view, "Content", Color::white(), Ui::Anchor::Top(), {0, 0}, {200, 300});
    sr->content = content->GetComponent<RectTransform>();
    // The view spans y 310 to 410. Hung from its top, the content spans 110 to 410, so it must
    // move up by 200 to show its bottom.
    sr->normalizedPosition = {0, 0};  // the bottom of the content
    Paint();
    // The view has no image of its own, so the content is all that is painted.
    ASSERT_EQ(painter.Batches().size(), 1u);
    const auto& b = painter.Batches()[0];
    // The batch carries the view's rectangle as its clip, which hides the content that lies above
    // the view.
    EXPECT_TRUE(b.clipped);
    const Rect viewRect = view->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(b.clip.y, viewRect.y);
    EXPECT_FLOAT_EQ(b.clip.height, viewRect.height);
    float minY = 1e9f;
    for (const auto& v : painter.Vertices()) minY = std::min(minY, v.pos.y);
    EXPECT_NEAR(minY, viewRect.y, 0.01f);  // the content's bottom sits on the view's bottom
}

TEST_F(UiPainterTest, SliderWithoutPartsGetsTrackFillAndKnob) {
    GameObject* g = Ui::Node(canvas, "Volume", Ui::Anchor::Centre(), {0, 0}, {300, 30});
    auto* s = g->AddComponent<Slider>();
    s->SetValue(0.25f);
    Paint();
    float knobX = 0;
    // Takes the rightmost vertex of all the parts. At a value of 0.25 the knob is well to the
    // left, so it is the track that reaches 790.
    for (const auto& v : painter.Vertices()) knobX = std::max(knobX, v.pos.x);
    // Two plain quads make 12 vertices, so there must be more than two parts' worth.
    EXPECT_GT(painter.Vertices().size(), 12u);
    const Rect r = g->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(knobX, r.x + r.width, 1.0f);  // the track spans the slider
}

TEST(UiWalkerTest, ScrollOffsetPutsTopOrBottomInView) {
    const Rect view{0, 0, 100, 100}, content{0, -50, 100, 150};  // 50 below the view
    // The flags allow horizontal and vertical scrolling. Upright, the content exceeds the view by
    // 150 - 100 = 50: position 1 shows the top with no shift, position 0 lifts it by 50, and an
    // axis that is off stays at 0.
    EXPECT_EQ(UiWalker::ScrollOffset(view, content, {0, 1}, false, true), glm::vec2(0, 0));
    EXPECT_EQ(UiWalker::ScrollOffset(view, content, {0, 0}, false, true), glm::vec2(0, 50));
    EXPECT_EQ(UiWalker::ScrollOffset(view, content, {0, 0}, false, false), glm::vec2(0, 0));
    // Sideways the excess is 300 - 100 = 200, and position 1 shows the right end by moving the
    // content left.
    EXPECT_EQ(UiWalker::ScrollOffset(view, {0, 0, 300, 100}, {1, 1}, true, false), glm::vec2(-200, 0));
}

TEST(UiWalkerTest, SkipsInactiveBranchesAndDisabledCanvases) {
    HeadlessEngine engine;
    GameObject* c = Ui::Canvas("C", 0);
    GameObject* hidden = Ui::Node(c, "Hidden");
    Ui::Node(hidden, "Child");
    // The child stays active itself and is left out because of its parent.
    hidden->SetActive(false);
    Ui::Node(c, "Shown");
    GameObject* off = Ui::Canvas("Off", 1);
    Ui::Node(off, "X");
    // Here the object stays active and just its Canvas component is off, which must drop the whole
    // branch too.
    off->GetComponent<Canvas>()->SetEnabled(false);
    const auto items = UiWalker::Collect(engine);
    // The canvas object itself is not listed as an item.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].go->name, "Shown");
}

}  // namespace

namespace {

// The centre of the vertices painted for one element, in screen pixels.
glm::vec2 PaintedCentre(UiPainter& painter, const std::vector<UiItem>& items, const GameObject* go) {
    painter.Clear();
    for (const UiItem& i : items)
        if (i.go == go) painter.PaintItem(i);
    // In a quad of two triangles the corners on the shared diagonal count twice, but they lie
    // opposite each other, so the mean is still the centre.
    glm::vec2 sum{0};
    for (const UiPainter::Vertex& v : painter.Vertices()) sum += v.pos;
    // With nothing painted the answer is (-1, -1), far from the expected places, and a division by
    // zero is avoided.
    return painter.Vertices().empty() ? glm::vec2(-1) : sum / static_cast<float>(painter.Vertices().size());
}

}  // namespace

// Elements turned about their pivots, and children carried round by a turned parent; hits still go by
// the unturned rectangles.
TEST_F(UiPainterTest, TurnedElementsAreDrawnTurnedAboutTheirPivots) {
    GameObject* ring = Ui::Node(canvas, "Ring", Ui::Anchor::Centre(), {0, 0}, {400, 400});
    // The ring's top edge is at 560, so the centre of this 40 high mark is at 540, 180 above the
    // pivot.
    Image* mark = Ui::Panel(ring, "Mark", Color::white(), Ui::Anchor::Top(), {0, 0}, {10, 40});
    // Fills the ring, so both turn about the same centre and their angles add up.
    GameObject* spoke = Ui::Node(ring, "Spoke", Ui::Anchor::Fill());
    Image* spokeMark = Ui::Panel(spoke, "Mark", Color::white(), Ui::Anchor::Top(), {0, 0}, {10, 40});
    spoke->transform().SetLocalRotation(Quat::Euler(0, 0, 90));  // the mark goes from the top to the left
    struct Case {
        float ringDegrees;
        glm::vec2 mark, spokeMark;  // drawn centres
    };
    const glm::vec2 c{640, 360};
    // Positive angles turn anticlockwise. At 90 the spoke's mark has turned 180 in all and sits at
    // the bottom; at -30 the ring's mark is at (90, 155.9) from the centre and the spoke's, turned
    // by 60, at (-155.9, 90).
    const Case cases[] = {
        {0, c + glm::vec2(0, 180), c + glm::vec2(-180, 0)},
        {90, c + glm::vec2(-180, 0), c + glm::vec2(0, -180)},
        {-30, c + 180.0f * glm::vec2(std::sin(glm::radians(30.0f)), std::cos(glm::radians(30.0f))),
         c + 180.0f * glm::vec2(-std::cos(glm::radians(30.0f)), std::sin(glm::radians(30.0f)))},
    };
    for (const Case& k : cases) {
        // Sets the angle outright, so the cases do not add up; the items are collected after it to
        // pick up the new turn.
        ring->transform().SetLocalRotation(Quat::Euler(0, 0, k.ringDegrees));
        const auto items = UiWalker::Collect(engine);
        const glm::vec2 m = PaintedCentre(painter, items, mark->gameObject());
        const glm::vec2 s = PaintedCentre(painter, items, spokeMark->gameObject());
        EXPECT_NEAR(m.x, k.mark.x, 0.01f) << k.ringDegrees;
        EXPECT_NEAR(m.y, k.mark.y, 0.01f) << k.ringDegrees;
        EXPECT_NEAR(s.x, k.spokeMark.x, 0.01f) << k.ringDegrees;
        EXPECT_NEAR(s.y, k.spokeMark.y, 0.01f) << k.ringDegrees;
        for (const UiItem& i : items)
            if (i.go == mark->gameObject()) {
                // The item's rectangle stays where the layout put it, at 540 for all three angles.
                EXPECT_NEAR(i.rect.center().y, 540, 0.01f) << "hits go unturned";
            }
    }
    // Its area is kept: a turn moves the corners, it does not stretch the quad.
    ring->transform().SetLocalRotation(Quat::Euler(0, 0, 45));
    painter.Clear();
    for (const UiItem& i : UiWalker::Collect(engine))
        if (i.go == mark->gameObject()) painter.PaintItem(i);
    // 10 by 40 is 400 at any angle; 45 degrees would show up a turn that skewed or scaled the
    // corners.
    EXPECT_NEAR(Area(), 400.0f, 0.5f);
}
