/*
 * Draws the UI's white pictures into one RGBA image when the atlas is constructed. Each picture is
 * a distance function over a cell running from -1 to 1; the constructor evaluates it at texel
 * centres, turns the distance to the edge into alpha and files the cell's texture coordinates
 * under the picture's name. One further cell is filled solid white for flat panels. Cells are
 * handed out in the order of the definitions, left to right and then down. Once construction is
 * done, the methods here only read the pixels and the name table.
 */
#include "platform/video/gl/SpriteAtlas.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <numbers>

namespace ls {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Shapes as signed distances in cell units (-1..1 across the cell, y up): negative inside.
using Sdf = std::function<float(glm::vec2)>;

float Circle(glm::vec2 p, glm::vec2 c, float r) {
    return glm::length(p - c) - r;
}
// r is the radius of the band's middle line and w its full width, so r = 0.86 with w = 0.2 covers
// radii 0.76 to 0.96.
float Ring(glm::vec2 p, glm::vec2 c, float r, float w) {
    return std::abs(glm::length(p - c) - r) - w * 0.5f;
}
// half is the full half-size with the rounding included: the box is first shrunk by round, then
// the distance is grown back by it, which leaves corners of that radius. Outside, the length of
// the positive parts gives the distance; inside, both parts are negative and the nearer side
// counts.
float Box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float round = 0) {
    const glm::vec2 d = glm::abs(p - c) - half + glm::vec2(round);
    return glm::length(glm::max(d, glm::vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// Clamping h to 0..1 keeps the nearest point between the two ends, so the stroke gets round caps
// that reach w / 2 past a and b. The ends must differ, as their squared distance is a divisor.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float w) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - w * 0.5f;
}
// Distance to the nearest edge, with the sign flipped at each edge that a horizontal line through
// p crosses on one side. An odd number of crossings means inside, so concave outlines work and the
// corners may run either way round. The last corner joins the first by itself; at least one corner
// is needed.
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // Squared distances are compared in the loop, so a single root at the end is enough.
    return s * std::sqrt(d);
}
float Union(float a, float b) {
    return std::min(a, b);
}
// Keeps what is in a but outside b: negating b swaps its inside and outside, and the larger value
// is negative only where both are.
float Cut(float a, float b) {
    return std::max(a, -b);
}

// Corners alternate between the two radii, starting straight up and going counter-clockwise. With
// n = 5 that is ten corners, 36 degrees apart.
std::vector<glm::vec2> StarPoints(int n, float outer, float inner, glm::vec2 c) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < n * 2; ++i) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / static_cast<float>(n);
        const float r = (i % 2) ? inner : outer;
        v.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return v;
}

// One picture to rasterise. An empty shade counts as 1 everywhere, which gives plain white.
struct SpriteDef {
    const char* name;
    Sdf shape;
    // Optional grey shading inside the shape (1 = white), for details that read without colour.
    std::function<float(glm::vec2)> shade;
    // The shading fades the shape out instead of greying it (soft glows and vignettes).
    bool alphaShade = false;
};

