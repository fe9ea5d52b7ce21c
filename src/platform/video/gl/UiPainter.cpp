/*
 * Turns a list of UI items into coloured, textured triangles, grouped into batches that share a
 * texture and a clip. Clear starts a frame; Paint then walks the items in order, and the painting
 * of images, texts and sliders ends in Tri, which appends to the vertex and batch lists. The clip,
 * the turn and the recording target are state that Tri reads, so they must be set before anything
 * is painted and reset afterwards. Laid-out texts are kept across frames and replayed through Tri,
 * which is why the frame counter in Clear matters. Texture 0 is the sprite atlas, glyphs carry
 * their font entry's id, and negative ids are pictures.
 */
#include "platform/video/gl/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

#include "platform/ui/Slider.h"

namespace ls {

namespace {
template <class T>
const T* Exact(const GameObject* go) {
    for (const auto& c : go->Components()) {
        const Component& component = *c;
        if (typeid(component) == typeid(T)) return static_cast<const T*>(c.get());
    }
    return nullptr;
}
bool SameClip(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

// Red goes into the lowest byte and alpha into the highest. Channels are clamped first, so (1,
// 0.5, 0, 1) becomes 0xFF0080FF, with 127.5 rounded up to 128.
uint32_t PackColor(const Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// Sizes and positions are compared exactly, so a text that moves or fades even slightly is a
// different key and is laid out again.
bool UiPainter::TextKey::operator==(const TextKey& o) const {
    return text == o.text && rect.x == o.rect.x && rect.y == o.rect.y && rect.width == o.rect.width &&
           rect.height == o.rect.height && style == o.style;
}

// Only the size and the alpha of the style are mixed in. Styles that differ elsewhere share a
// hash, and the full comparison tells them apart in the map.
size_t UiPainter::TextKeyHash::operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    auto mix = [&h](float v) { h = (h ^ std::hash<float>()(v)) * 1099511628211ull; };
    mix(k.rect.x);
    mix(k.rect.y);
    mix(k.rect.width);
    mix(k.rect.height);
    mix(k.style.pixelSize);
    mix(k.style.color.a);
    return h;
}

// Call once per frame before painting. Kept texts survive; only the triangles, the batches and the
// clip start afresh.
void UiPainter::Clear() {
    vertices_.clear();
    batches_.clear();
    clipped_ = false;
    ++frame_;
    // After the swap, laidOutBefore_ holds the hashes of the frame just finished, and the older
    // set is emptied for the new one.
    std::swap(laidOut_, laidOutBefore_);
    laidOut_.clear();
    // Texts not painted for a while (a counter that changed, a fade) are let go.
    if (frame_ % 128 == 0)
        std::erase_if(texts_, [this](const auto& kv) { return kv.second.used < frame_ - 128; });
}

// Affects only triangles added from now on; those already in a batch keep the clip stored with it.
void UiPainter::SetClip(bool clipped, const Rect& clip) {
    clipped_ = clipped;
    clip_ = clip;
}

void UiPainter::Tri(Vertex a, Vertex b, Vertex c, int texture) {
    // Only the last batch is ever extended, even if an earlier one has the same texture and clip.
    // That keeps the painting order, on which overlapping items depend, and keeps each batch's
    // vertices in one unbroken range.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().clipped != clipped_ ||
        (clipped_ && !SameClip(batches_.back().clip, clip_)))
        batches_.push_back({texture, clipped_, clip_, static_cast<uint32_t>(vertices_.size()), 0});
    // Kept texts are kept as laid out, unturned, so the same text can be drawn at another turn.
    if (recording_) {
        // Runs are split by texture alone. The clip is not recorded, because a replay comes
        // through this method again and takes the clip of that moment.
        if (recording_->runs.empty() || recording_->runs.back().texture != texture)
            recording_->runs.push_back({texture, {}});
        recording_->runs.back().vertices.insert(recording_->runs.back().vertices.end(), {a, b, c});
    }
    if (turned_) {
        a.pos = turned_->Turn(a.pos);
        b.pos = turned_->Turn(b.pos);
        c.pos = turned_->Turn(c.pos);
    }
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    batches_.back().count += 3;
}

void UiPainter::Quad(const Rect& r, glm::vec2 uv0, glm::vec2 uv1, const Color& c, int texture) {
    // Empty and invisible quads end here, so callers may pass pieces of zero size without
    // checking.
    if (r.width <= 0 || r.height <= 0 || c.a <= 0.001f) return;
    const uint32_t col = PackColor(c);
    const Vertex bl{{r.x, r.y}, uv0, col}, br{{r.x + r.width, r.y}, {uv1.x, uv0.y}, col};
    const Vertex tr{{r.x + r.width, r.y + r.height}, uv1, col},
        tl{{r.x, r.y + r.height}, {uv0.x, uv1.y}, col};
    // uv0 belongs to the corner at (x, y), which is the bottom-left as y grows upwards. Both
    // triangles run counter-clockwise.
    Tri(bl, br, tr, texture);
    Tri(bl, tr, tl, texture);
}

void UiPainter::FlatRect(const Rect& r, const Color& c, float radius) {
    // Corners cannot be larger than half of either side: a radius of 30 on a 100 by 40 panel
    // becomes 20.
    radius = std::min({radius, r.width * 0.5f, r.height * 0.5f});
    if (radius < 1.0f) {
        Quad(r, sprites_.WhiteUv(), sprites_.WhiteUv(), c, 0);
        return;
    }
    // Nine pieces: the corners are quarters of the circle sprite, the rest is solid.
    const SpriteAtlas::Region circle = sprites_.Circle();
    const glm::vec2 mid = (circle.uvMin + circle.uvMax) * 0.5f;
    const float xs[4] = {r.x, r.x + radius, r.x + r.width - radius, r.x + r.width};
    const float ys[4] = {r.y, r.y + radius, r.y + r.height - radius, r.y + r.height};
    // The middle coordinate appears twice, so the middle pieces stretch a single line of the
    // circle instead of showing its curve, and the centre piece samples just its midpoint.
    const float us[4] = {circle.uvMin.x, mid.x, mid.x, circle.uvMax.x};
    const float vs[4] = {circle.uvMin.y, mid.y, mid.y, circle.uvMax.y};
    // When the radius is half the height, the middle row has no height and Quad drops it, leaving
    // six pieces.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Quad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
                 c, 0);
}

void UiPainter::Sprite(const Rect& r, const SpriteAtlas::Region& region, const Color& c) {
    Quad(r, region.uvMin, region.uvMax, c, 0);
}

void UiPainter::RadialFill(const Rect& r, glm::vec2 uv0, glm::vec2 uv1, float amount, const Color& c) {
    // Clockwise from the top, as a fan of thin slices round the centre, each slice ending on the border.
    if (amount <= 0 || c.a <= 0.001f) return;
    const uint32_t col = PackColor(c);
    const glm::vec2 centre = r.center();
    // Finds the border point at an angle from the top. The direction is lengthened until its
    // larger part is 1, which puts it on the edge of a square, and is then stretched to the rect.
    // An angle of 45 degrees therefore hits the top-right corner whatever the rect's proportions.
    auto at = [&](float angle) {
        const glm::vec2 d{std::sin(angle), std::cos(angle)};
        const float k = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
        const glm::vec2 unit = d * k * 0.5f + 0.5f;  // 0..1 inside the rect
        return Vertex{{r.x + unit.x * r.width, r.y + unit.y * r.height}, uv0 + (uv1 - uv0) * unit, col};
    };
    const Vertex mid{centre, (uv0 + uv1) * 0.5f, col};
    const float total = std::min(amount, 1.0f) * 2.0f * std::numbers::pi_v<float>;
    // Slices span at most 0.1 radians. A quarter fill is about 1.571 radians and gets 16 steps.
    const int steps = std::max(1, static_cast<int>(std::ceil(total / 0.1f)));
    // Split at the corners so every slice has straight edges on the border.
    std::vector<float> cuts;
    for (int i = 0; i <= steps; ++i)
        cuts.push_back(total * static_cast<float>(i) / static_cast<float>(steps));
    // The corners lie at 45 degrees and every 90 after that. Without these cuts, a slice spanning
    // a corner would clip it off with a straight line.
    for (float corner = std::numbers::pi_v<float> / 4; corner < total;
         corner += std::numbers::pi_v<float> / 2)
        cuts.push_back(corner);
    // The corner cuts were appended after the even steps, so they must be sorted in before
    // neighbours are paired.
    std::sort(cuts.begin(), cuts.end());
    // A corner that falls on an even step gives two equal cuts; the slice between them has no area
    // and is skipped.
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        if (cuts[i + 1] - cuts[i] > 1e-5f) Tri(mid, at(cuts[i]), at(cuts[i + 1]), 0);
}

void UiPainter::PaintImage(const Image& img, const UiItem& item) {
    Color c = img.color;
    // A flash pulls alpha towards opaque before the item's own fade applies: alpha 0.4 with a
    // flash of 0.5 becomes 0.7.
    c.a += (1.0f - c.a) * std::clamp(item.flash, 0.0f, 1.0f);
    c.a *= item.alpha;
    if (item.dimmed) c = Dim(c);
    if (c.a <= 0.001f) return;
    Rect r = item.rect;
    SpriteAtlas::Region region;
    // The atlas is asked first, then the picture source. If neither has the name, sprite stays
    // false and a flat panel is drawn in the image's colour.
    bool sprite = sprites_.Find(img.sprite, region);
    int texture = 0;
    if (!sprite && pictures_ && !img.sprite.empty()) {
        texture = pictures_(img.sprite);
        // A picture is a texture of its own, its bottom-left corner at 0, 0.
        if (texture < 0) {
            sprite = true;
            region = {{0, 0}, {1, 1}};
        }
    }
    if (sprite && img.preserveAspect) {
        // Centres a square of the shorter side: a 200 by 100 rect gives a 100 by 100 picture moved
        // in by 50. Flat panels ignore the setting.
        const float side = std::min(r.width, r.height);
        r = {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
    }
    glm::vec2 uv0 = sprite ? region.uvMin : sprites_.WhiteUv();
    glm::vec2 uv1 = sprite ? region.uvMax : sprites_.WhiteUv();
    const float radius = sprite ? 0.0f : img.cornerRadius * item.scale;
    if (img.type == Image::Type::Filled) {
        const float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
        switch (img.fillMethod) {
            case Image::FillMethod::Horizontal:
                r.width *= f;
                // The texture range is cut by the same share as the rect, so the picture is
                // uncovered from the left rather than squeezed. The vertical case does the same
                // from the bottom.
                uv1.x = uv0.x + (uv1.x - uv0.x) * f;
                break;
            case Image::FillMethod::Vertical:
                r.height *= f;
                uv1.y = uv0.y + (uv1.y - uv0.y) * f;
                break;
            case Image::FillMethod::Radial360:
                if (texture != 0) break;  // pictures are shown whole
                // The fan is complete in itself, so this returns instead of going on to the quad
                // below.
                RadialFill(r, uv0, uv1, f, c);
                return;
        }
        // Also covers a radial picture at zero, which skipped the fan and would otherwise be shown
        // whole.
        if (f <= 0) return;
    }
    if (sprite)
        Quad(r, uv0, uv1, c, texture);
    else
        FlatRect(r, c, radius);
}

// The width of a character in pixels, scaled from the size its atlas was made at. Kerning applies
// only between neighbours of the same weight, since each weight has its own atlas; next is null at
// the end of a line.
float UiPainter::Advance(const RichChar& c, const RichChar* next, float px) {
    const FontAtlas& f = *fonts_.Get(c.bold, px).atlas;
    const float s = px / f.pixelSize();
    float a = f.Get(c.codepoint).advance;
    if (next && next->bold == c.bold) a += f.Kerning(c.codepoint, next->codepoint);
    return a * s;
}

// Splits the characters into lines of [begin, end) with their widths, at newlines and, when
// wrapWidth is above 0, at spaces. There is at least one line, even for no characters. A word
// wider than the limit stays whole and sticks out.
std::vector<UiPainter::Line> UiPainter::Layout(const std::vector<RichChar>& chars, float px,
                                               float wrapWidth) {
    std::vector<Line> lines;
    size_t begin = 0, lastSpace = std::string::npos;
    float width = 0, widthAtSpace = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const uint32_t cp = chars[i].codepoint;
        if (cp == '\n') {
            lines.push_back({begin, i, width});
            begin = i + 1;
            width = 0;
            lastSpace = std::string::npos;
            continue;
        }
        const float adv = Advance(chars[i], i + 1 < chars.size() ? &chars[i + 1] : nullptr, px);
        if (cp == ' ') {
            lastSpace = i;
            widthAtSpace = width;
        }
        // Half a pixel of slack keeps rounding from breaking a text that just fits. With
        // characters 10 wide and a limit of 40, "ab cd" overflows at d: the first line is "ab"
        // with width 20, and c's 10 is carried over before d is added.
        if (wrapWidth > 0 && width + adv > wrapWidth + 0.5f && cp != ' ' && lastSpace != std::string::npos &&
            lastSpace > begin) {
            // Break at the last space; the rest of the word starts the next line.
            lines.push_back({begin, lastSpace, widthAtSpace});
            // The space at the break belongs to neither line, so it does not shift centred or
            // right-aligned text.
            begin = lastSpace + 1;
            float w = 0;
            for (size_t k = begin; k < i; ++k) w += Advance(chars[k], &chars[k + 1], px);
            width = w;
            lastSpace = std::string::npos;
        }
        width += adv;
    }
    lines.push_back({begin, chars.size(), width});
    return lines;
}

void UiPainter::Glyphs(const std::vector<RichChar>& chars, const Rect& r, const TextStyle& s, glm::vec2 shift,
                       const Color* override) {
    const float px = s.pixelSize;
    const auto lines = Layout(chars, px, s.wrap ? r.width : 0);
    const FontAtlas& regular = *fonts_.Get(s.bold, px).atlas;
    const float scale = px / regular.pixelSize();
    const float lineHeight = regular.lineHeight() * scale;
    const float total = lineHeight * static_cast<float>(lines.size());
    // The first baseline: from the rect's middle up by half the block, then down by the ascent.
    // For a rect 40 high at 0, with a line height of 12, ascent 8 and descent 2, this gives 18,
    // and the leading lowers it to 17, so the letters span 15 to 25.
    float baseline = r.y + r.height * 0.5f + total * 0.5f - regular.ascent() * scale + shift.y;
    // Half of the leading goes above the first line, as much below the last.
    baseline -= (lineHeight - (regular.ascent() + regular.descent()) * scale) * 0.5f;
    for (const Line& line : lines) {
        float x = r.x + shift.x;
        if (s.align == Text::Align::Center) x += (r.width - line.width) * 0.5f;
        if (s.align == Text::Align::Right) x += r.width - line.width;
        for (size_t i = line.begin; i < line.end; ++i) {
            const RichChar& c = chars[i];
            // Looked up for each character, because rich text can change weight within a line; the
            // line spacing stays that of the style's own weight.
            const FontCache::Entry e = fonts_.Get(c.bold, px);
            const float k = px / e.atlas->pixelSize();
            const FontAtlas::Glyph& g = e.atlas->Get(c.codepoint);
            if (c.codepoint != ' ' && g.size.x > 0) {
                const float x0 = x + g.offset.x * k, top = baseline - g.offset.y * k;
                const Rect q{x0, top - g.size.y * k, g.size.x * k, g.size.y * k};
                Color col = override ? *override : c.color;
                // uvMin is the glyph's top-left, so the bottom edge takes uvMax.y.
                Quad(q, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, col, e.id);
            }
            x += Advance(c, i + 1 < line.end ? &chars[i + 1] : nullptr, px);
        }
        baseline -= lineHeight;
    }
}

void UiPainter::TextBlock(const std::string& text, const Rect& r, const TextStyle& s) {
    if (text.empty() || s.pixelSize < 1.0f || s.color.a <= 0.001f) return;
    // Laying a text out costs far more than copying what it gave the last time.
    TextKey key{text, r, s};
    // A replay goes through Tri with the current clip and turn, and marking the frame as used
    // keeps the text from being dropped by Clear.
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.used = frame_;
        for (const TextRun& run : it->second.runs)
            for (size_t i = 0; i + 2 < run.vertices.size(); i += 3)
                Tri(run.vertices[i], run.vertices[i + 1], run.vertices[i + 2], run.texture);
        return;
    }
    // Kept from its second frame on: a text seen once costs its layout, not a copy kept for a while.
    const size_t hash = TextKeyHash()(key);
    // Only hashes are remembered here, so a collision can at worst keep a text one frame early. A
    // steady text is laid out in two frames and replayed from the third.
    const bool keep = laidOutBefore_.count(hash) > 0;
    if (!keep) laidOut_.insert(hash);
    KeptText kept;
    kept.used = frame_;
    recording_ = keep ? &kept : nullptr;
    // Stops the recording on every way out. The target is a local, and a pointer left behind would
    // have later triangles written into a dead object.
    struct Stop {
        KeptText*& r;
        ~Stop() { r = nullptr; }
    } stop{recording_};
    const auto chars = ParseRichText(text, s.color, s.bold);
    if (s.shadow) {
        Color sc = s.shadowColor;
        // The shadow fades along with its text.
        sc.a *= s.color.a;
        // The shadow goes first so that the text lies on top of it.
        Glyphs(chars, r, s, s.shadowOffset, &sc);
    }
    Glyphs(chars, r, s, {0, 0}, nullptr);
    if (keep) texts_.emplace(std::move(key), std::move(kept));
}