// The names must be lower case, because Find lowers the name it is asked for but not the stored
// keys. They must also differ, since a repeated name would replace the earlier region. The
// constructor relies on one of them being "circle".
std::vector<SpriteDef> Definitions() {
    using glm::vec2;
    std::vector<SpriteDef> d;
    // The radius stops short of 1 by 0.02, about 1.2 texels, so the softened edge still fits
    // inside the drawn area.
    d.push_back({"circle", [](vec2 p) { return Circle(p, {0, 0}, 0.98f); }, nullptr});
    d.push_back({"ring", [](vec2 p) { return Ring(p, {0, 0}, 0.86f, 0.2f); }, nullptr});
    d.push_back({"dot", [](vec2 p) { return Circle(p, {0, 0}, 0.5f); }, nullptr});
    d.push_back({"crosshair",
                 [](vec2 p) {
                     float s = Ring(p, {0, 0}, 0.72f, 0.09f);
                     s = Union(s, Segment(p, {0.42f, 0}, {0.98f, 0}, 0.09f));
                     s = Union(s, Segment(p, {-0.42f, 0}, {-0.98f, 0}, 0.09f));
                     s = Union(s, Segment(p, {0, 0.42f}, {0, 0.98f}, 0.09f));
                     s = Union(s, Segment(p, {0, -0.42f}, {0, -0.98f}, 0.09f));
                     return Union(s, Circle(p, {0, 0}, 0.2f));
                 },
                 nullptr});
    d.push_back({"scope",
                 [](vec2 p) {
                     // Dark outside a round view, a thin reticle inside.
                     float s = -(Circle(p, {0, 0}, 0.9f));
                     // This line is thinner than a texel: 0.012 is 0.72 of one. The texel centres
                     // on either side lie half a texel from the axis, 0.14 texel outside the line,
                     // so each row gets an alpha of about 0.36 instead of the line vanishing.
                     s = Union(s, Segment(p, {-0.9f, 0}, {0.9f, 0}, 0.012f));
                     s = Union(s, Segment(p, {0, -0.9f}, {0, 0.9f}, 0.012f));
                     return Union(s, Ring(p, {0, 0}, 0.9f, 0.03f));
                 },
                 nullptr});
    d.push_back(
        {"bullet",
         [](vec2 p) {
             // The body is as wide as the tip's circle, 0.3 to each side, so the two outlines run
             // into each other without a step.
             const float body = Box(p, {0, -0.28f}, {0.3f, 0.64f}, 0.04f);
             return Union(body, Circle(p, {0, 0.36f}, 0.3f));
         },
         [](vec2 p) { return (p.y > 0.3f) ? 0.82f : (std::abs(p.y + 0.78f) < 0.06f ? 0.7f : 1.0f); }});
    d.push_back({"skull",
                 [](vec2 p) {
                     float s = Circle(p, {0, 0.18f}, 0.68f);
                     s = Union(s, Box(p, {0, -0.5f}, {0.38f, 0.3f}, 0.1f));
                     // The holes are cut after the head and jaw are joined; cut from one part
                     // alone, they could be filled again by the other.
                     s = Cut(s, Circle(p, {-0.27f, 0.1f}, 0.19f));
                     s = Cut(s, Circle(p, {0.27f, 0.1f}, 0.19f));
                     s = Cut(s, Polygon(p, {{0, -0.08f}, {0.09f, -0.26f}, {-0.09f, -0.26f}}));
                     // The gaps between the teeth reach down to y = -0.81, just past the jaw's
                     // edge at -0.8, so they open at the bottom.
                     for (float x : {-0.2f, 0.0f, 0.2f}) s = Cut(s, Box(p, {x, -0.68f}, {0.035f, 0.13f}));
                     return s;
                 },
                 nullptr});
    d.push_back({"coin",
                 [](vec2 p) {
                     return Circle(p, {0, 0}, 0.95f);
                 },
                 [](vec2 p) {
                     const float r = glm::length(p);
                     if (std::abs(r - 0.72f) < 0.06f) return 0.72f;
                     return Box(p, {0, 0}, {0.1f, 0.38f}) < 0 ? 0.78f : 1.0f;
                 }});
    d.push_back({"heart",
                 [](vec2 p) {
                     float s = Circle(p, {-0.42f, 0.3f}, 0.47f);
                     s = Union(s, Circle(p, {0.42f, 0.3f}, 0.47f));
                     return Union(s, Polygon(p, {{-0.86f, 0.16f}, {0.86f, 0.16f}, {0, -0.9f}}));
                 },
                 nullptr});
    d.push_back({"lock",
                 [](vec2 p) {
                     float shackle = Ring(p, {0, 0.25f}, 0.42f, 0.16f);
                     shackle = std::max(shackle, -(p.y - 0.2f));
                     float body = Box(p, {0, -0.38f}, {0.66f, 0.52f}, 0.1f);
                     body = Cut(body, Circle(p, {0, -0.28f}, 0.13f));
                     body = Cut(body, Box(p, {0, -0.52f}, {0.05f, 0.18f}));
                     return Union(shackle, body);
                 },
                 nullptr});
    d.push_back({"star",
                 [](vec2 p) {
                     // The centre is lowered by 0.06 because the top point reaches further than
                     // the two bottom ones: the star then runs from y = 0.92 to about -0.85.
                     return Polygon(p, StarPoints(5, 0.98f, 0.42f, {0, -0.06f}));
                 },
                 nullptr});
    d.push_back({"arrow",
                 [](vec2 p) {
                     return Polygon(p, {{-0.85f, 0.22f},
                                        {0.15f, 0.22f},
                                        {0.15f, 0.6f},
                                        {0.9f, 0},
                                        {0.15f, -0.6f},
                                        {0.15f, -0.22f},
                                        {-0.85f, -0.22f}});
                 },
                 nullptr});
    d.push_back({"infinity",
                 [](vec2 p) {
                     return Union(Ring(p, {-0.45f, 0}, 0.36f, 0.16f), Ring(p, {0.45f, 0}, 0.36f, 0.16f));
                 },
                 nullptr});
    d.push_back({"firebutton",
                 [](vec2 p) {
                     return Circle(p, {0, 0}, 0.98f);
                 },
                 [](vec2 p) { return std::abs(glm::length(p) - 0.84f) < 0.06f ? 0.55f : 1.0f; }});
    d.push_back({"check",
                 [](vec2 p) {
                     return Union(Segment(p, {-0.7f, 0}, {-0.2f, -0.5f}, 0.24f),
                                  Segment(p, {-0.2f, -0.5f}, {0.75f, 0.6f}, 0.24f));
                 },
                 nullptr});
    d.push_back({"cross",
                 [](vec2 p) {
                     return Union(Segment(p, {-0.65f, -0.65f}, {0.65f, 0.65f}, 0.24f),
                                  Segment(p, {-0.65f, 0.65f}, {0.65f, -0.65f}, 0.24f));
                 },
                 nullptr});
    d.push_back({"play",
                 [](vec2 p) {
                     return Polygon(p, {{-0.55f, 0.75f}, {0.8f, 0}, {-0.55f, -0.75f}});
                 },
                 nullptr});
    d.push_back({"pause",
                 [](vec2 p) {
                     return Union(Box(p, {-0.32f, 0}, {0.16f, 0.7f}), Box(p, {0.32f, 0}, {0.16f, 0.7f}));
                 },
                 nullptr});
    d.push_back({"home",
                 [](vec2 p) {
                     float s = Polygon(p, {{0, 0.9f}, {0.9f, 0.05f}, {-0.9f, 0.05f}});
                     s = Union(s, Box(p, {0, -0.4f}, {0.6f, 0.48f}));
                     return Cut(s, Box(p, {0, -0.55f}, {0.17f, 0.34f}));
                 },
                 nullptr});
    d.push_back({"gear",
                 [](vec2 p) {
                     const float a = std::atan2(p.y, p.x);
                     // The cosine is positive in eight sectors of the full turn, which makes eight
                     // teeth: the outline's radius is 0.88 there and 0.72 between them.
                     const float teeth = 0.72f + 0.16f * (std::cos(a * 8) > 0 ? 1.0f : 0.0f);
                     return Cut(glm::length(p) - teeth, Circle(p, {0, 0}, 0.3f));
                 },
                 nullptr});
    d.push_back({"glow",
                 [](vec2 p) {
                     return Circle(p, {0, 0}, 0.98f);
                 },
                 [](vec2 p) { return std::clamp(1.0f - glm::length(p), 0.0f, 1.0f); }, true});
    d.push_back({"scopelens",
                 [](vec2 p) {
                     // Clear through the middle of the lens, darkening towards its rim, black beyond.
                     return -Circle(p, {0, 0}, 0.74f);
                 },
                 [](vec2 p) {
                     // Eases from 0 at radius 0.74 to 1 at 0.98 without a visible start or end;
                     // halfway, at 0.86, it gives 0.5. It goes into alpha, so the stored colour is
                     // white and any darkness has to come from the tint.
                     const float t = std::clamp((glm::length(p) - 0.74f) / (0.98f - 0.74f), 0.0f, 1.0f);
                     return t * t * (3.0f - 2.0f * t);
                 },
                 true});
    return d;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which bytes above 127 would be where char is
    // signed, hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

SpriteAtlas::SpriteAtlas() {
    // Everything starts fully transparent, so cells without a picture and the margins round the
    // pictures stay clear.
    pixels_.assign(static_cast<size_t>(size_) * size_ * 4, 0);
    // 1024 / 128 gives eight cells to a row and 64 in all. One goes to the white cell, so at most
    // 63 definitions fit; nothing here checks that.
    const int perRow = size_ / kCell;
    // Four texels are left clear on each side of a cell, so filtering at a picture's border does
    // not pick up its neighbour.
    const int pad = 4;
    auto cellRegion = [&](int index, int& x0, int& y0) {
        x0 = (index % perRow) * kCell;
        y0 = (index / perRow) * kCell;
    };
    auto uvOf = [&](int x0, int y0) {
        // Rows run top-down and v = 0 is the first row, so a picture's bottom has the larger v.
        Region r;
        // The margin is left out of the region. Cell 1 starts at x = 128, so its u runs from 132 /
        // 1024 to 252 / 1024.
        r.uvMin = {static_cast<float>(x0 + pad) / static_cast<float>(size_),
                   static_cast<float>(y0 + kCell - pad) / static_cast<float>(size_)};
        r.uvMax = {static_cast<float>(x0 + kCell - pad) / static_cast<float>(size_),
                   static_cast<float>(y0 + pad) / static_cast<float>(size_)};
        return r;
    };
    const auto defs = Definitions();
    int index = 0;
    const int inner = kCell - 2 * pad;
    // The size of one texel in cell units: 120 texels span the 2 units, about 0.0167 each.
    const float texel = 2.0f / static_cast<float>(inner);
    for (const SpriteDef& def : defs) {
        int x0, y0;
        cellRegion(index, x0, y0);
        for (int y = 0; y < inner; ++y)
            for (int x = 0; x < inner; ++x) {
                // Cell space: -1..1, y up.
                const glm::vec2 p{(static_cast<float>(x) + 0.5f) * texel - 1.0f,
                                  1.0f - (static_cast<float>(y) + 0.5f) * texel};
                // Dividing by the texel size turns the distance into texels, so edges soften over
                // one texel whatever the shape.
                const float dist = def.shape(p) / texel;
                // A texel centred on the edge gets 0.5; half a texel further in it is full, half a
                // texel further out it is empty.
                const float cover = std::clamp(0.5f - dist, 0.0f, 1.0f);
                const float shade = def.shade ? def.shade(p) : 1.0f;
                uint8_t* px = &pixels_[(static_cast<size_t>(y0 + pad + y) * size_ + (x0 + pad + x)) * 4];
                const bool alphaShade = def.alphaShade;
                // The shading goes either into the grey or into alpha, not both.
                const float g = alphaShade ? 1.0f : shade;
                const float a = alphaShade ? cover * shade : cover;
                px[0] = px[1] = px[2] = static_cast<uint8_t>(std::lround(g * 255));
                px[3] = static_cast<uint8_t>(std::lround(a * 255));
            }
        regions_[def.name] = uvOf(x0, y0);
        ++index;
    }
    // Indexing would quietly add an empty region if no definition had this name.
    circle_ = regions_["circle"];
    // A solid white cell for flat panels; sampled in its middle so filtering never reaches an edge.
    int x0, y0;
    cellRegion(index, x0, y0);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            uint8_t* px = &pixels_[(static_cast<size_t>(y0 + y) * size_ + (x0 + x)) * 4];
            px[0] = px[1] = px[2] = px[3] = 255;
        }
    // The middle of the cell is 64 texels from its sides, and a single point serves as the
    // coordinate for a whole panel.
    white_ = {(static_cast<float>(x0) + kCell * 0.5f) / static_cast<float>(size_),
              (static_cast<float>(y0) + kCell * 0.5f) / static_cast<float>(size_)};
}

// On false, out is left as it was. An empty name is refused before the lookup.
bool SpriteAtlas::Find(std::string_view name, Region& out) const {
    if (name.empty()) return false;
    auto it = regions_.find(Lower(name));
    if (it == regions_.end()) return false;
    out = it->second;
    return true;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> out;
    for (auto& [n, r] : regions_) out.push_back(n);
    // The map has no fixed order, so sorting makes the list the same each time.
    std::sort(out.begin(), out.end());
    return out;
}

// Takes the one texel under the point, without filtering. An unknown name gives the same zeros as
// a clear texel.
glm::vec4 SpriteAtlas::Sample(std::string_view name, float u, float v) const {
    Region r;
    if (!Find(name, r)) return glm::vec4(0);
    // uvMin.y is the larger value, so the difference is negative in y and a growing v moves up the
    // picture.
    const glm::vec2 uv = r.uvMin + (r.uvMax - r.uvMin) * glm::vec2(u, v);
    // The clamp keeps the index inside the image, not inside the sprite: u or v outside 0..1 can
    // read a neighbouring cell.
    const int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(size_)), 0, size_ - 1);
    const int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(size_)), 0, size_ - 1);
    const uint8_t* px = &pixels_[(static_cast<size_t>(y) * size_ + x) * 4];
    return glm::vec4(px[0], px[1], px[2], px[3]) / 255.0f;
}

}  // namespace ls