// Uses the same parsing and line breaking as painting, so the size matches what is drawn for the
// same style and width. It adds no triangles, ignores the shadow and lays the text out anew at
// each call.
glm::vec2 UiPainter::MeasureText(const std::string& text, const TextStyle& s, float wrapWidth) {
    const auto chars = ParseRichText(text, s.color, s.bold);
    const auto lines = Layout(chars, s.pixelSize, wrapWidth);
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.width);
    const FontAtlas& f = *fonts_.Get(s.bold, s.pixelSize).atlas;
    return {w, f.lineHeight() * (s.pixelSize / f.pixelSize()) * static_cast<float>(lines.size())};
}

void UiPainter::PaintText(const Text& text, const UiItem& item) {
    TextStyle s;
    // Size and shadow offset follow the item's scale; the rect is used as given.
    s.pixelSize = text.fontSize * item.scale;
    s.color = text.color;
    s.color.a += (1.0f - s.color.a) * std::clamp(item.flash, 0.0f, 1.0f);
    s.color.a *= item.alpha;
    if (item.dimmed) s.color = Dim(s.color);
    s.align = text.alignment;
    s.bold = text.bold;
    s.shadow = text.shadow;
    s.shadowColor = text.shadowColor;
    s.shadowOffset = text.shadowOffset * item.scale;
    TextBlock(text.text, item.rect, s);
}

void UiPainter::PaintSlider(const Slider& slider, const UiItem& item) {
    // Sliders built without their own parts get a track, a fill and a knob.
    if (slider.transform().childCount() > 0) return;
    const Rect& r = item.rect;
    const float a = item.alpha * (slider.interactable ? 1.0f : 0.6f);
    // For a rect of 200 by 40 the track is 12 high and the knob 40 across. At a value of 0.25 the
    // fill is 50 wide and the knob is centred on its end, so at 0 and 1 half the knob sticks out
    // of the rect.
    const float h = std::max(4.0f, r.height * 0.3f);
    const Rect track{r.x, r.center().y - h * 0.5f, r.width, h};
    FlatRect(track, {0, 0, 0, 0.45f * a}, h * 0.5f);
    const float v = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
    FlatRect({track.x, track.y, track.width * v, track.height}, {1.0f, 0.72f, 0.18f, a}, h * 0.5f);
    const float knob = r.height;
    SpriteAtlas::Region circle = sprites_.Circle();
    Sprite({r.x + r.width * v - knob * 0.5f, r.center().y - knob * 0.5f, knob, knob}, circle, {1, 1, 1, a});
}

void UiPainter::PaintItem(const UiItem& item) {
    SetClip(item.clipped, item.clip);
    // Tri turns its corners by this item until the guard below clears the pointer, so nothing
    // painted later is turned by mistake.
    turned_ = item.Turned() ? &item : nullptr;
    struct Straighten {
        const UiItem*& t;
        ~Straighten() { t = nullptr; }
    } straighten{turned_};
    for (const auto& c : item.go->Components()) {
        if (!c->enabled()) continue;
        const Component& component = *c;
        // Exact types are compared, so a class derived from one of these is not painted.
        // Components are drawn in their order on the object, and disabled ones are skipped.
        const auto& t = typeid(component);
        if (t == typeid(Image))
            PaintImage(static_cast<const Image&>(*c), item);
        else if (t == typeid(Text))
            PaintText(static_cast<const Text&>(*c), item);
        else if (t == typeid(Slider))
            PaintSlider(static_cast<const Slider&>(*c), item);
    }
}

void UiPainter::Paint(const std::vector<UiItem>& items) {
    // Later items cover earlier ones, so the list must run from back to front.
    for (const UiItem& item : items) PaintItem(item);
    // Leaves no clip behind for anything painted directly after the items.
    SetClip(false, {});
}

}  // namespace ls
